// The game's wrapper of the game service's achievements: one operation per kind, each advancing that
// kind by a number of steps. The service is a port (platform/services); until a platform installs its
// own, the simulated service of this process is used, so progress reports are logged on the desktop.
#pragma once
#include <cstdint>

#include "platform/services/game_service_achievements.h"

namespace pel {

class GPGS_Achievement {
 public:
  // The service in use: the one installed, else the process's simulated service.
  static GameServiceAchievements& Service();
  // Installs a service (not owned; it must outlive its use); null goes back to the simulated one.
  static void SetService(GameServiceAchievements* service);
  static SimulatedGameServiceAchievements& Simulated();

  static void CompleteLevelsinClassicModesAchievement(std::int32_t steps);
  static void CompleteHardLevelsinClassicModesAchievement(std::int32_t steps);
  static void WinMatchinMultiplayerAchievement(std::int32_t steps);
  static void CompleteLevelsinMasterModesAchievement(std::int32_t steps);
  static void CollectGiftRewardAchievement(std::int32_t steps);
  static void CollectDailyRewardAchievement(std::int32_t steps);
  static void CompleteEasyLevelinDailyChallengeAchievement(std::int32_t steps);
  static void CompleteMediumLevelinDailyChallengeAchievement(std::int32_t steps);
  static void CompleteHardLevelinDailyChallengeAchievement(std::int32_t steps);
  static void CollectCustomizeAchievement(std::int32_t steps);
};

}  // namespace pel
