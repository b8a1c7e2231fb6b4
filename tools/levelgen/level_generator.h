// Deterministic level generation: boards of square cells cut into triangle halves, optionally
// with metal squares, missing squares and single halves, whose open cells are split into
// connected colour groups; and the list of every shipped level set with its difficulty curve.
// The same folder, name and difficulty always give the same file bytes. Not responsible for
// checking the result (level_validator.h) or for packing files (the levelgen program).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "play/level_file_writer.h"

namespace pel {

// Colour keys are drawn from 0 to this count - 1; every theme's group colour lists must be at
// least this long.
inline constexpr int kThemeGroupColorCount = 12;

// The largest board: 9 squares by 9 rows (950 x 950 board units) still shows every square at about
// half its full size in the level window's smallest board area (landscape, 456 x 470 reference
// units), the smallest a finger still picks reliably.
inline constexpr int kMaxBoardSquares = 9;
inline constexpr int kMaxBoardRows = 9;

// Turning levels stay within 7 x 7 squares and 10 groups.
inline constexpr int kMaxTurningBoardSquares = 7;
inline constexpr int kMaxTurningGroups = 10;

inline constexpr int kClassicLevels = 1600;
inline constexpr int kMasterLevels = 1000;
// Classic's ordinary levels rise to kClassicTop at the last one; a hard variant is kHardStep harder
// than its ordinary level, so the hardest variant reaches 1.
inline constexpr double kClassicTop = 0.85;
inline constexpr double kHardStep = 0.15;

struct LevelShape {
  double difficulty = 0.0;  // 0 (first levels) to 1 (hardest)
  int rotate = 0;           // 0, 90 or 45; turning levels also get tray positions and angles
};

// A level's own leanings, each in [0, 1): how much larger than its difficulty alone it makes the
// board across and down, how many more groups, and whether it uses a rounded shape family.
struct LevelLeanings {
  double squares = 0, rows = 0, groups = 0, round = 0;
};

// What a difficulty asks of a level. Every count and chance grows (never falls) with difficulty for
// the same leanings.
struct LevelTraits {
  int squares = 3, rows = 3;  // board size in squares
  int groups = 2;             // colour groups wanted (fewer when the open cells are too few)
  double holeChance = 0, metalChance = 0, halfChance = 0;  // per square
  double cutShare = 0;  // share of squares (of those with two open halves) aimed to be cut between two groups
  int spriteNo = 0;    // shape family: 0 straight cuts, 1 and 2 rounded
};
LevelTraits TraitsFor(double difficulty, const LevelLeanings& lean);

// Seed of a level: FNV-1a over folder, "#" and name.
std::uint64_t LevelSeed(std::string_view folder, std::string_view name);

// Builds one level. `folder` and `name` only seed the generator.
LevelFileContent GenerateLevel(std::string_view folder, std::string_view name, const LevelShape& shape);

// One shipped level: where it goes and how it is made.
struct LevelJob {
  std::string folder;     // level folder as the game names it, e.g. "Levels/", "Multiplayer/Easy"
  std::string name;       // level name, e.g. "12" or "12_h"
  std::string bundle;     // asset bundle file (lower-cased folder), or "" for a plain text resource
  std::string assetName;  // name inside the bundle, or the resource path with ".xml"
  LevelShape shape;
};

// Difficulty of Classic level `level` (1..1600), ordinary or its hard variant, and of Master level
// `level` (1..1000): both rise to the last level of their mode.
LevelShape ClassicLevelShape(int level, bool hard);
LevelShape MasterLevelShape(int level);

// Every shipped level: Classic (hard levels of `classicHardLevels` as their "_h" variant), the 45
// difficulty-slot folders, Expert, Master, the three daily folders and the three match pools.
std::vector<LevelJob> AllLevelJobs(std::span<const int> classicHardLevels);

// The difficulty-slot folders in order: "Levels-15/", "Levels-30/", "Levels-50/" .. "Levels-890/".
std::vector<std::string> DifficultySlotFolders();

}  // namespace pel
