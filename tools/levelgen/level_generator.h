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

struct LevelShape {
  double difficulty = 0.0;  // 0 (first levels) to 1 (hardest)
  int rotate = 0;           // 0, 90 or 45; turning levels also get tray positions and angles
};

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

// Every shipped level: Classic (hard levels of `classicHardLevels` as their "_h" variant), the 45
// difficulty-slot folders, Expert, Master, the three daily folders and the three match pools.
std::vector<LevelJob> AllLevelJobs(std::span<const int> classicHardLevels);

// The difficulty-slot folders in order: "Levels-15/", "Levels-30/", "Levels-50/" .. "Levels-890/".
std::vector<std::string> DifficultySlotFolders();

}  // namespace pel
