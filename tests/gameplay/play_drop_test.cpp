// Lifting, dragging and dropping groups in the real level window through real pointer events, with the
// engine's contacts: a group put on its own place, on another place where it fits, off the board and
// where it does not fit; lifting a placed group again; second fingers and releases nobody pressed.
#include <gtest/gtest.h>

#include "play_world.h"

namespace pel::test {
namespace {

// Two columns of squares: group a (cells 1, 2, 5, 6) on the left, group b (3, 4, 7, 8) on the right;
// both have the same shape, so each fits on the other's place.
const std::vector<std::string> kTwoColumns = {"02:aa 02:bb", "02:aa 02:bb"};

TEST(PlayDrop, GroupOnItsOwnPlaceIsPlacedAndSnapsOntoItsCells) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kTwoColumns);
  ASSERT_NE(g, nullptr);
  const auto hintsBefore = g->HintPowerList;
  Finger f(w.harness);
  f.Press(w.GrabPoint(0));
  f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
  ASSERT_TRUE(g->GroupPicked);
  GameObject* held = w.Lying(0);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(w.Tray(0)->Find("Holder")->activeSelf()) << "the tray slot looks empty while its group is held";
  w.MoveHeldCellOnto(f, 1, 1);
  w.Step();
  // The shadow lies exactly on the board cells, translucent and without the outline.
  GameObject* dummy = g->pickObjDummy.Get();
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->name(), "Group_0_Dummy");
  for (int id : {1, 2, 5, 6}) {
    GameObject* c = dummy->Find("Holder/" + std::to_string(id));
    ASSERT_NE(c, nullptr);
    const Vec3 d = c->position() - w.BoardCell(id)->position();
    EXPECT_NEAR(d.x, 0, 1e-3);
    EXPECT_NEAR(d.y, 0, 1e-3);
    Image* img = c->GetComponent<Image>();
    ASSERT_TRUE(img->material);
    EXPECT_FLOAT_EQ(img->material->GetFloat("_Alpha", 1), 0.35f);
    EXPECT_FLOAT_EQ(img->material->GetFloat("_OutlineWidth", 1), 0);
  }
  EXPECT_EQ(g->DictCollisionLastDone.size(), 4u);
  f.Release();
  w.Settle();
  for (int id : {1, 2, 5, 6}) {
    const Piece* p = w.Cell(id);
    EXPECT_EQ(p->setPieceId, id);
    EXPECT_TRUE(p->setDone);
    EXPECT_FALSE(w.BoardCell(id)->GetComponent<BoxCollider>()->enabled());
    const Vec3 d = held->Find("Holder/" + std::to_string(id))->position() - w.BoardCell(id)->position();
    EXPECT_NEAR(d.x, 0, 1e-3) << id;
    EXPECT_NEAR(d.y, 0, 1e-3) << id;
  }
  // Covered own cells hide under the group, except the board's last cell, which carries the outline.
  EXPECT_FALSE(w.BoardCell(1)->activeSelf());
  EXPECT_FALSE(w.BoardCell(5)->activeSelf());
  EXPECT_TRUE(w.BoardCell(8)->activeSelf());
  EXPECT_EQ(g->level->GroupAccuracyList[0], 1);
  EXPECT_EQ(std::count(g->HintPowerList.begin(), g->HintPowerList.end(), "Group_0"), 0);
  EXPECT_EQ(hintsBefore.size(), g->HintPowerList.size() + 1);
  EXPECT_EQ(w.Lying(0), held) << "the group stays on the drag layer over its cells";
  EXPECT_EQ(g->GroupDragDrop->Find("Group_0_Dummy"), nullptr);
}

