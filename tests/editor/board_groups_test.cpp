// Group numbering, extents with the 136 x 120 cell pad, metal, and the block priorities capped at 100.
#include <gtest/gtest.h>

#include "editor/board/board_groups.h"
#include "editor_test_grid.h"

namespace pel::editor {
namespace {

void Show(EditorBoard& b, int r, int c, const char* key, const char* code = nullptr) {
  Piece& p = b.At(r, c)->piece;
  p.isVisible = true;
  p.VisibleNo = code ? code : (c % 2 == 0 ? "0" : "2");
  p.ColorGroup = key;
}

TEST(BoardGroups, NumberedByFirstVisibleMemberInIdOrder) {
  EditorBoard b = test::FreshBoard(3, 3);
  Show(b, 0, 4, "3");
  Show(b, 0, 1, "1");
  Show(b, 0, 0, "9");
  b.At(0, 0)->piece.isMetal = true;  // metal never counts
  b.At(0, 2)->piece.ColorGroup = "5"; // hidden: never counts
  OnGroupGenerate(b);
  EXPECT_EQ(b.totalNoOfGroup, (std::vector<std::string>{"1", "3"}));
  // Metal key without the flag is a group of key "20" until the save normalises it.
  Show(b, 2, 0, kMetalGroupKey);
  OnGroupGenerate(b);
  EXPECT_EQ(b.totalNoOfGroup.back(), "20");
  // The save's normalisation makes the "20" half metal and the flagged "9" half an ordinary one.
  NormaliseMetal(b);
  OnGroupGenerate(b);
  EXPECT_EQ(b.totalNoOfGroup, (std::vector<std::string>{"9", "1", "3"}));
  EXPECT_FALSE(b.At(0, 0)->piece.isMetal);
  EXPECT_TRUE(b.At(2, 0)->piece.isMetal);
}

TEST(BoardGroups, ExtentsTable) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> squares;  // (row, square) on a 3 x 2 board
    Vector2 size;
    std::vector<Vector2> inGroup;  // per square
  } cases[] = {
      {"one square", {{0, 1}}, {136, 120}, {{0, 0}}},
      {"two side by side", {{1, 0}, {1, 1}}, {236, 120}, {{-50, 0}, {50, 0}}},
      {"an L", {{0, 0}, {1, 0}, {1, 1}}, {236, 220}, {{-50, 50}, {-50, -50}, {50, -50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorBoard b = test::FreshBoard(3, 2);
    for (auto [r, k] : c.squares) {
      Show(b, r, 2 * k, "0");
      Show(b, r, 2 * k + 1, "0");
    }
    b.At(0, 0)->piece.inGroupPosition = {7, 7};  // a hidden half keeps what it had
    OnGroupGenerate(b);
    for (std::size_t i = 0; i < c.squares.size(); ++i) {
      for (int half : {0, 1}) {
        const Piece& p = b.At(c.squares[i].first, 2 * c.squares[i].second + half)->piece;
        EXPECT_EQ(p.groupSize, c.size);
        EXPECT_EQ(p.inGroupPosition, c.inGroup[i]);
      }
    }
    if (!b.At(0, 0)->piece.isVisible) {
      EXPECT_EQ(b.At(0, 0)->piece.inGroupPosition, (Vector2{7, 7}));
    }
  }
}

TEST(BoardGroups, PrioritiesAreCappedAtOneHundred) {
  EditorBoard b;
  struct Step {
    const char* field;
    const char* text;
    const char* shown;
    int total;
    const char* message;  // nullptr: unchanged
  } steps[] = {
      {"Block_1", "60", "60", 60, "Total 60% of 1 block"},
      {"Block_2", "50", "40", 100, "Total 100% of 2 blocks"},
      {"Block_3", "30", "", 100, nullptr},
      {"Block_1", "", "", 40, nullptr},
      {"Block_1", "10", "10", 50, "Total 50% of 2 blocks"},
      {"Block_2", "-5", "40", 50, nullptr},  // refused
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.field) + "=" + s.text);
    const std::string before = b.message;
    EXPECT_EQ(OnBlockPrioriyEntered(b, s.field, s.text), s.shown);
    EXPECT_EQ(b.totalPercentage, s.total);
    EXPECT_EQ(b.message, s.message ? s.message : before);
  }
  EXPECT_EQ(b.priorityBlocks, (std::vector<BlockPriority>{{2, 40}, {1, 10}}));
  EXPECT_EQ(PriorityTotalText(b), "Total 50% of 2 blocks");
}

}  // namespace
}  // namespace pel::editor
