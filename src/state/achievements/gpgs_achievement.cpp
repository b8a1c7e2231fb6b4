/*
 * Routes named progress reports to whichever game service is in use. Each public operation picks a
 * kind and passes it with the step count to Advance, which looks the service up again on each
 * call, so a newly installed service gets the next report. A report made while the player is not
 * signed in is dropped, not kept for later.
 */
#include "state/achievements/gpgs_achievement.h"

namespace pel {
namespace {

GameServiceAchievements* installed = nullptr;

void Advance(GameServiceAchievement kind, std::int32_t steps) {
  GameServiceAchievements& s = GPGS_Achievement::Service();
  if (s.IsSignedIn()) s.Increment(kind, steps);
}

}  // namespace

SimulatedGameServiceAchievements& GPGS_Achievement::Simulated() {
  // Built on first use, so the fallback exists whatever order the program's statics are
  // initialised in, and each caller gets the same object.
  static SimulatedGameServiceAchievements simulated;
  return simulated;
}

GameServiceAchievements& GPGS_Achievement::Service() { return installed ? *installed : Simulated(); }
void GPGS_Achievement::SetService(GameServiceAchievements* service) { installed = service; }

using K = GameServiceAchievement;
void GPGS_Achievement::CompleteLevelsinClassicModesAchievement(std::int32_t n) { Advance(K::CompleteLevelsinClassicModes, n); }
void GPGS_Achievement::CompleteHardLevelsinClassicModesAchievement(std::int32_t n) { Advance(K::CompleteHardLevelsinClassicModes, n); }
void GPGS_Achievement::WinMatchinMultiplayerAchievement(std::int32_t n) { Advance(K::WinMatchinMultiplayer, n); }
void GPGS_Achievement::CompleteLevelsinMasterModesAchievement(std::int32_t n) { Advance(K::CompleteLevelsinMasterModes, n); }
void GPGS_Achievement::CollectGiftRewardAchievement(std::int32_t n) { Advance(K::CollectGiftReward, n); }
void GPGS_Achievement::CollectDailyRewardAchievement(std::int32_t n) { Advance(K::CollectDailyReward, n); }
void GPGS_Achievement::CompleteEasyLevelinDailyChallengeAchievement(std::int32_t n) { Advance(K::CompleteEasyLevelinDailyChallenge, n); }
void GPGS_Achievement::CompleteMediumLevelinDailyChallengeAchievement(std::int32_t n) { Advance(K::CompleteMediumLevelinDailyChallenge, n); }
void GPGS_Achievement::CompleteHardLevelinDailyChallengeAchievement(std::int32_t n) { Advance(K::CompleteHardLevelinDailyChallenge, n); }
void GPGS_Achievement::CollectCustomizeAchievement(std::int32_t n) { Advance(K::CollectCustomize, n); }

}  // namespace pel
