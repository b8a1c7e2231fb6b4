// The shipped levels' difficulty curve, measured as the level report measures it: Classic and Master
// rise block by block to their last level, every daily and match folder ends above its start, the
// first Classic levels vary in size, and hard variants are harder than their ordinary level.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "state/core/constants.h"
#include "tools/levelgen/level_generator.h"
#include "tools/levelgen/level_report.h"

namespace pel {
namespace {

std::span<const int> ShippedHardLevels() {
  return std::span<const int>(Constants::ClassicHardLevel.data(), Constants::ClassicHardLevel.size());
}

// Every shipped level of the bundle folders, measured (difficulty-slot folders aside).
const FolderMeasures& ShippedMeasures() {
  static const FolderMeasures measures = [] {
    FolderMeasures out;
    for (const LevelJob& job : AllLevelJobs(ShippedHardLevels())) {
      if (job.bundle.empty()) continue;
      out[job.folder].push_back(MeasureLevel(GenerateLevel(job.folder, job.name, job.shape)));
    }
    return out;
  }();
  return measures;
}

struct Measure {
  const char* name;
  double MeasureAverages::*field;
};
const Measure kMeasures[] = {
    {"cells", &MeasureAverages::cells}, {"groups", &MeasureAverages::groups}, {"cut share", &MeasureAverages::cutShare}};

TEST(LevelCurve, ClassicAndMasterRiseEveryHundredLevelsToTheLast) {
  struct Mode {
    const char* folder;
    std::size_t blocks;
    std::size_t referenceBlock;  // the block holding this level: the last block is clearly above it
  };
  for (const Mode& mode : {Mode{"Levels/", 16, 6}, Mode{"MasterLevels", 10, 4}}) {
    const auto blocks = BlockAverages(ShippedMeasures().at(mode.folder), 100);
    ASSERT_EQ(blocks.size(), mode.blocks) << mode.folder;
    for (const Measure& m : kMeasures) {
      for (std::size_t b = 1; b < blocks.size(); ++b) {
        EXPECT_GE(blocks[b].*m.field, blocks[b - 1].*m.field)
            << mode.folder << " " << m.name << " falls from block " << b << " to " << b + 1;
      }
      EXPECT_GT(blocks.back().*m.field, 1.15 * (blocks[mode.referenceBlock].*m.field))
          << mode.folder << " " << m.name << ": last block not clearly above levels " << mode.referenceBlock * 100 + 1
          << "-" << (mode.referenceBlock + 1) * 100;
    }
    for (std::size_t b = 1; b < blocks.size(); ++b) {
      EXPECT_GE(blocks[b].rounded, blocks[b - 1].rounded) << mode.folder << " rounded shapes fall at block " << b + 1;
    }
    // Rounded shapes and metal grow too, from (almost) none to most levels.
    EXPECT_GT(blocks.back().rounded, blocks.front().rounded + 0.4) << mode.folder;
    EXPECT_GT(blocks.back().metal, blocks.front().metal + 5.0) << mode.folder;
  }
}

TEST(LevelCurve, EveryDailyAndMatchFolderEndsAboveItsStart) {
  int checked = 0;
  for (const auto& [folder, levels] : ShippedMeasures()) {
    if (folder.rfind("DailyChallangeLevels/", 0) != 0 && folder.rfind("Multiplayer/", 0) != 0) continue;
    ++checked;
    const std::size_t tenth = levels.size() / 10;
    const MeasureAverages first = Average(levels, 0, tenth);
    const MeasureAverages last = Average(levels, levels.size() - tenth, levels.size());
    for (const Measure& m : kMeasures) EXPECT_GT(last.*m.field, first.*m.field) << folder << " " << m.name;
  }
  EXPECT_EQ(checked, 6);
}

TEST(LevelCurve, TheFirstSixtyClassicLevelsVaryInBoardSize) {
  const auto& classic = ShippedMeasures().at("Levels/");
  std::set<std::pair<int, int>> sizes;
  for (std::size_t i = 0; i < 60; ++i) sizes.insert({classic[i].squares, classic[i].rows});
  EXPECT_GE(sizes.size(), 6u);
  // The very first level stays the smallest board with few groups.
  EXPECT_EQ(classic[0].squares, 3);
  EXPECT_EQ(classic[0].rows, 3);
  EXPECT_LE(classic[0].groups, 3);
}

// A hard variant has more groups than its ordinary level on a board at least as large: Classic's
// shipped hard levels against the ordinary level they replace, and every difficulty-slot level
// against its ordinary twin.
TEST(LevelCurve, HardVariantsAreHarderThanTheirOrdinaryLevel) {
  auto harder = [](const LevelMeasure& hard, const LevelMeasure& ordinary, const std::string& what) {
    EXPECT_GT(hard.groups, ordinary.groups) << what;
    EXPECT_GE(hard.squares * hard.rows, ordinary.squares * ordinary.rows) << what;
  };
  for (int level : Constants::ClassicHardLevel) {
    const std::string n = std::to_string(level);
    harder(MeasureLevel(GenerateLevel("Levels/", n + "_h", ClassicLevelShape(level, true))),
           MeasureLevel(GenerateLevel("Levels/", n, ClassicLevelShape(level, false))), "Levels/" + n);
  }
  std::map<std::string, LevelMeasure> slot;
  for (const LevelJob& job : AllLevelJobs(ShippedHardLevels())) {
    if (job.bundle.empty()) slot[job.folder + job.name] = MeasureLevel(GenerateLevel(job.folder, job.name, job.shape));
  }
  ASSERT_EQ(slot.size(), 1780u);
  for (const auto& [name, m] : slot) {
    if (name.size() > 2 && name.substr(name.size() - 2) == "_h") harder(m, slot.at(name.substr(0, name.size() - 2)), name);
  }
}

// Each trait grows with difficulty for every leaning: more difficulty never gives a smaller board,
// fewer groups, fewer holes, metal or cut squares, or takes a rounded shape away.
TEST(LevelCurve, TraitsNeverFallAsDifficultyRises) {
  const LevelLeanings leanings[] = {{0, 0, 0, 0}, {0.5, 0.5, 0.5, 0.5}, {0.999, 0.999, 0.999, 0.999}, {0.9, 0.1, 0.7, 0.3}};
  for (const LevelLeanings& lean : leanings) {
    LevelTraits before = TraitsFor(0.0, lean);
    for (int step = 1; step <= 100; ++step) {
      const LevelTraits now = TraitsFor(step / 100.0, lean);
      SCOPED_TRACE("difficulty " + std::to_string(step / 100.0) + " leaning " + std::to_string(lean.squares));
      EXPECT_GE(now.squares, before.squares);
      EXPECT_GE(now.rows, before.rows);
      EXPECT_GE(now.groups, before.groups);
      EXPECT_GE(now.holeChance, before.holeChance);
      EXPECT_GE(now.metalChance, before.metalChance);
      EXPECT_GE(now.cutShare, before.cutShare);
      EXPECT_TRUE(now.spriteNo != 0 || before.spriteNo == 0);
      EXPECT_LE(now.squares, kMaxBoardSquares);
      EXPECT_LE(now.rows, kMaxBoardRows);
      EXPECT_LE(now.groups, kThemeGroupColorCount);
      before = now;
    }
    EXPECT_EQ(before.squares, kMaxBoardSquares);
    EXPECT_EQ(before.rows, kMaxBoardRows);
    EXPECT_EQ(before.groups, kThemeGroupColorCount);
  }
}

TEST(LevelReport, PrintsHundredLevelBlocksAndFolderEnds) {
  FolderMeasures folders;
  for (int i = 0; i < 250; ++i) folders["Levels/"].push_back({3, 3, 10 + i, 2, 0, 0.5, i >= 200, false});
  for (int i = 0; i < 20; ++i) folders["Multiplayer/Easy"].push_back({3, 3, 18, 2, 1, 0.25, false, false});
  for (int i = 0; i < 5; ++i) folders["Levels-15/"].push_back({});
  const std::string report = FormatLevelReport(folders);
  EXPECT_NE(report.find("Levels/ per 100 levels:"), std::string::npos) << report;
  // Cells average 10+49.5, 110+49.5 and, over the short last block, 210+24.5.
  EXPECT_NE(report.find("1-100          cells   59.5"), std::string::npos) << report;
  EXPECT_NE(report.find("101-200        cells  159.5"), std::string::npos) << report;
  EXPECT_NE(report.find("201-250        cells  234.5  groups  2.00  cut  50.0 %  rounded 100.0 %"), std::string::npos)
      << report;
  EXPECT_NE(report.find("Multiplayer/Easy (20 levels):\n  first 1-2"), std::string::npos) << report;
  EXPECT_NE(report.find("last 19-20"), std::string::npos) << report;
  EXPECT_EQ(report.find("Levels-15/"), std::string::npos) << report;  // slot folders are left out
}

}  // namespace
}  // namespace pel
