// The preview's outline decision on small boards read by the real level reader: a line where a group
// meets another group or the edge, none inside a group, the shared diagonal drawn once, curved cuts
// turned and placed, metal and hidden cells left out.
#include <gtest/gtest.h>

#include "board_builder.h"
#include "gameplay/powers/preview_outline.h"

namespace pel {
namespace {

std::string Lines(const PreviewCellLines& o) {
  std::string s;
  if (!o.glow) return "-";
  if (o.left) s += "L";
  if (o.right) s += "R";
  if (o.top) s += "T";
  if (o.bottom) s += "B";
  if (o.cross) s += "X";
  if (o.round) s += "O";
  return s.empty() ? "glow" : s;
}

struct Case {
  const char* name;
  std::vector<std::string> rows;
  int spriteNo;
  std::vector<std::string> expected;  // per cell in board order
};

class PreviewOutline : public ::testing::TestWithParam<Case> {};

TEST_P(PreviewOutline, ShowsTheLinesWhereGroupsMeet) {
  const Case& c = GetParam();
  auto board = test::BuildBoard(c.rows, c.spriteNo);
  std::vector<const Piece*> cells;
  for (const auto& p : board->gp.listOfPieces) cells.push_back(p.get());
  const auto out = DecidePreviewOutlines(cells);
  ASSERT_EQ(out.size(), c.expected.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_EQ(Lines(out[i]), c.expected[i]) << "cell " << cells[i]->pieceId;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PreviewOutline,
    ::testing::Values(
        // Two groups share the diagonal: the left half draws it, the right half does not draw it again.
        Case{"TwoGroupsOneSquare", {"02:ab"}, 0, {"LTX", "RB"}},
        // One group over the square: no diagonal.
        Case{"OneGroupOneSquare", {"02:aa"}, 0, {"LT", "RB"}},
        // One group over two squares: no line between them.
        Case{"OneGroupTwoSquares", {"02:aa 02:aa"}, 0, {"LT", "B", "T", "RB"}},
        // Curved cuts show the curved line instead of the diagonal.
        Case{"CurvedCut", {"02:ab"}, 2, {"LTO", "RBO"}},
        // Metal squares and hidden halves show nothing; beside them a group's edge is drawn.
        Case{"MetalAndHidden", {"02M: 0_:a"}, 0, {"-", "-", "LTX", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewOutlineTest, CurvedLinesAreTurnedAndPlacedByShapeAndTriangle) {
  auto board = test::BuildBoard({"02:ab", "13:ab"}, 2);
  std::vector<const Piece*> cells;
  for (const auto& p : board->gp.listOfPieces) cells.push_back(p.get());
  const auto out = DecidePreviewOutlines(cells);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(cells[i]->pieceId);
    ASSERT_TRUE(out[i].round);
    ASSERT_TRUE(out[i].roundPlaced);
    const std::string& v = cells[i]->VisibleNo;
    const float angle = v == "1" ? 0.0f : v == "2" ? 90.0f : v == "3" ? 180.0f : -90.0f;
    EXPECT_FLOAT_EQ(out[i].roundAngle, angle);
    EXPECT_FLOAT_EQ(std::abs(out[i].roundX), 3.0f);
  }
}

}  // namespace
}  // namespace pel
