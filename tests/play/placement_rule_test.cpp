// Placement rules: which group cell may lie on which board cell, the common id difference of a
// group's contacts, and whether a whole group fits at a shift.
#include <gtest/gtest.h>

#include "play/placement_rule.h"

namespace pel {
namespace {

std::unique_ptr<Piece> Cell(int id, const char* visibleNo, int sprite = 0) {
  auto p = std::make_unique<Piece>();
  p->pieceId = id;
  p->VisibleNo = visibleNo;
  p->spriteNo = sprite;
  p->isVisible = true;
  return p;
}

TEST(PlacementRule, SingleCellCases) {
  // Board: square 1/2 ("0"/"2"), square 3/4 with only its right half ("2"), square 5/6 in family 1.
  std::vector<std::unique_ptr<Piece>> board;
  board.push_back(Cell(1, "0"));
  board.push_back(Cell(2, "2"));
  board.push_back(Cell(4, "2"));
  board.push_back(Cell(5, "0", 1));
  board.push_back(Cell(6, "2", 1));
  // Group cells of the tray, carrying their own ids and triangles.
  std::vector<std::unique_ptr<Piece>> tray;
  tray.push_back(Cell(11, "1"));
  tray.push_back(Cell(12, "3"));
  tray.push_back(Cell(14, "2"));
  tray.push_back(Cell(16, "3"));
  tray.push_back(Cell(21, "0", 1));
  std::vector<std::unique_ptr<Piece>> all;
  for (auto& p : board) all.push_back(std::make_unique<Piece>(*p));
  for (auto& p : tray) all.push_back(std::make_unique<Piece>(*p));
  PieceIdIndex index(all);
  auto at = [&](int id) -> Piece& { return *index.Find(id); };

  struct Case {
    const char* what;
    int boardId;
    int groupId;
    int coverOfPartner;  // id of the group cell covering the board cell's partner, -1 free
    bool refused;
  };
  const Case cases[] = {
      {"both halves free: a 1 on a left half that says 0", 1, 11, -1, false},
      {"left half covered by a 1: a 3 completes the square", 2, 12, 11, false},
      {"left half covered by a 1: a 2 does not", 2, 14, 11, true},
      {"single right half 2 takes a 2", 4, 14, -1, false},
      {"single right half 2 refuses a 3", 4, 16, -1, true},
      {"another shape family is refused", 1, 21, -1, true},
      {"same family 1 on family 1", 5, 21, -1, false},
  };
  for (const Case& c : cases) {
    for (auto& p : all) p->setPieceId = -1;
    if (c.coverOfPartner != -1) {
      const int partner = at(c.groupId).pieceId % 2 != 0 ? c.boardId + 1 : c.boardId - 1;
      at(partner).setPieceId = c.coverOfPartner;
    }
    EXPECT_EQ(isPieceSetCheck(index, at(c.boardId), at(c.groupId)), c.refused) << c.what;
  }
}

TEST(PlacementRule, CommonIdDifference) {
  struct Case {
    std::vector<std::pair<int, int>> contacts;
    std::optional<int> diff;
  };
  const Case cases[] = {
      {{{7, 9}, {8, 10}, {17, 19}}, -2},
      {{{7, 9}, {8, 10}, {17, 21}}, std::nullopt},
      {{{5, 5}}, 0},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CommonIdDifference(c.contacts), c.diff);
}

TEST(PlacementRule, GroupFitsAtShift) {
  // A row of two squares: 1/2 ("0"/"2") and 3/4 ("1"/"3"), and a metal square 5/6.
  std::vector<std::unique_ptr<Piece>> board;
  board.push_back(Cell(1, "0"));
  board.push_back(Cell(2, "2"));
  board.push_back(Cell(3, "1"));
  board.push_back(Cell(4, "3"));
  board.push_back(Cell(5, "0"));
  board.push_back(Cell(6, "2"));
  board[4]->isMetal = true;
  board[5]->isMetal = true;
  PieceIdIndex index(board);
  std::vector<const Piece*> group{board[0].get(), board[1].get()};
  EXPECT_TRUE(GroupFitsAt(index, group, 0));
  EXPECT_TRUE(GroupFitsAt(index, group, -2));   // one square to the right: both halves free
  EXPECT_FALSE(GroupFitsAt(index, group, -1));  // left halves never go on right halves
  EXPECT_FALSE(GroupFitsAt(index, group, -4));  // metal takes no group
  EXPECT_FALSE(GroupFitsAt(index, group, 2));   // off the board
  board[2]->setPieceId = 3;                      // the left half of square 3/4 is covered
  EXPECT_FALSE(GroupFitsAt(index, group, -2));
  std::vector<const Piece*> right{board[3].get()};
  EXPECT_TRUE(GroupFitsAt(index, right, 0));     // a 3 completes the covering 1
  EXPECT_FALSE(GroupFitsAt(index, {}, 0));
}

}  // namespace
}  // namespace pel
