// The profile's level choice: the folder of a Classic level and its difficulty-slot folder, whether
// a level exists, level counts with their floors, stars for an accuracy, the player-type switch,
// the levels of a match and the daily-challenge window. UserProfile calls these with what it holds;
// each takes what it needs as parameters, so nothing here keeps state. Not responsible for loading
// level files or for opening windows (callers act on the results).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/prng.h"
#include "state/core/game_modes.h"
#include "state/profile/send_multiplayer_level_data.h"

namespace pel {

class SettingsStore;
class UserProfileData;

// What folder choice needs from the profile and the remote values.
struct LevelChoiceContext {
  SettingsStore* settings = nullptr;
  GameModes gameMode = GameModes::ClassicMode;
  PlayerType playerType = PlayerType::Normal;
  int dynamic_difficulty_enable = 0;
  int minLevelsForDifficultyClassic = 3;
  // Whether level `name` of `folder` ships with the game (AssetbundleManager::ShippedLevelExists).
  std::function<bool(std::string_view folder, std::string_view name)> shippedLevelExists;
  std::string persistantPath;  // the persistent folder
};

// Star thresholds of the profile ("2_30,3_70").
struct StarThresholds {
  int Star2Check = 30;
  int Star3Check = 70;
};

// Averages computed by the player-type switch.
struct PlayerTypeAverages {
  float totalTimeAvg = 0.0f;
  int completTimeAvg = 0;
  int AccuracyPer = 0;
  int avgTimeOfPreLevels = 0;
};

// What the daily-window check did.
enum class DailyWindowChange { Opened, StillOpen, Closed };
struct DailyWindowResult {
  DailyWindowChange change = DailyWindowChange::StillOpen;
  std::int64_t DpEnableTime = 0;  // seconds since the window opened
};

class UserProfileLevelChoice {
 public:
  // "Levels-15/", "Levels-30/", "Levels-50/" .. "Levels-890/" (45 folders).
  static const std::vector<std::string>& DynamicSlotNameList();
  // For "Levels/", the slot folder serving `levelNo`, or "Levels/" above the last slot; any other
  // folder is returned unchanged.
  static std::string GetDifficultySlotName(std::string_view modeFolderName, int levelNo);
  // Shipped with the game, or present in the persistent folder as "/" + folder + name + ".xml".
  static bool HaveThisLevel(const LevelChoiceContext& ctx, std::string_view levelfullname,
                            std::string_view modeFolderName);
  // The folder to load a Classic level from; with `setpreference` a new slot choice is recorded.
  static std::string GetModeFolderName(const LevelChoiceContext& ctx, int levelNo, bool ignoreDifficultySlot,
                                       bool setpreference);
  // 2 when `LoadPersistant`; else 0 when the ordinary level ships in its folder, 1 when only its "_h"
  // variant does, 2 otherwise.
  static int GetLevelType(const LevelChoiceContext& ctx, int levelNo, bool LoadPersistant);

  // Level counts, never below the mode's floor; a stored count below it is repaired on read.
  static int GetTotalLevelsInMode(SettingsStore& settings, GameModes mode);
  static void SetTotalLevelsInMode(SettingsStore& settings, int value, GameModes mode);
  // The lowest count of `mode`.
  static int LevelCountFloor(GameModes mode);

  // Thresholds from the remote text: the number after "_" of the first item for two stars and of the
  // second for three. An item that does not read keeps the value in `current`.
  static StarThresholds ParseStarThresholds(std::string_view StarCalculator_Accuracy, StarThresholds current);
  // Stars of a finished level, with the log line of the calculation.
  static int StarAccuracyCalculator(int accuracy, int levelNo, const StarThresholds& thresholds,
                                    int TournamentScore);

  // After a completed Classic level: averages of the last two levels and, when due, the switch of
  // the record's player type (which saves the record).
  static PlayerTypeAverages CalculationForPlayerType(SettingsStore& settings, UserProfileData& record,
                                                     float IncreaseDifficultyClassicTime, float DD_AccuracyPer);

  // The levels of a new match, one per round. `MultiplayerLevelNoPlayList` is the played list
  // ("Folder_N" entries), cut here when it grows past 180 entries or at the first match; the
  // serialized record bytes of each round go to `bytesOut`.
  static std::vector<SendMultiplayerLevelData> LevelDataForMultiplayer(
      SettingsStore& settings, int multiplayer_NoOfRound, std::vector<std::string>& MultiplayerLevelNoPlayList,
      Prng& prng, std::vector<std::string>* bytesOut);

  // Opens or closes the 24-hour daily-challenge window at `now`; a closed window moves every daily
  // difficulty on by one level and deletes the daily thumbnails in the persistent folder.
  static DailyWindowResult Daily_Puzzle_timer(SettingsStore& settings, const CivilTime& now,
                                              const std::string& persistantPath);
  // True, once per window, when 23 hours of the window have passed: the caller then opens
  // "DailyChallengeEnable".
  static bool Remaining_1HourDailyChalange_popup(SettingsStore& settings, const CivilTime& now);
};

}  // namespace pel
