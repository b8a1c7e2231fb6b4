// Writes every shipped level set under one output folder: the asset bundles (one ZIP per
// lower-cased level folder) in "StreamingAssets/", and the difficulty-slot levels as plain text
// resources ("Levels-15/1.xml", ...). Every file is checked before anything is written; files are
// replaced only when their bytes change, so a second run leaves the tree as it was.
#pragma once
#include <span>
#include <string>

#include "platform/base/result.h"
#include "tools/levelgen/level_report.h"

namespace pel {

struct LevelSetStats {
  int levels = 0;
  int bundles = 0;
  int resources = 0;
  std::size_t largestLevelBytes = 0;
  std::string largestLevel;  // bundle or resource name of the largest level
  FolderMeasures measures;   // every level measured, per level folder (the level report's input)
};

// Generates, checks and writes every set. Fails on the first level that does not pass the
// checks, naming it.
Result<LevelSetStats> WriteAllLevelSets(const std::string& outDir, std::span<const int> classicHardLevels);

}  // namespace pel