TEST(PlayDrop, TheHeldGroupRidesATenthOfTheScreenAboveTheFingerAndLosesItsShadowPastSevenTenths) {
  for (const auto& [width, height] : {std::pair{540, 960}, std::pair{960, 540}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    PlayWorld w(width, height);
    Gameplay* g = w.OpenBoard(kTwoColumns);
    ASSERT_NE(g, nullptr);
    Finger f(w.harness);
    f.Press(w.GrabPoint(0));
    ASSERT_TRUE(g->GroupPicked);
    // 1.1 world units of a screen 10 units high, whatever its size in pixels.
    const Vec2 at = w.ScreenOf(w.Lying(0));
    EXPECT_NEAR(at.x, f.position().x, 0.01);
    EXPECT_NEAR(at.y - f.position().y, 1.1f * height / 10, 0.01);
    f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
    w.MoveHeldCellOnto(f, 1, 1);
    w.Step();
    ASSERT_NE(g->pickObjDummy.Get(), nullptr);
    ASSERT_TRUE(g->pickObjDummy->activeSelf());
    // Moving 0.7 units keeps the shadow; just past it the shadow and the records go.
    const float unit = height / 10.0f;
    const Vec3 shadow = g->colliderPos;
    const Vec3 held = w.Lying(0)->position();
    f.MoveTo(f.position() + Vec2{(shadow.x - held.x) * unit + 0.69f * unit, (shadow.y - held.y) * unit}, 1.0 / 60);
    EXPECT_TRUE(g->pickObjDummy->activeSelf());
    f.MoveTo(f.position() + Vec2{0.03f * unit, 0}, 1.0 / 60);
    EXPECT_FALSE(g->pickObjDummy->activeSelf());
    EXPECT_TRUE(g->DictCollisionLastDone.empty());
    f.Release();
    w.Settle();
  }
}

// The tray slot of group k shows its group again and nothing is held or left on the drag layer.
void ExpectBackInTray(PlayWorld& w, int k) {
  EXPECT_EQ(w.Lying(k), nullptr);
  EXPECT_TRUE(w.Tray(k)->Find("Holder")->activeSelf());
  EXPECT_FALSE(w.g->GroupPicked);
  EXPECT_EQ(w.g->GroupPickedPointerId, -1);
  EXPECT_TRUE(InputController::canInput());
  for (const auto& p : w.g->level->listOfPieces) {
    EXPECT_EQ(p->ColliderId, -1) << p->pieceId;
  }
}

TEST(PlayDrop, GroupOnAnotherPlaceWhereItFitsCoversThoseCellsWithoutCountingAsItsOwn) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kTwoColumns);
  ASSERT_NE(g, nullptr);
  w.DragGroup(0, 1, 3);  // one square to the right: id difference -2 for every cell
  for (int id : {3, 4, 7, 8}) {
    EXPECT_EQ(w.Cell(id)->setPieceId, id - 2);
    EXPECT_FALSE(w.Cell(id)->setDone);
    EXPECT_TRUE(w.BoardCell(id)->activeSelf()) << "a cell covered by another group stays shown";
    EXPECT_FALSE(w.BoardCell(id)->GetComponent<BoxCollider>()->enabled());
  }
  for (int id : {1, 2, 5, 6}) EXPECT_EQ(w.Cell(id)->setPieceId, -1);
  EXPECT_EQ(std::count(g->HintPowerList.begin(), g->HintPowerList.end(), "Group_0"), 1) << "still a hint candidate";
  // Group b's own place is taken: it finds no fit there and goes back.
  w.DragGroup(1, 3, 3);
  ExpectBackInTray(w, 1);
  for (int id : {3, 4, 7, 8}) EXPECT_EQ(w.Cell(id)->setPieceId, id - 2);
}

TEST(PlayDrop, GroupDroppedOffTheBoardGoesBackToItsSlot) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kTwoColumns);
  ASSERT_NE(g, nullptr);
  Finger f(w.harness);
  f.Press(w.GrabPoint(1));
  f.MoveTo({40, 900}, 0.3);  // the top left corner, far from any board cell
  EXPECT_TRUE(g->GroupPicked);
  EXPECT_EQ(g->pickObjDummy.Get(), nullptr) << "no fit, no shadow";
  f.Release();
  w.Settle();
  ExpectBackInTray(w, 1);
  EXPECT_FALSE(g->groupHolderBack->Find("Group_1")->activeSelf()) << "the slot back hides again";
  EXPECT_EQ(g->level->GroupAccuracyList[1], -1);
}

