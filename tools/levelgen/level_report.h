// The level report: what makes each generated level hard (board cells, colour groups, the share of
// squares cut between two groups, rounded shapes, metal, turning), and its averages per block of
// levels of a folder, so the difficulty curve of every shipped set can be seen and checked. Not
// responsible for generating or checking levels.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "play/level_file_writer.h"

namespace pel {

struct LevelMeasure {
  int squares = 0, rows = 0;  // board size
  int cells = 0;              // board cells (metal ones too)
  int groups = 0;
  int metal = 0;              // metal cells
  double cutShare = 0;        // squares whose two open halves belong to different groups, over squares with two open halves
  bool rounded = false;       // a rounded shape family
  bool turning = false;
};
LevelMeasure MeasureLevel(const LevelFileContent& level);

// Averages of a run of levels (all zero for an empty run).
struct MeasureAverages {
  int levels = 0;
  double cells = 0, groups = 0, cutShare = 0, rounded = 0, metal = 0, turning = 0;
};
MeasureAverages Average(const std::vector<LevelMeasure>& levels, std::size_t from, std::size_t to);
// Averages of each block of `block` levels in order (the last block may be shorter).
std::vector<MeasureAverages> BlockAverages(const std::vector<LevelMeasure>& levels, std::size_t block);

// Measures per level folder, in shipping order.
using FolderMeasures = std::map<std::string, std::vector<LevelMeasure>>;

// The report: per-100-level blocks of the Classic and Master folders, the first and last tenth of
// every other bundle folder, and the first ten of Expert, one line each.
std::string FormatLevelReport(const FolderMeasures& folders);

}  // namespace pel
