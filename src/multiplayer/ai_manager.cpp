// The computer opponent (ai_manager.h).
#include "multiplayer/ai_manager.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "multiplayer/game_controller.h"
#include "multiplayer/match_stand_in.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

// Plays the opponent's side of a match on a chain of delayed calls that share the one name kPlace.
// InitAIData prepares the opponent's profile, then GetAiResponseTime starts a round: it picks a
// level, lists the groups and schedules playAIPlayer, which places one group and schedules itself
// until the list is empty and onAIPlayer reports the round. Cancelling kPlace therefore stops the
// computer wherever it is in the round. The group counts live in GamePlayContoller and set the
// pace of the next placement.
constexpr std::string_view kTag = "AIManager";
constexpr const char* kPlace = "playAIPlayer";

SettingsStore* Store() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

// A remote time range; an unusable one (negative, or the minimum above the maximum) keeps the default.
std::pair<float, float> Range(float lo, float hi, float defLo, float defHi, const char* what) {
  // The negated comparisons also reject NaN, which fails every comparison. A pair such as 2.7 and
  // 2.1 is rejected as a whole, never swapped or half used.
  if (!(lo >= 0) || !(hi >= lo) || !std::isfinite(hi)) {
    LogWarning(kTag, std::string("unusable remote range for ") + what + ", the default is used");
    return {defLo, defHi};
  }
  return {lo, hi};
}

// "50_0,70_1": the hint of the last entry whose percentage the player reaches; unreadable entries skipped.
int HintFor(int percent, const std::string& list) {
  int hint = -1;
  std::size_t start = 0;
  while (start <= list.size()) {
    // The last entry has no comma, so the failed search is cut to the list's size; `start` then
    // becomes size + 1 and ends the loop.
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string entry = list.substr(start, end - start);
    const std::size_t bar = entry.find('_');
    if (bar != std::string::npos) {
      const auto p = ParseInt32(entry.substr(0, bar));
      const auto h = ParseInt32(entry.substr(bar + 1));
      if (p && h && *h >= -1 && *h <= 1 && percent >= *p) hint = *h;
    }
    start = end + 1;
  }
  return hint;
}

}  // namespace

AIManager* AIManager::Instance() {
  if (AIManager* m = _instance.Get()) return m;
  Engine* e = Engine::Current();
  return e ? e->FindComponent<AIManager>() : nullptr;
}

void AIManager::Awake() {
  // The first manager to wake keeps the role; a later one does not displace it while it lives.
  if (!_instance.Get()) _instance = Handle<AIManager>(this);
  std::random_device rd;
  // Replaces the fixed default seed, so runs differ. The cast comes before the shift because
  // shifting a 32-bit value by 32 is undefined.
  prng_.Seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
}

void AIManager::OnDestroy() {
  if (_instance.Get() == this) _instance = Handle<AIManager>();
}

// The order matters: the win percentage sets ignoreAILevelNo, InitAILevel reads it to choose the
// level, and getAIPlayerLeauge reads that level. Without a profile the level is still set, but no
// opponent is written.
void AIManager::InitAIData() {
  timerValue = 0;
  ignoreAILevelNo = -1;
  CancelInvoke(kPlace);
  UserProfile* profile = UserProfile::Instance();
  const RemoteConfigData& rc = RemoteConfig::Data();
  isFemale = prng_.Range(0, 2) == 0;
  AIPlayerNameList = profile ? (isFemale ? profile->AIPlayerNameList_F : profile->AIPlayerNameList_M)
                             : std::vector<std::string>{};
  SettingsStore* store = Store();
  int n = store ? store->GetInt("AIPlayerNameIndex", 0) : 0;
  // Names are taken in turn across matches. With three names, index 2 is used and 3 stored; next
  // time 3 is past the end and becomes 0. The gender is drawn first, so the index may meet a list
  // of another length.
  if (n < 0 || static_cast<std::size_t>(n) >= AIPlayerNameList.size()) n = 0;
  if (store) store->SetInt("AIPlayerNameIndex", n + 1);
  if (profile && profile->_UserProfileData) {
    const UserProfileData& d = *profile->_UserProfileData;
    const std::int64_t won = d._TotalMultiplayerWon, played = won + d._TotalMultiplayerLost;
    // The second test prevents a division by zero when the remote threshold is 0. The percentage
    // is truncated: 3 wins in 7 matches give 42.
    if (played >= rc.multiplayer_winLostRatioAfterplayLevels && played > 0)
      ignoreAILevelNo = HintFor(static_cast<int>(won * 100 / played), rc.multiplayer_ignoreAI);
  }
  InitAILevel(0);
  if (!profile) return;
  OtherPlayerData& other = profile->otherPlayerProfileData;
  other.aiLevel = static_cast<int>(_aiLevel);
  other.userId = std::to_string(prng_.Range(0, 999999));
  other.nikName = AIPlayerNameList.empty() ? std::string(kBuiltInName) : AIPlayerNameList[static_cast<std::size_t>(n)];
  other.score = 0;
  other.UserLeauge = getAIPlayerLeauge(0);
  const auto& avatars = isFemale ? AIAvatarImage_F : AIAvatarImage_M;
  other.PlayerDP = avatars.empty() ? nullptr : avatars[prng_.Below(avatars.size())];
  other.ShapeAndColor = "0_9";
}