TEST(PlayDrop, LiftingAPlacedGroupFreesItsCellsAndAnotherDropCountsAsASecondTry) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kTwoColumns);
  ASSERT_NE(g, nullptr);
  w.DragGroup(0, 1, 1);
  ASSERT_EQ(g->level->GroupAccuracyList[0], 1);
  Finger f(w.harness);
  f.Press(w.GrabPoint(0, true));
  ASSERT_TRUE(g->GroupPicked);
  EXPECT_EQ(g->level->GroupAccuracyList[0], 0);
  for (int id : {1, 2, 5, 6}) {
    EXPECT_EQ(w.Cell(id)->setPieceId, -1);
    EXPECT_FALSE(w.Cell(id)->setDone);
    EXPECT_TRUE(w.BoardCell(id)->activeSelf());
    EXPECT_TRUE(w.BoardCell(id)->GetComponent<BoxCollider>()->enabled());
  }
  EXPECT_EQ(std::count(g->HintPowerList.begin(), g->HintPowerList.end(), "Group_0"), 1);
  f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
  w.MoveHeldCellOnto(f, 1, 1);
  f.Release();
  w.Settle();
  EXPECT_TRUE(w.Cell(1)->setDone);
  EXPECT_EQ(g->level->GroupAccuracyList[0], 0);
}

TEST(PlayDrop, ASecondFingerAndAReleaseWithoutAPressChangeNothing) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kTwoColumns);
  ASSERT_NE(g, nullptr);
  // A release nobody pressed for.
  PointerEventData stray;
  stray.pointerId = 7;
  g->OnPointerUp(stray);
  w.Step();
  EXPECT_FALSE(g->GroupPicked);
  EXPECT_EQ(g->GroupDragDrop->childCount(), 0u);
  Finger first(w.harness, 0);
  first.Press(w.GrabPoint(0));
  first.MoveTo(first.position() + Vec2{0, 30}, 0.1);
  ASSERT_TRUE(g->GroupPicked);
  Finger second(w.harness, 1);
  second.Press(w.GrabPoint(1));
  second.MoveTo(second.position() + Vec2{-60, 80}, 0.2);
  EXPECT_EQ(w.Lying(1), nullptr) << "the second finger lifts nothing";
  EXPECT_TRUE(w.Tray(1)->Find("Holder")->activeSelf());
  const Vec3 before = w.Lying(0)->position();
  second.Release();
  w.Advance(0.3);
  EXPECT_TRUE(g->GroupPicked) << "the second finger's release does not drop the first finger's group";
  EXPECT_EQ(g->GroupPickedPointerId, 0);
  EXPECT_EQ(w.Lying(0)->position(), before) << "the second finger's moves do not move it";
  w.MoveHeldCellOnto(first, 1, 1);
  first.Release();
  w.Settle();
  EXPECT_TRUE(w.Cell(1)->setDone);
}

TEST(PlayDrop, AGroupHeldWhenTheWindowClosesIsBackInItsSlot) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kTwoColumns);
  ASSERT_NE(g, nullptr);
  Finger f(w.harness);
  f.Press(w.GrabPoint(0));
  f.MoveTo(f.position() + Vec2{0, 40}, 0.1);
  ASSERT_TRUE(g->GroupPicked);
  g->gameObject()->SetActive(false);
  w.Step();
  EXPECT_EQ(w.Lying(0), nullptr);
  EXPECT_TRUE(w.Tray(0)->Find("Holder")->activeSelf());
  EXPECT_FALSE(g->GroupPicked);
  f.Release();
  w.Advance(0.5);
  EXPECT_TRUE(InputController::canInput());
  EXPECT_EQ(g->GroupDragDrop->childCount(), 0u);
  for (const auto& p : g->level->listOfPieces) EXPECT_EQ(p->setPieceId, -1);
}

TEST(PlayDrop, ReleasedByThePauseWithoutAFingerItIsPlacedLikeAFingerRelease) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard(kTwoColumns);
  ASSERT_NE(g, nullptr);
  Finger f(w.harness);
  f.Press(w.GrabPoint(0));
  f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
  w.MoveHeldCellOnto(f, 1, 1);
  w.Step();
  g->StartRoutine(g->OnPointerUpCalled(std::nullopt));
  w.Settle();
  EXPECT_TRUE(w.Cell(1)->setDone);
  f.Release();
  w.Advance(0.3);
  EXPECT_FALSE(g->GroupPicked);
}

}  // namespace
}  // namespace pel::test
