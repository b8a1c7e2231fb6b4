// The level map's numbers as tables: the first batch, ticks and locks, the hard tag's room, columns,
// the scroll to the frontier, tints and button names.
#include <gtest/gtest.h>

#include "map/map_rules.h"

namespace pel {
namespace {

// Rows of plain numbers go straight into the map's rule functions, with no engine or window
// running, and each result is compared with the row's expected value. The tests share no fixture
// or state, so each can run alone and in any order.
TEST(MapRules, FirstBatchEndsAtFPlusFMod3Plus21CappedAtTheTotal) {
  struct Row {
    int frontier, total, end;
  };
  // The end is exclusive: frontier 58 gives 58 + 1 + 21 = 80, so levels up to 79 are built.
  // Frontier 0 counts as 1, giving 23 rather than 21, and a total of 0 gives an empty batch.
  const Row rows[] = {{1, 1600, 23}, {9, 1600, 30}, {10, 1600, 32}, {57, 1600, 78}, {58, 1600, 80},
                      {1, 4, 4},     {3, 4, 4},     {1600, 1600, 1600}, {0, 1600, 23}, {5, 0, 0}};
  for (const Row& r : rows) EXPECT_EQ(FirstBatchEnd(r.frontier, r.total), r.end) << r.frontier << "/" << r.total;
}

TEST(MapRules, StatesTitleColoursAndBackgroundsByMode) {
  EXPECT_EQ(StateOf(56, 57), ButtonState::Played);
  EXPECT_EQ(StateOf(57, 57), ButtonState::Frontier);
  EXPECT_EQ(StateOf(58, 57), ButtonState::Locked);
  struct Row {
    GameModes mode;
    std::optional<Rgba> other;
    int frontierBg, templateBg, tileBg, sprite;
  };
  const Rgba green{10, 61, 21, 255};
  // ClassicMode's nullopt means the rule names no colour for titles other than the frontier's; the
  // frontier's green is the same in all three modes.
  const Row rows[] = {{GameModes::ClassicMode, std::nullopt, 0, 4, 5, 2},
                      {GameModes::ExpertMode, Rgba{66, 75, 61, 255}, 2, 1, 2, 1},
                      {GameModes::MasterMode, Rgba{83, 69, 69, 255}, 1, 0, 3, 0}};
  for (const Row& r : rows) {
    const int m = static_cast<int>(r.mode);
    EXPECT_EQ(TitleColor(r.mode, true), green) << m;
    EXPECT_EQ(TitleColor(r.mode, false), r.other) << m;
    EXPECT_EQ(FrontierBackgroundIndex(r.mode), r.frontierBg) << m;
    EXPECT_EQ(TemplateBackgroundIndex(r.mode), r.templateBg) << m;
    EXPECT_EQ(ComingSoonBackgroundIndex(r.mode), r.tileBg) << m;
    EXPECT_EQ(MapSetupFor(r.mode).spriteIndex, r.sprite) << m;
  }
  EXPECT_EQ(MapSetupFor(GameModes::ExpertMode).levelFolder, "RotateLevels");
  EXPECT_EQ(MapSetupFor(GameModes::MasterMode).iconFolder, "MasterLevelsIcon");
  EXPECT_EQ(MapSetupFor(GameModes::ClassicMode).titleId, "txtClassicCaps");
}

TEST(MapRules, HardTagSpacesColumnsAndScrollTarget) {
  // The padding steps up with the digit count, at 10, 100 and 1000, so both sides of each step are
  // tried.
  const std::pair<int, int> spaces[] = {{7, 0}, {9, 0}, {10, 3}, {12, 3}, {99, 3}, {100, 5}, {345, 5}, {999, 5}, {1000, 7}, {1234, 7}};
  for (auto [level, n] : spaces) EXPECT_EQ(HardTagSpaces(level), n) << level;
  EXPECT_EQ(MapColumns(false, false), 3);
  EXPECT_EQ(MapColumns(false, true), 3);
  EXPECT_EQ(MapColumns(true, false), 5);
  // The second flag matters only when the first is set: 5 columns become 6, while 3 stay 3.
  EXPECT_EQ(MapColumns(true, true), 6);
  EXPECT_EQ(FrontierScrollY(9, -500, false, 1), std::nullopt);
  // Frontier 9 needs no scroll, and 10 is the first that does: -340 - (-500) = 160.
  EXPECT_EQ(FrontierScrollY(10, -500, false, 1), std::optional<float>(160));
  EXPECT_EQ(FrontierScrollY(10, -500, true, 0.5f), std::optional<float>(-50));
}

TEST(MapRules, TintsOfPlayedFrontierAndLockedLevels) {
  struct Row {
    int level, frontier;
    GameModes mode;
    int tint;
  };
  // Played levels cycle through seven tints as (level - 1) mod 7: 8 gives 0 and 14 gives 6. Level
  // 20 would give 5 that way, but as ExpertMode's frontier it takes 1. Locked levels take 7, 8 or
  // 9 by mode.
  const Row rows[] = {{8, 20, GameModes::ClassicMode, 0},  {14, 20, GameModes::ClassicMode, 6},
                      {1, 20, GameModes::MasterMode, 0},   {20, 20, GameModes::ExpertMode, 1},
                      {21, 20, GameModes::ClassicMode, 7}, {21, 20, GameModes::MasterMode, 8},
                      {21, 20, GameModes::ExpertMode, 9}};
  for (const Row& r : rows) EXPECT_EQ(TintIndex(r.level, r.frontier, r.mode), r.tint) << r.level;
}

TEST(MapRules, ButtonNamesHoldLevelNumbers) {
  EXPECT_EQ(LevelOfButtonName("57"), 57);
  // The whole name must be a positive number that fits an int, so trailing letters, zero and
  // overflow give no level, as do the names of the grid's other objects.
  for (const char* bad : {"", "0", "-3", "5a", "CommingSoon", "category_template", "99999999999"})
    EXPECT_EQ(LevelOfButtonName(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace pel