void AIManager::InitAILevel(int ai_) {
  (void)ai_;
  GamePlayContoller::PlayerCountAI = 0;
  GamePlayContoller::OtherPlayerCountAI = 0;
  int t = prng_.Range(0, 3);
  UserProfile* profile = UserProfile::Instance();
  const int streak = profile && profile->_UserProfileData ? profile->_UserProfileData->_WinStrike : 0;
  // The first matching rule wins. A streak of 3 gives Extream whatever the hint, and a streak of 2
  // or hint 1 gives Hard. Two losses in a row give Easy only without a hint; hint 0 merely lifts a
  // drawn Easy to Medium.
  if (streak >= 3)
    t = 3;
  else if (streak == 2 || ignoreAILevelNo == 1)
    t = 2;
  else if (streak <= -2 && ignoreAILevelNo == -1)
    t = 0;
  else if (ignoreAILevelNo == 0 && t == 0)
    t = 1;
  ailevelTemp = t;
  SettingsStore* store = Store();
  const int started = store ? store->GetInt(keys::multiplayer_isPlayFirstTime, 0) : 0;
  // Early matches are Easy whatever was chosen above: with a remote value of 3, a stored count of
  // 3 is still Easy and 4 uses `t`. ailevelTemp is reset along with it because NextPlacementDelay
  // reads it.
  if (started > RemoteConfig::Data().multiplayer_GameWith_AI) {
    _aiLevel = static_cast<AILevel>(t);
  } else {
    ailevelTemp = 0;
    _aiLevel = AILevel::Easy;
  }
  SetAiResponseTime(_aiLevel);
}

int AIManager::getAIPlayerLeauge(int userRank) {
  (void)userRank;
  UserProfile* profile = UserProfile::Instance();
  int league = profile ? profile->GetUserLeague(false) : 1;
  switch (_aiLevel) {
    case AILevel::Extream: league += 1; break;
    case AILevel::Hard: league += prng_.Range(0, 2); break;
    case AILevel::Medium: league -= prng_.Range(0, 2); break;
    case AILevel::Easy: league -= 1; break;
  }
  // Keeps the shift inside the leagues: an Easy opponent of a league 1 player stays in 1, an
  // Extream one of a league 10 player in 10.
  return std::clamp(league, 1, 10);
}

void AIManager::SetAiResponseTime(AILevel level) {
  const RemoteConfigData& rc = RemoteConfig::Data();
  switch (level) {
    case AILevel::Easy: AIMin_ReponseTime = rc.multiplayer_EasyAI_MinTime, AIMax_ReponseTime = rc.multiplayer_EasyAI_MaxTime; break;
    case AILevel::Medium: AIMin_ReponseTime = rc.multiplayer_MediumAI_MinTime, AIMax_ReponseTime = rc.multiplayer_MediumAI_MaxTime; break;
    case AILevel::Hard: AIMin_ReponseTime = rc.multiplayer_HardAI_MinTime, AIMax_ReponseTime = rc.multiplayer_HardAI_MaxTime; break;
    case AILevel::Extream: AIMin_ReponseTime = rc.multiplayer_ExtremeAI_MinTime, AIMax_ReponseTime = rc.multiplayer_ExtremeAI_MaxTime; break;
  }
  if (AIMin_ReponseTime < 0 || AIMax_ReponseTime < AIMin_ReponseTime) {
    LogWarning(kTag, "unusable remote placement times, 3..5 s used");
    AIMin_ReponseTime = 3, AIMax_ReponseTime = 5;
  }
}

void AIManager::AIResetForSeedMode() {
  CancelInvoke(kPlace);
  GetAiResponseTime();
}

// Starts a round as well as returning the first delay. InitAILevel runs again here, which zeroes
// both group counts and chooses the level anew from the hint InitAIData left.
float AIManager::GetAiResponseTime() {
  CancelInvoke(kPlace);
  InitAILevel(0);
  const RemoteConfigData& rc = RemoteConfig::Data();
  const auto [lo, hi] = Range(rc.multiplayer_FirtTime_PutTime_Min, rc.multiplayer_FirtTime_PutTime_Max, 2.1f, 2.7f, "the first placement");
  AISpeed = prng_.Range(lo, hi);
  manageGroupMultiplayer(AISpeed);
  Engine* e = engine();
  // Whole seconds of the same clock that onAIPlayer reads, since the round time is their
  // difference.
  wordStartTime = e ? static_cast<int>(e->timeSeconds()) : 0;
  return AISpeed;
}

