// The level report: see level_report.h.
#include "tools/levelgen/level_report.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace pel {

// Turns generated levels into a text summary of how size, grouping and shape change along each
// set. Each level is first reduced to a handful of counts taken from its pieces; runs of those
// measures are then averaged, and each average becomes one fixed-width line. Two folders are shown
// in blocks of 100 levels, while others get only their first and last tenth.
LevelMeasure MeasureLevel(const LevelFileContent& level) {
  LevelMeasure m;
  m.rows = level.Row;
  m.squares = level.Column / 2;
  m.turning = level.Rotate != 0;
  // Open halves by square: (row, square) -> colour key of each half ("" for none).
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> halves;
  std::set<std::string> groups;
  for (const Piece& p : level.cells) {
    if (p.spriteNo != 0) m.rounded = true;
    ++m.cells;
    // Metal pieces count as cells but never reach the group set or the cut share.
    if (p.isMetal) {
      ++m.metal;
      continue;
    }
    if (p.ColorGroup.empty()) continue;
    groups.insert(p.ColorGroup);
    auto& h = halves[{p.rowId, p.colId / 2}];
    (p.colId % 2 == 0 ? h.first : h.second) = p.ColorGroup;
  }
  m.groups = static_cast<int>(groups.size());
  int both = 0, cut = 0;
  for (const auto& [square, h] : halves) {
    // A square enters the cut share only when both halves have a colour key: keys "3" and "7" make
    // it cut, "3" and "3" whole.
    if (h.first.empty() || h.second.empty()) continue;
    ++both;
    cut += h.first != h.second;
  }
  m.cutShare = both > 0 ? static_cast<double>(cut) / both : 0.0;
  return m;
}

MeasureAverages Average(const std::vector<LevelMeasure>& levels, std::size_t from, std::size_t to) {
  MeasureAverages a;
  // Lets callers pass an end past the list: with 250 levels, block 200 to 300 averages just the
  // last 50.
  to = std::min(to, levels.size());
  for (std::size_t i = from; i < to; ++i) {
    const LevelMeasure& m = levels[i];
    ++a.levels;
    a.cells += m.cells;
    a.groups += m.groups;
    a.cutShare += m.cutShare;
    // Adds 0 or 1 per level, so the division below turns the sum into a share.
    a.rounded += m.rounded;
    a.metal += m.metal;
    a.turning += m.turning;
  }
  if (a.levels > 0) {
    const double n = a.levels;
    a.cells /= n, a.groups /= n, a.cutShare /= n, a.rounded /= n, a.metal /= n, a.turning /= n;
  }
  return a;
}

std::vector<MeasureAverages> BlockAverages(const std::vector<LevelMeasure>& levels, std::size_t block) {
  std::vector<MeasureAverages> out;
  if (block == 0) return out;
  for (std::size_t from = 0; from < levels.size(); from += block) out.push_back(Average(levels, from, from + block));
  return out;
}

namespace {

std::string Line(const std::string& label, const MeasureAverages& a) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "  %-14s cells %6.1f  groups %5.2f  cut %5.1f %%  rounded %5.1f %%  metal %5.2f\n",
                label.c_str(), a.cells, a.groups, 100.0 * a.cutShare, 100.0 * a.rounded, a.metal);
  return buf;
}

std::string Range(std::size_t from, std::size_t to) { return std::to_string(from + 1) + "-" + std::to_string(to); }

}  // namespace

std::string FormatLevelReport(const FolderMeasures& folders) {
  std::string out = "levelgen report (averages per level)\n";
  for (const char* blocked : {"Levels/", "MasterLevels"}) {
    auto it = folders.find(blocked);
    if (it == folders.end()) continue;
    out += it->first + " per 100 levels:\n";
    const auto blocks = BlockAverages(it->second, 100);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      // The label uses the number actually averaged, so a short last block reads "201-250".
      out += Line(Range(b * 100, b * 100 + blocks[b].levels), blocks[b]);
    }
  }
  for (const auto& [folder, levels] : folders) {
    // Skips the two folders already printed in blocks and leaves the "Levels-" folders out of the
    // report.
    if (folder == "Levels/" || folder == "MasterLevels" || folder.rfind("Levels-", 0) == 0) continue;
    // With 75 levels this is 7, giving 1-7 and 69-75.
    const std::size_t tenth = std::max<std::size_t>(1, levels.size() / 10);
    out += folder + " (" + std::to_string(levels.size()) + " levels):\n";
    out += Line("first " + Range(0, tenth), Average(levels, 0, tenth));
    out += Line("last " + Range(levels.size() - tenth, levels.size()), Average(levels, levels.size() - tenth, levels.size()));
  }
  return out;
}

}  // namespace pel
