/*
 * Turns a finished level into the ids of the achievements it advances, then hands each id to the
 * store with a value of 1.
 */
#include "state/achievements/achievement_progress.h"

#include "state/achievements/user_data_manager.h"

namespace pel {

std::vector<int> CompletionAchievementIds(GameModes mode, int dailyDifficulty, bool firstCompletion, bool hardLevel) {
  switch (mode) {
    case GameModes::DailyChallangeMode:
      // The id is 6 plus the difficulty: 1 gives 7 and 3 gives 9, and a difficulty outside that
      // range reports nothing. firstCompletion is not consulted here, unlike in the cases below.
      if (dailyDifficulty >= 1 && dailyDifficulty <= 3) return {6 + dailyDifficulty};
      return {};
    case GameModes::ClassicMode:
      if (!firstCompletion) return {};
      return hardLevel ? std::vector<int>{1, 2} : std::vector<int>{1};
    case GameModes::MasterMode: return firstCompletion ? std::vector<int>{4} : std::vector<int>{};
    case GameModes::ExpertMode: return firstCompletion ? std::vector<int>{11} : std::vector<int>{};
    case GameModes::MultiplayerMode: break;
  }
  return {};
}

void ReportCompletionAchievements(GameModes mode, int dailyDifficulty, bool firstCompletion, bool hardLevel) {
  UserDataManager* store = UserDataManager::instance.Get();
  if (!store) return;
  for (int id : CompletionAchievementIds(mode, dailyDifficulty, firstCompletion, hardLevel))
    store->UpdateAchievementsProgress(id, 1, false);
}

}  // namespace pel
