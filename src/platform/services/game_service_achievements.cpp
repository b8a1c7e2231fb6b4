/*
 * Turns an achievement kind into its log name and adds steps to the simulated service's total for
 * that kind. Increment counts a request before it checks anything, so refused ones are counted
 * too, then logs the new total under the name from ValueName.
 */
#include "platform/services/game_service_achievements.h"

#include <limits>
#include <string>

#include "platform/base/log.h"

namespace pel {

std::string_view ValueName(GameServiceAchievement kind) {
  switch (kind) {
    case GameServiceAchievement::CompleteLevelsinClassicModes: return "CompleteLevelsinClassicModes";
    case GameServiceAchievement::CompleteHardLevelsinClassicModes: return "CompleteHardLevelsinClassicModes";
    case GameServiceAchievement::WinMatchinMultiplayer: return "WinMatchinMultiplayer";
    case GameServiceAchievement::CompleteLevelsinMasterModes: return "CompleteLevelsinMasterModes";
    case GameServiceAchievement::CollectGiftReward: return "CollectGiftReward";
    case GameServiceAchievement::CollectDailyReward: return "CollectDailyReward";
    case GameServiceAchievement::CompleteEasyLevelinDailyChallenge: return "CompleteEasyLevelinDailyChallenge";
    case GameServiceAchievement::CompleteMediumLevelinDailyChallenge: return "CompleteMediumLevelinDailyChallenge";
    case GameServiceAchievement::CompleteHardLevelinDailyChallenge: return "CompleteHardLevelinDailyChallenge";
    case GameServiceAchievement::CollectCustomize: return "CollectCustomize";
  }
  return "";
}

void SimulatedGameServiceAchievements::Increment(GameServiceAchievement kind, std::int32_t steps) {
  ++requests_;
  // A negative enum value becomes a very large index here, so the single upper bound test below
  // refuses it as well.
  const auto i = static_cast<std::size_t>(kind);
  if (!signedIn_ || i >= steps_.size() || steps < 1) return;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // The limit is tested by subtraction because adding first could overflow a signed integer. With
  // a total of kMax - 2 and 5 steps, the total exceeds kMax - 5, so it stops at kMax.
  steps_[i] = steps_[i] > kMax - steps ? kMax : steps_[i] + steps;
  Log("GameService", std::string(ValueName(kind)) + " +" + std::to_string(steps) + " = " + std::to_string(steps_[i]));
}

}  // namespace pel
