// The board and tray numbers: fitting, container size, outline rules, cell image choice, tray grid
// sizes and the group picture placement, as tables of the cases they must get right.
#include "gameplay/board/board_rules.h"

#include <gtest/gtest.h>

#include "board_builder.h"

namespace pel {
namespace {

using test::BuildBoard;

TEST(BoardFitTest, ContainerSizeDropsTheOddHalfColumn) {
  struct Case {
    int rows, columns, w, h;
  };
  for (const Case& c : {Case{4, 6, 350, 450}, Case{4, 5, 250, 450}, Case{1, 2, 150, 150}, Case{9, 18, 950, 950}}) {
    BoardFitInput in{1080, 1920};
    in.rows = c.rows;
    in.columns = c.columns;
    const BoardFit f = ComputeBoardFit(in);
    EXPECT_EQ(f.boardWidth, c.w) << c.rows << "x" << c.columns;
    EXPECT_EQ(f.boardHeight, c.h) << c.rows << "x" << c.columns;
  }
}

TEST(BoardFitTest, ScalesAndPositionsForBothOrientationsAndTheMatch) {
  struct Case {
    float w, h;
    bool match, extraTall;
    float Pw, Ph, portraitScale;
    Vec2 portraitPos, landscapePos;
  };
  // 1080 x 1920 against 640 x 1136 (height matched in portrait): Pw 639, Ph 1136, scale
  // min(629/350, 516/450). The same screen turned gives the same portrait numbers.
  const Case cases[] = {
      {1080, 1920, false, false, 639.0f, 1136.0f, 516.0f / 450.0f, {0, 220}, {-80, 65}},
      {1920, 1080, false, false, 639.0f, 1136.0f, 516.0f / 450.0f, {0, 220}, {-80, 65}},
      {1080, 1920, true, false, 639.0f, 1136.0f, 456.0f / 450.0f, {0, 90}, {-50, 65}},
      {540, 960, false, false, 540.0f / (960.0f / 1136.0f), 1136.0f, 516.0f / 450.0f, {0, 220}, {-80, 65}},
      // Extra tall: portrait matches the width, so the width is the reference width.
      {1080, 2400, false, true, 640.0f, 2400.0f / (1080.0f / 640.0f), (2400.0f / (1080.0f / 640.0f) - 620) / 450.0f, {0, 220}, {-80, 65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.match ? " match" : "") << (c.extraTall ? " tall" : ""));
    BoardFitInput in{c.w, c.h};
    in.match = c.match;
    in.extraTall = c.extraTall;
    in.rows = 4;
    in.columns = 6;
    const BoardFit f = ComputeBoardFit(in);
    EXPECT_NEAR(f.Pw, c.Pw, 0.01f);
    EXPECT_NEAR(f.Ph, c.Ph, 0.01f);
    EXPECT_NEAR(f.portraitScale, std::min((f.Pw - 10) / 350.0f, (f.Ph - (c.match ? 680.0f : 620.0f)) / 450.0f), 1e-4f);
    EXPECT_NEAR(f.portraitScale, c.portraitScale, 2e-3f);
    EXPECT_NEAR(f.portraitPosition.x, c.portraitPos.x, 1e-3f);
    EXPECT_NEAR(f.portraitPosition.y, c.portraitPos.y, 1e-3f);
    EXPECT_NEAR(f.landscapePosition.x, c.landscapePos.x, 1e-3f);
    EXPECT_NEAR(f.landscapePosition.y, c.landscapePos.y, 1e-3f);
    EXPECT_NEAR(f.landscapeScale, std::min((f.Lw - 680) / 350.0f, (f.Lh - 170) / 450.0f), 1e-4f);
    EXPECT_NEAR(f.totalHeightofMiddleBoardMultiplayer, std::min(f.Pw - 10, f.Ph - (c.match ? 680.0f : 620.0f)), 1e-3f);
    EXPECT_NEAR(f.totalWidthofMiddleBoardMultiplayer, std::min(f.Lw - 680, f.Lh - 170), 1e-3f);
    EXPECT_EQ(f.portraitNow, c.w < c.h);
  }
}

TEST(CellImageTest, IndexAndHiddenHalfColliderByTriangleAndFamily) {
  struct Case {
    const char* v;
    int sprite, index;
    const char* hidden;
  };
  const Case cases[] = {{"0", 0, 0, "Col2"},  {"1", 0, 1, "Col1"},  {"2", 0, 2, "Col1"},  {"3", 0, 3, "Col2"},
                        {"0", 1, 4, "Col2"},  {"1", 1, 5, "Col1"},  {"2", 1, 6, "Col1"},  {"3", 1, 7, "Col2"},
                        {"0", 2, 8, "Col2"},  {"1", 2, 9, "Col1"},  {"2", 2, 10, "Col1"}, {"3", 2, 11, "Col2"},
                        {"x", 0, 1, "Col1"},  {"3", 3, -1, ""},     {"0", -1, -1, ""}};
  for (const Case& c : cases) {
    const CellImageChoice r = ChooseCellImage(c.v, c.sprite);
    EXPECT_EQ(r.imageIndex, c.index) << c.v << "/" << c.sprite;
    EXPECT_EQ(r.hiddenCollider, c.hidden) << c.v << "/" << c.sprite;
    EXPECT_EQ(r.hidePattern, c.sprite == 2) << c.v << "/" << c.sprite;
  }
}

TEST(BoardOutlineTest, ExposedEdgesOnly) {
  // A square 0+2 below a square 1+3: the "0" gets no top line (the "1" above covers it) and the "1"
  // no bottom line; the outer edges all get theirs.
  {
    auto b = BuildBoard({"13:aa", "02:aa"});
    const CellOutline up1 = BoardOutline(*b->ById(1)), up3 = BoardOutline(*b->ById(2));
    const CellOutline lo0 = BoardOutline(*b->ById(3)), lo2 = BoardOutline(*b->ById(4));
    EXPECT_TRUE(up1.left);
    EXPECT_FALSE(up1.bottom);
    EXPECT_TRUE(up3.top);
    EXPECT_TRUE(up3.right);
    EXPECT_FALSE(lo0.top);
    EXPECT_TRUE(lo0.left);
    EXPECT_TRUE(lo2.bottom);
    EXPECT_TRUE(lo2.right);
    EXPECT_FALSE(up1.diagonal);
    EXPECT_FALSE(lo2.diagonal);
  }
  // A "3" below a square of which only the left half exists: covered by a "1", open below a "0".
  for (auto [above, top] : {std::pair{"1.:a", false}, std::pair{"0.:a", true}}) {
    auto b = BuildBoard({above, "13:aa"});
    EXPECT_EQ(BoardOutline(*b->ById(4)).top, top) << above;
  }
}

TEST(BoardOutlineTest, CutOfAHalfWithoutItsPartner) {
  struct Case {
    const char* square;
    int id, sprite;
    DiagonalLine line;
  };
  const Case cases[] = {
      {".2:a", 2, 0, {false, -45, std::nullopt}},  {".3:a", 2, 0, {false, 45, std::nullopt}},
      {"0.:a", 1, 0, {false, -45, std::nullopt}},  {"1.:a", 1, 0, {false, 45, std::nullopt}},
      {".2:a", 2, 2, {true, 90, Vec2{3, -3}}},     {".3:a", 2, 1, {true, 0, Vec2{-2.5f, -1.5f}}},
      {"1.:a", 1, 1, {true, 180, Vec2{2.5f, 1.5f}}}, {"0.:a", 1, 1, {true, 0, std::nullopt}},
      {"0.:a", 1, 2, {true, -90, Vec2{-3, 3}}},     {".3:a", 2, 2, {true, 180, Vec2{3, 3}}},
  };
  for (const Case& c : cases) {
    auto b = BuildBoard({c.square}, c.sprite);
    const CellOutline o = BoardOutline(*b->ById(c.id));
    ASSERT_TRUE(o.diagonal) << c.square << " family " << c.sprite;
    EXPECT_EQ(*o.diagonal, c.line) << c.square << " family " << c.sprite;
  }
}

TEST(GroupOutlineTest, SharedSidesOfOneGroupStayOpen) {
  // Two squares side by side: one group across the first square and the left half of the second,
  // another group on the last half.
  auto b = BuildBoard({"02:aa 13:ab"});
  const CellOutline first0 = GroupOutline(*b->ById(1)), first2 = GroupOutline(*b->ById(2));
  const CellOutline second1 = GroupOutline(*b->ById(3)), second3 = GroupOutline(*b->ById(4));
  EXPECT_FALSE(first0.diagonal);  // the square's cut inside one group is not drawn
  EXPECT_FALSE(first2.diagonal);
  EXPECT_FALSE(first2.right);  // the straight side shared with the same group
  EXPECT_FALSE(second1.left);
  ASSERT_TRUE(second1.diagonal);  // the cut towards the other group is
  ASSERT_TRUE(second3.diagonal);
  EXPECT_TRUE(second3.right);
  EXPECT_TRUE(first0.left);
  EXPECT_TRUE(first0.top);
  // The board outline draws none of the inner lines.
  EXPECT_FALSE(BoardOutline(*b->ById(3)).diagonal);
}

TEST(TrayGridTest, CellSizesByGroupCount) {
  struct Case {
    int n, lines;
    Vec2 portrait, landscape;
  };
  const Case cases[] = {{4, 1, {155, 200}, {200, 155}}, {5, 2, {206, 100}, {100, 206}}, {3, 1, {206, 200}, {200, 206}},
                        {1, 1, {620, 200}, {200, 620}}, {8, 2, {155, 100}, {100, 155}}, {0, 1, {0, 200}, {200, 0}}};
  for (const Case& c : cases) {
    const TrayGrid g = ComputeTrayGrid(c.n);
    EXPECT_EQ(g.constraintCount, c.lines) << c.n;
    EXPECT_EQ(g.portraitCell, c.portrait) << c.n;
    EXPECT_EQ(g.landscapeCell, c.landscape) << c.n;
  }
}

TEST(PicturePlacementTest, OffsetScaleAndWhichHalfDraws) {
  Piece p;
  p.pieceId = 4;
  p.ColorGroup = "1";
  p.originalPosition = {100, -150};
  const PicturePlacement alone = ComputePicturePlacement(p, 4, 6, 100, 100, nullptr);
  EXPECT_EQ(alone.M, 400);
  EXPECT_FLOAT_EQ(alone.offset.x, 0.625f);
  EXPECT_FLOAT_EQ(alone.offset.y, 0.0f);
  EXPECT_FLOAT_EQ(alone.scale.x, 0.25f);
  EXPECT_FALSE(alone.drawnByPartner);
  Piece left = p;
  left.pieceId = 3;
  EXPECT_TRUE(ComputePicturePlacement(p, 4, 6, 100, 100, &left).drawnByPartner);
  left.ColorGroup = "2";
  EXPECT_FALSE(ComputePicturePlacement(p, 4, 6, 100, 100, &left).partnerInGroup);
  // A wide board: the picture's side is the width.
  EXPECT_EQ(ComputePicturePlacement(p, 2, 10, 100, 100, nullptr).M, 500);
}

}  // namespace
}  // namespace pel
