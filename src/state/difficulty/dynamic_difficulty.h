// Dynamic difficulty's record of Classic completions: after the first completion of a Classic level
// (normal game, mechanism switched on) the level's time and accuracy, each made worse for every power
// used, are stored as the last of two recorded levels in the settings store, and from the configured
// level on the player-type rule (UserProfileLevelChoice::CalculationForPlayerType) moves the player
// between Normal and Hard. Not responsible for the level clock, the group accuracy list or choosing
// levels (their owners); the tuning aids live in gameplay/difficulty.
#pragma once
#include <vector>

#include "state/core/game_modes.h"
#include "state/levels/user_profile_level_choice.h"

namespace pel {

class SettingsStore;
class UserProfile;
class UserProfileData;
struct RemoteConfigData;

// The remote values the record uses (defaults as shipped).
struct DifficultyTuning {
  int dynamic_difficulty_enable = 0;
  int minLevelsForDifficultyClassic = 3;
  float IncreaseDifficultyClassicTime = 25.0f;
  float decrease_sec_when_powerused = 5.0f;
  float decrease_accuracyPer_when_powerused = 5.0f;
  float DD_AccuracyPer = 82.0f;
  static DifficultyTuning From(const RemoteConfigData& remote);
};

// What one level gives the record.
struct CompletedLevel {
  GameModes mode = GameModes::ClassicMode;
  GameType type = GameType::NormalMode;
  int levelNo = 1;
  int ClassicLastUnlockLevel = 1;   // before it is raised for this level
  int GameStartTime = 0;            // the level clock, whole seconds
  int DDPowerUsed = 0;              // power uses of the level
  std::vector<int> GroupAccuracyList;  // 1 for a group placed once and never moved
};

// What a recording wrote.
struct DifficultyRecord {
  bool recorded = false;   // false: nothing was written (not a first Classic completion, or switched off)
  int completedTime = 0;   // "LastLevelCompletedTime"
  int accuracyPer = 0;     // "LastLevelAccuracyPer"
  int placedOnce = 0;      // "GroupAccuracyCount"
  bool ruleRan = false;    // the player-type rule ran
  PlayerTypeAverages averages;
};

class DynamicDifficulty {
 public:
  // True for the first completion (the level is the last unlocked one) of a Classic level in the
  // normal game while the mechanism is switched on; a replay, another mode or a match records nothing.
  static bool Records(const CompletedLevel& level, const DifficultyTuning& tuning);
  // The time recorded: clock + seconds per power use, cut toward zero, kept within 0..INT_MAX.
  static int PenalisedTime(int GameStartTime, int DDPowerUsed, float decrease_sec_when_powerused);
  // The accuracy recorded: placed-once groups in whole percent of all groups (0 without groups) less
  // the per-power points cut toward zero, within 0..100. A penalty that is not a finite number counts
  // as none, in the time too.
  static int PenalisedAccuracy(const std::vector<int>& GroupAccuracyList, int DDPowerUsed,
                               float decrease_accuracyPer_when_powerused);
  // Records one completion into `settings` (shifting the last level's values to the second-last) and
  // runs the player-type rule on `record` when the unlocked level has reached the configured minimum.
  static DifficultyRecord Record(SettingsStore& settings, UserProfileData& record, const DifficultyTuning& tuning,
                                 const CompletedLevel& level);
  // The same for the running game: the profile's mode, game type, unlocked Classic level, clock and
  // power uses, the live remote values and the engine's settings store. The profile's averages
  // (totalTimeAvg, completTimeAvg, AccuracyPer, avgTimeOfPreLevels) follow the rule when it runs.
  static DifficultyRecord RecordCompletion(UserProfile& profile, int levelNo, const std::vector<int>& GroupAccuracyList);
};

}  // namespace pel
