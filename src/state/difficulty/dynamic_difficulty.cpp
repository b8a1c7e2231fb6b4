// Dynamic difficulty's record of Classic completions: see dynamic_difficulty.h.
#include "state/difficulty/dynamic_difficulty.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "state/config/remote_config.h"
#include "state/config/remote_config_data.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

// A product of a power count and a tuning value, cut toward zero into 0..INT_MAX: a tuning value
// typed into the developer panel can be any float, and a float beyond the int range (or not a
// number) must not reach an int conversion.
int CutToCount(double v) {
  // Written as a negated test so that NaN, for which each comparison is false, ends as 0 together
  // with zero and negative values.
  if (!(v > 0.0)) return 0;
  // Has to come before the cast, because converting a double outside the int range is undefined
  // behaviour; infinity stops here too.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(std::trunc(v));
}

// The penalty of `uses` power uses at `per` each; a tuning value that is not a finite number counts
// as no penalty (logged).
double Penalty(float per, int uses) {
  // A negative use count is taken as 0. A finite float times an int cannot overflow a double, so
  // the test below fails only for an infinite or NaN tuning value, even with 0 uses, since
  // infinity times 0 is NaN.
  const double p = static_cast<double>(per) * std::max(0, uses);
  if (std::isfinite(p)) return p;
  LogWarning("DynamicDifficulty", "a power penalty that is not a finite number counts as none");
  return 0.0;
}

}  // namespace

// Takes the values by copy, so Record works on one fixed set of numbers and needs no access to the
// live configuration.
DifficultyTuning DifficultyTuning::From(const RemoteConfigData& remote) {
  DifficultyTuning t;
  t.dynamic_difficulty_enable = remote.dynamic_difficulty_enable;
  t.minLevelsForDifficultyClassic = remote.minLevelsForDifficultyClassic;
  t.IncreaseDifficultyClassicTime = remote.IncreaseDifficultyClassicTime;
  t.decrease_sec_when_powerused = remote.decrease_sec_when_powerused;
  t.decrease_accuracyPer_when_powerused = remote.decrease_accuracyPer_when_powerused;
  t.DD_AccuracyPer = remote.DD_AccuracyPer;
  return t;
}

bool DynamicDifficulty::Records(const CompletedLevel& level, const DifficultyTuning& tuning) {
  // The equality ties the call to a moment: with level 12 played and 12 the last unlocked, it
  // records; once the unlocked level has been raised to 13, the same completion looks like a
  // replay.
  return tuning.dynamic_difficulty_enable == 1 && level.mode == GameModes::ClassicMode &&
         level.type == GameType::NormalMode && level.levelNo == level.ClassicLastUnlockLevel;
}

int DynamicDifficulty::PenalisedTime(int GameStartTime, int DDPowerUsed, float decrease_sec_when_powerused) {
  // The sum is made in double, so a large clock cannot overflow before the cut. Example: 90
  // seconds and 3 uses at 2.5 give 97.5, stored as 97.
  return CutToCount(static_cast<double>(std::max(0, GameStartTime)) + Penalty(decrease_sec_when_powerused, DDPowerUsed));
}

int DynamicDifficulty::PenalisedAccuracy(const std::vector<int>& GroupAccuracyList, int DDPowerUsed,
                                         float decrease_accuracyPer_when_powerused) {
  const long long n = static_cast<long long>(GroupAccuracyList.size());
  const long long c = std::count(GroupAccuracyList.begin(), GroupAccuracyList.end(), 1);
  // Multiplies before dividing, since c / n alone would be 0 for anything short of all groups: 7
  // of 9 gives 700 / 9 = 77.
  const long long percent = n > 0 ? c * 100 / n : 0;
  // Cut toward zero like the time; a negative tuning value would add points, so the result is also
  // kept at most 100.
  const double penalty = std::trunc(Penalty(decrease_accuracyPer_when_powerused, DDPowerUsed));
  // The clamp comes before the cast, so a huge penalty cannot leave the int range. Example: 77
  // percent with 3 uses at 2.5 loses 7, not 7.5, and gives 70.
  return static_cast<int>(std::clamp(static_cast<double>(percent) - penalty, 0.0, 100.0));
}

