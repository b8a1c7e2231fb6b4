// The achievement progress a completed level reports to the game service, one step per id (the ids of
// UserDataManager::UpdateAchievementsProgress): a daily-challenge level by its difficulty (7 easy,
// 8 medium, 9 hard); the first completion of a Classic level 1 (and 2 as well for a hard level), of a
// Master level 4, of an Expert level 11 (which the store passes on to nothing). A replayed level and a
// match round report nothing.
#pragma once
#include <vector>

#include "state/core/game_modes.h"

namespace pel {

std::vector<int> CompletionAchievementIds(GameModes mode, int dailyDifficulty, bool firstCompletion, bool hardLevel);
// Reports them through the achievements store in use; nothing when there is none.
void ReportCompletionAchievements(GameModes mode, int dailyDifficulty, bool firstCompletion, bool hardLevel);

}  // namespace pel
