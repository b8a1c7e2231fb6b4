// The tray layout: grid sizes by group count, snapping (a tie to the later angle), the layout texts
// and their reading, which skips malformed parts, and the shuffle.
#include <gtest/gtest.h>

#include <set>

#include "editor/board/tray_layout.h"

namespace pel::editor {
namespace {

TEST(TrayLayout, GridTable) {
  // The expected numbers agree with 620 divided by the groups on the fullest line, rounded down: 9
  // groups on 2 lines put 5 on one, so 124. No groups still gives one line, with width 0.
  struct Case {
    int groups, lines, pw, ph, lw, lh;
  } cases[] = {{0, 1, 0, 200, 200, 0},   {3, 1, 206, 200, 200, 206}, {4, 1, 155, 200, 200, 155},
               {5, 2, 206, 100, 100, 206}, {8, 2, 155, 100, 100, 155}, {9, 2, 124, 100, 100, 124}};
  for (const Case& c : cases) {
    const TrayGrid g = TrayGridFor(c.groups);
    EXPECT_EQ(g.lines, c.lines) << c.groups;
    EXPECT_EQ(g.portraitW(), c.pw) << c.groups;
    EXPECT_EQ(g.portraitH(), c.ph) << c.groups;
    EXPECT_EQ(g.landscapeW(), c.lw) << c.groups;
    EXPECT_EQ(g.landscapeH(), c.lh) << c.groups;
  }
}

TEST(TrayLayout, SnapTable) {
  // 360 stays 360 and is not folded to 0: -10 is the same turn as 350, and both land on 360. Ties
  // go up, so 22.5 between 0 and 45 gives 45.
  struct Case {
    int mode;
    float turn, snapped;
  } cases[] = {{90, 44, 0}, {90, 45, 90}, {90, 350, 360}, {90, -10, 360}, {45, 200, 180}, {45, 22.5f, 45}, {45, 337.5f, 360}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SnapAngle(RotateAnglesFor(c.mode, {}), c.turn), c.snapped) << c.mode << " " << c.turn;
  }
  // Mode 0 hands back the caller's own angles unchanged.
  const std::vector<float> kept{0, 180};
  EXPECT_EQ(RotateAnglesFor(0, kept), kept);
}

TEST(TrayLayout, TextsAndTheirReading) {
  const std::vector<LayoutEntry> portrait{{"Group_1", -150, 20}, {"Group_0", 150, 20}};
  EXPECT_EQ(PositionText(portrait), "Group_1:-150,20;Group_0:150,20");
  EXPECT_EQ(RotationText({{"Group_1", 0, 0}, {"Group_0", 0, 0}}), "Group_1:0;Group_0:0");
  // Turns are written within one circle: 450 - 360 = 90 and -90 + 360 = 270.
  EXPECT_EQ(RotationText({{"Group_2", 450, 0}, {"Group_3", -90, 0}}), "Group_2:90;Group_3:270");
  EXPECT_EQ(PositionText({{"Group_4", 12.5f, -0.25f}}), "Group_4:12.5,-0.25");
  EXPECT_EQ(PositionText({}), "");
  // With true an entry needs both x and y, so Group_2:5 is dropped along with the empty part and
  // the one without a colon.
  const auto read = ParseLayoutText("Group_1:-150,20;;bad;Group_2:5;Group_0:150,20", true);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "Group_1");
  EXPECT_FLOAT_EQ(read[1].x, 150);
  EXPECT_TRUE(ParseLayoutText("", true).empty());
  const auto turns = ParseLayoutText("Group_0:90;Group_1", false);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_FLOAT_EQ(turns[0].x, 90);
}

TEST(TrayLayout, ShuffleReachesEveryOrder) {
  // The fixed seed makes the run repeatable; three items have 3! = 6 orders.
  Prng prng(7);
  std::set<std::vector<int>> seen;
  for (int i = 0; i < 600; ++i) {
    std::vector<int> v{0, 1, 2};
    ShuffleGenericList(v, prng);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace pel::editor