DifficultyRecord DynamicDifficulty::Record(SettingsStore& settings, UserProfileData& record,
                                           const DifficultyTuning& tuning, const CompletedLevel& level) {
  DifficultyRecord r;
  // Returns the default record, with recorded false, before the store is touched.
  if (!Records(level, tuning)) return r;
  r.recorded = true;
  r.placedOnce = static_cast<int>(std::count(level.GroupAccuracyList.begin(), level.GroupAccuracyList.end(), 1));
  // Each old value is moved to its second-last key before the new one is written; the other order
  // would leave both keys equal. On the first recording the missing values shift as 0.
  settings.SetInt(keys::GroupAccuracyCountLast, settings.GetInt(keys::GroupAccuracyCount, 0));
  settings.SetInt(keys::GroupAccuracyCount, r.placedOnce);
  settings.SetInt(keys::SecondLastLevelAccuracyPer, settings.GetInt(keys::LastLevelAccuracyPer, 0));
  settings.SetInt(keys::SecondLastLevelCompletedTime, settings.GetInt(keys::LastLevelCompletedTime, 0));
  r.completedTime = PenalisedTime(level.GameStartTime, level.DDPowerUsed, tuning.decrease_sec_when_powerused);
  r.accuracyPer = PenalisedAccuracy(level.GroupAccuracyList, level.DDPowerUsed, tuning.decrease_accuracyPer_when_powerused);
  settings.SetInt(keys::LastLevelCompletedTime, r.completedTime);
  settings.SetInt(keys::LastLevelAccuracyPer, r.accuracyPer);
  // Below the minimum level the values above are still stored, so the rule has earlier levels to
  // work from when it first runs.
  if (level.ClassicLastUnlockLevel >= tuning.minLevelsForDifficultyClassic) {
    r.ruleRan = true;
    r.averages = UserProfileLevelChoice::CalculationForPlayerType(settings, record, tuning.IncreaseDifficultyClassicTime,
                                                                  tuning.DD_AccuracyPer);
  }
  return r;
}

DifficultyRecord DynamicDifficulty::RecordCompletion(UserProfile& profile, int levelNo,
                                                     const std::vector<int>& GroupAccuracyList) {
  Engine* engine = Engine::Current();
  SettingsStore* settings = engine ? engine->settingsStore() : nullptr;
  if (!settings) {
    LogWarning("DynamicDifficulty", "no settings store: the completion is not recorded");
    return {};
  }
  CompletedLevel level;
  level.mode = profile.GetGameMode();
  level.type = profile.GetGameType();
  level.levelNo = levelNo;
  // Read as it stands now, so this method must run before the profile unlocks the next level.
  level.ClassicLastUnlockLevel = profile.ClassicLastUnlockLevel();
  level.GameStartTime = profile.GameStartTime;
  level.DDPowerUsed = profile.DDPowerUsed;
  level.GroupAccuracyList = GroupAccuracyList;
  const DifficultyRecord r = Record(*settings, *profile.userProfileData(), DifficultyTuning::From(RemoteConfig::Data()), level);
  // Without a run of the rule the averages are only defaults, and copying them would wipe the
  // profile's earlier ones.
  if (r.ruleRan) {
    profile.totalTimeAvg = r.averages.totalTimeAvg;
    profile.completTimeAvg = static_cast<float>(r.averages.completTimeAvg);
    profile.AccuracyPer = static_cast<float>(r.averages.AccuracyPer);
    // With no positive total average, the profile keeps its previous value here while the other
    // three are still replaced.
    if (r.averages.totalTimeAvg > 0.0f) profile.avgTimeOfPreLevels = static_cast<float>(r.averages.avgTimeOfPreLevels);
  }
  return r;
}

}  // namespace pel
