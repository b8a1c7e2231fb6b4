// The level window's analytics: at the start the tutorial-begin and first-level marks, the mode played
// and the level-start events of the current mode, the daily challenge's start when the next daily level
// is chosen and the dynamic-difficulty start of a slot level; at the end the completion events. The
// facade sends nothing before the service runs; the window's own marks are kept either way.
#include <string>
#include <string_view>

#include "gameplay/window/gameplay.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr std::string_view kDailyModeTexts[] = {"dc_easy", "dc_medium", "dc_hard"};
constexpr std::string_view kDailyLevelKeys[] = {keys::DCEasyLevel, keys::DCMediumLevel, keys::DCHardLevel};

// The daily level stored for difficulty d (1-3), at least 1.
int StoredDailyLevel(const SettingsStore* s, int d) {
  const int n = s ? s->GetInt(kDailyLevelKeys[d - 1], 1) : 1;
  return n < 1 ? 1 : n;
}

}  // namespace

void Gameplay::RecordStartAnalytics(bool firstOfWindow) {
  Analytics* a = FirebaseController::analytics;
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  UserProfile* profile = UserProfile::instance.Get();
  if (firstOfWindow && a && s && s->GetInt(keys::TutorialBegin, 0) == 0) a->TutorialStart();
  if (profile && profile->GetGameType() == GameType::MultiplayerMode) return;
  if (firstOfWindow && s && s->GetInt(keys::FirstLevelStart, 0) == 0) {
    if (a) a->FirstLevelStartEnd("first_level_start");
    s->SetInt(keys::FirstLevelStart, 1);
  }
  if (!a) return;
  const GameModes mode = profile ? profile->GetGameMode() : GameModes::ClassicMode;
  const int level = UserProfile::CurrentLevel();
  switch (mode) {
    case GameModes::ExpertMode:
      a->LogModePlayedEvent("rotate");
      a->LogLevelStartEvent("rotate", level);
      break;
    case GameModes::MasterMode:
      if (isPreviousLevel) break;
      a->LogModePlayedEvent("master");
      a->LogLevelStartEvent("master", level);
      break;
    case GameModes::DailyChallangeMode:
      a->LogModePlayedEvent("daily");
      // A later daily level's start was recorded when it was chosen (RecordDailyStart).
      if (firstOfWindow && level >= 1 && level <= 3) a->LogLevelStartEvent(kDailyModeTexts[level - 1], StoredDailyLevel(s, level));
      break;
    case GameModes::ClassicMode:
      if (isPreviousLevel) break;
      a->LogModePlayedEvent("classic");
      a->LogLevelStartEvent("classic", level);
      if (profile) a->LevelStart_Common(profile->ClassicLastUnlockLevel());
      break;
    default: break;
  }
}

void Gameplay::RecordDailyStart(int difficulty) {
  Analytics* a = FirebaseController::analytics;
  if (!a || difficulty < 1 || difficulty > 3) return;
  a->LogLevelStartEvent(kDailyModeTexts[difficulty - 1], StoredDailyLevel(engine() ? engine()->settingsStore() : nullptr, difficulty));
}

void Gameplay::RecordDDLevelStart(int levelNo) {
  if (!isdd_level_start_Called || RemoteConfig::Data().dynamic_difficulty_enable != 1 || levelNo > Constants::LastDDLevelNo)
    return;
  if (Analytics* a = FirebaseController::analytics) a->LogDDLevelStartEvent(ModeType, levelNo);
}

void Gameplay::RecordCompletionAnalytics() {
  Analytics* a = FirebaseController::analytics;
  UserProfile* profile = UserProfile::instance.Get();
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  if (!a || !profile) return;
  const GameModes mode = profile->GetGameMode();
  if (mode == GameModes::DailyChallangeMode) {
    // The daily level's key was raised by the completion: the level completed is the one below it.
    const int d = UserProfile::CurrentLevel();
    if (s && d >= 1 && d <= 3) a->LogLevelCompletedEvent(kDailyModeTexts[d - 1], StoredDailyLevel(s, d) - 1);
  } else if (unlockRaisedWithCoins_) {
    // A first completion: the mode's unlocked level was raised with the coins.
    if (mode == GameModes::ExpertMode) a->LogLevelCompletedEvent("rotate", profile->ExpertLastUnlockLevel() - 1);
    if (mode == GameModes::MasterMode) a->LogLevelCompletedEvent("master", profile->MasterLastUnlockLevel() - 1);
    if (mode == GameModes::ClassicMode) {
      const int n = profile->ClassicLastUnlockLevel() - 1;
      a->LevelUpEvent(n);
      a->LevelEnd_Common(n);
      a->LogLevelCompletedEvent("classic", n);
      if (RemoteConfig::Data().dynamic_difficulty_enable == 1 && n <= Constants::LastDDLevelNo)
        a->LogDDLevelCompletedEvent(ModeType, n);
      const int count = s ? s->GetInt(keys::DDSlotLevelCompleteCount, 0) : 0;
      if (count == 5 || count == 10 || count == 15 || count == 20 || count == 30) a->LogDDLC_CommonEvent(count);
      if (FirebaseController::GetAnalyticsService()) a->SetUserProperty(UserProperty::Levelcomplete, std::to_string(n));
    }
  }
  if (profile->LastUnlockLevel() > 4 && s && s->GetInt(keys::TutorialEnd, 0) == 0) a->TutorialEnd();
}

}  // namespace pel
