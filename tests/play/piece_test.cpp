// The cell record: its defaults and the link setters, which store a link and append it, empty or
// not, to the list of every link.
#include <gtest/gtest.h>

#include "play/piece.h"

namespace pel {
namespace {

TEST(Piece, Defaults) {
  const Piece p;
  EXPECT_TRUE(p.isVisible);
  EXPECT_EQ(p.VisibleNo, "");
  EXPECT_EQ(p.ColorGroup, "");
  EXPECT_EQ(p.spriteNo, 0);
  EXPECT_EQ(p.ColliderId, -1);
  EXPECT_EQ(p.setPieceId, -1);
  EXPECT_FALSE(p.isMetal);
  EXPECT_FALSE(p.setDone);
  EXPECT_EQ(p.originalPosition, (Vector2{0, 0}));
  EXPECT_TRUE(p._AllAdjacentBlocks.empty());
  EXPECT_EQ(p._UpAdjacentBlock, nullptr);
}

TEST(Piece, LinkSettersAppendInSettingOrder) {
  Piece p, a, b;
  p.initRightDownAdjacentBlock(&a);
  p.initLeftAdjacentBlock(nullptr);
  p.initUpAdjacentBlock(&b);
  p.initUpAdjacentBlock(&a);  // a second setting replaces the link and appends again
  EXPECT_EQ(p._RightDownAdjacentBlock, &a);
  EXPECT_EQ(p._LeftAdjacentBlock, nullptr);
  EXPECT_EQ(p._UpAdjacentBlock, &a);
  EXPECT_EQ(p._AllAdjacentBlocks, (std::vector<Piece*>{&a, nullptr, &b, &a}));
}

}  // namespace
}  // namespace pel