void AIManager::manageGroupMultiplayer(float AISpeedValue) {
  if (!BoardExists()) return;
  const int total = board.totalGeneratedGroup ? std::max(0, board.totalGeneratedGroup()) : 0;
  GroupNoList.clear();
  for (int g = 0; g < total; ++g) GroupNoList.push_back(g);
  CancelInvoke(kPlace);
  Invoke(kPlace, AISpeedValue, [this] { playAIPlayer(); });
}

// A lead of one group changes nothing. Player 3 against computer 1 gives 2 seconds; computer 3
// against player 1 gives a slow delay, except at level 3, which never slows down.
float AIManager::NextPlacementDelay(int playerGroups, int computerGroups) {
  if (playerGroups > computerGroups + 1) return 2.0f;
  if (computerGroups > playerGroups + 1 && ailevelTemp != 3) {
    const auto& slow = RemoteConfig::Data().multiplayer_AI_Slow_List;
    const auto [lo, hi] = slow.size() >= 2 ? Range(slow[0], slow[1], 15, 20, "the slow placements") : std::pair{15.0f, 20.0f};
    return prng_.Range(lo, hi);
  }
  return prng_.Range(static_cast<float>(AIMin_ReponseTime), static_cast<float>(AIMax_ReponseTime));
}

void AIManager::playAIPlayer() {
  // Checked at every step, because the level window may have closed since this call was scheduled.
  if (!BoardExists()) {
    CancelInvoke(kPlace);
    return;
  }
  if (board.isShowLoading && board.isShowLoading()) {
    // The overlay of a passing blip: the placement waits for it to go.
    Invoke(kPlace, kOverlayRecheckSeconds, [this] { playAIPlayer(); });
    return;
  }
  if (!GroupNoList.empty()) {
    // Shuffles all remaining groups and then takes the front one, so the placement order is random
    // and no group comes twice.
    for (std::size_t i = GroupNoList.size(); i-- > 1;) std::swap(GroupNoList[i], GroupNoList[prng_.Below(i + 1)]);
    const int group = GroupNoList.front();
    GroupNoList.erase(GroupNoList.begin());
    ++GamePlayContoller::OtherPlayerCountAI;
    if (board.placeGroup) board.placeGroup(group);
  }
  // Read after the computer's own placement, so the next delay compares up-to-date counts.
  if (board.playerGroups) GamePlayContoller::PlayerCountAI = board.playerGroups();
  if (!GroupNoList.empty()) {
    AISpeed = NextPlacementDelay(GamePlayContoller::PlayerCountAI, GamePlayContoller::OtherPlayerCountAI);
    Invoke(kPlace, AISpeed, [this] { playAIPlayer(); });
    return;
  }
  onAIPlayer();
  CancelInvoke(kPlace);
}

void AIManager::onAIPlayer() {
  UserProfile* profile = UserProfile::Instance();
  if (!BoardExists() || !profile || profile->GetGameType() != GameType::MultiplayerMode || !Constants::isAIPlayer) return;
  const int r = RemoteConfig::Data().multiplayer_NoOfRound - profile->currentRoundNo;
  Engine* e = engine();
  const int now = e ? static_cast<int>(e->timeSeconds()) : 0;
  // `r` counts the rounds left: 3 rounds with currentRoundNo 3 give slot 0. The list is not grown
  // here; without that slot the time is dropped, yet the round is still reported.
  if (r >= 0 && static_cast<std::size_t>(r) < GameController::otherWordCompleteTime.size())
    GameController::otherWordCompleteTime[static_cast<std::size_t>(r)] = now - wordStartTime;
  if (board.roundSolved) board.roundSolved(r);
}

void AIManager::CancelInvokeOnAIPlayer() { CancelInvoke(kPlace); }

void AIManager::OnApplicationPause(bool paused) {
  UserProfile* profile = UserProfile::Instance();
  if (!BoardExists() || !profile || profile->GetGameType() != GameType::MultiplayerMode || !Constants::isAIPlayer) return;
  Engine* e = engine();
  const int now = e ? static_cast<int>(e->realtimeSinceStartup()) : 0;
  if (paused) {
    timerValue = now;
    return;
  }
  // timerValue holds the moment of pausing until here, then the length in whole seconds. Paused at
  // 100 and resumed at 130 gives 30, which is tolerated; 131 loses the match.
  timerValue = now - timerValue;
  if (timerValue > kLongestHarmlessPauseSeconds)
    if (GamePlayContoller* c = GamePlayContoller::Instance()) c->OnGameComplete(false, true, 0.2);
}

}  // namespace pel
