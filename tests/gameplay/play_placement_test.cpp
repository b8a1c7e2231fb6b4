// The placement test of the level window on a loaded board: which contacts of a held cell are
// accepted (half, shape family, the square's other half), the whole-group rule of one common id
// difference, and a group partly off the board showing no shadow.
#include <gtest/gtest.h>

#include "play_world.h"

namespace pel::test {
namespace {

// Squares: 1 "0"/2 "2" (groups a, b); 3 "1"/4 "3" (c, d); only a right half 6 "2" (e); 7 "0"/8 "2" (f).
const std::vector<std::string> kSquares = {"02:ab 13:cd .2:ee 02:ff"};

TEST(PlayPlacement, AcceptsAContactOnlyWhereTheCellCanLie) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kSquares);
  ASSERT_NE(g, nullptr);
  struct Case {
    const char* what;
    int board, cell;
    int partnerCover;  // id of the cell covering the board cell's partner half, 0 = free
    int boardFamily;
    bool refused;
  };
  const Case cases[] = {
      {"both halves free: a \"1\" on a left half that says \"0\"", 1, 3, 0, 0, false},
      {"a \"3\" beside the \"1\" covering the left half", 2, 4, 3, 0, false},
      {"a \"2\" beside the \"1\" covering the left half", 2, 8, 3, 0, true},
      {"only the right half \"2\" on the board: a \"2\"", 6, 8, 0, 0, false},
      {"only the right half \"2\" on the board: a \"3\"", 6, 4, 0, 0, true},
      {"another shape family", 7, 1, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Piece* board = w.Cell(c.board);
    const int partner = (c.cell & 1) ? c.board + 1 : c.board - 1;
    if (Piece* n = w.Cell(partner)) n->setPieceId = c.partnerCover ? c.partnerCover : -1;
    const int family = board->spriteNo;
    board->spriteNo = c.boardFamily;
    g->DictCollisionTemp = {{std::to_string(c.cell), std::to_string(c.board)}};
    EXPECT_EQ(g->isPieceSetCheck(*board, std::to_string(c.cell)), c.refused);
    EXPECT_EQ(g->DictCollisionTemp.empty(), c.refused) << "a refused contact leaves no record";
    board->spriteNo = family;
    if (Piece* n = w.Cell(partner)) n->setPieceId = -1;
  }
}

TEST(PlayPlacement, AContactOfAHeldCellWithTheOtherHalfIsIgnored) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kSquares);
  ASSERT_NE(g, nullptr);
  Finger f(w.harness);
  f.Press(w.GrabPoint(2));  // group c: cell 3, a left half
  ASSERT_TRUE(g->GroupPicked);
  GameObject* cell = g->pickObjRectTrans->Find("Holder/3");
  ASSERT_NE(cell, nullptr);
  g->DictCollisionTemp.clear();
  g->OnCellContact(*cell, *w.BoardCell(2)->GetComponent<BoxCollider>());
  EXPECT_TRUE(g->DictCollisionTemp.empty()) << "a left half never goes on a right half";
  g->OnCellContact(*cell, *w.BoardCell(1)->GetComponent<BoxCollider>());
  ASSERT_EQ(g->DictCollisionTemp.size(), 1u);
  EXPECT_EQ(g->DictCollisionTemp[0].second, "1");
  f.Release();
  w.Settle();
}

TEST(PlayPlacement, AGroupFitsOnlyWhenEveryCellIsShiftedByTheSameAmount) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kSquares);
  ASSERT_NE(g, nullptr);
  GameObject* holder = w.engine.CreateObject("Holder");
  for (const char* id : {"7", "8", "17"}) holder->CreateChild(id);
  g->DictCollisionTemp = {{"7", "9"}, {"8", "10"}, {"17", "19"}};
  EXPECT_TRUE(g->isPlaceble(holder));
  EXPECT_EQ(g->diffNo, -2);
  g->DictCollisionTemp = {{"7", "9"}, {"8", "10"}, {"17", "21"}};
  EXPECT_FALSE(g->isPlaceble(holder));
}

TEST(PlayPlacement, AGroupWithACellOffTheBoardShowsNoShadowAndGoesBack) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard({"02:aa 02:bb", "02:aa 02:bb"});
  ASSERT_NE(g, nullptr);
  Finger f(w.harness);
  f.Press(w.GrabPoint(0));
  f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
  w.MoveHeldCellOnto(f, 1, 5);  // one square down: cells 5 and 6 lie below the board
  w.Advance(0.2);
  EXPECT_EQ(g->pickObjDummy.Get(), nullptr);
  EXPECT_LT(g->DictCollisionTemp.size(), 4u);
  f.Release();
  w.Settle();
  EXPECT_EQ(w.Lying(0), nullptr);
  for (int id : {1, 2, 5, 6}) EXPECT_EQ(w.Cell(id)->setPieceId, -1);
}

}  // namespace
}  // namespace pel::test
