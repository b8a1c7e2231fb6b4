// Turning levels: snapping a turn to the level's allowed angles, the free play area where a dropped
// group may stay, and a group turned with its handle through real pointer events and then put on its
// own place.
#include <cmath>

#include <gtest/gtest.h>

#include "gameplay/handling/play_rules.h"
#include "play_world.h"

namespace pel::test {
namespace {

TEST(PlayTurn, ATurnSnapsToTheNearestAllowedAngleTiesGoingToTheLaterOne) {
  const std::vector<int> by90{0, 90, 180, 270, 360};
  const std::vector<int> by45{0, 45, 90, 135, 180, 225, 270, 315, 360};
  struct Case {
    const std::vector<int>* angles;
    float z, snapped;
  };
  const Case cases[] = {{&by90, 44, 0},    {&by90, 45, 90},   {&by90, 316, 360}, {&by90, -270, 90},
                        {&by90, 405, 90},  {&by45, 22, 0},    {&by45, 22.5f, 45}, {&by45, 200, 180},
                        {&by45, 359, 360}, {&by45, -10, 360}};
  for (const Case& c : cases) EXPECT_EQ(SnapToAllowedAngle(*c.angles, c.z), c.snapped) << "z " << c.z;
}

TEST(PlayTurn, TheFingerAngleAtAPressStraightRightOfTheCentreIs180) {
  EXPECT_FLOAT_EQ(FingerAngle({0, 0}, {1, 0}), 180);
  // Moving the finger straight above the centre: -90 - 180 = -270, a quarter turn (the same as 90).
  EXPECT_FLOAT_EQ(FingerAngle({0, 0}, {0, 1}) - 180, -270);
}

TEST(PlayTurn, ADroppedGroupStaysOnlyOutsideTheControlsArea) {
  const PlayAreaBounds b{{0, -3}, {2, 4}, {-2, 0}, {6, -2}};
  struct Case {
    bool portrait;
    Vec2 at;
    bool back;
  };
  const Case cases[] = {
      {true, {0, 0}, false},      {true, {0, -1.8f}, true},  {true, {0, -1.6f}, false}, {true, {0, 3.7f}, true},
      {true, {1.7f, 0}, true},    {true, {-1.7f, 0}, true},  {false, {3, 0}, false},    {false, {2.4f, 0}, true},
      {false, {3, 3.2f}, true},   {false, {5.3f, 0}, true},  {false, {3, -1.3f}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MustReturnToTray(c.portrait, c.at, b), c.back) << (c.portrait ? "portrait " : "landscape ") << c.at.x << "," << c.at.y;
}

void TurnAndPlace(int rotate, float turn) {
  PlayWorld w;
  Gameplay* g = w.OpenBoard({"02:aa 02:bb", "02:aa 02:bb"}, rotate);
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->level->isRotateMode, 0);
  EXPECT_FLOAT_EQ(g->level->offsetyPos, 0.7f);
  // Group a starts turned to 180 degrees: it cannot fit its own place until turned back.
  GameObject* trayHolder = w.Tray(0)->Find("Holder");
  EXPECT_FLOAT_EQ(trayHolder->localRotationZ(), 180);
  // Dropped over the board unplaced, it stays there with its handle.
  {
    Finger f(w.harness);
    f.Press(w.GrabPoint(0));
    f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
    w.MoveHeldCellOnto(f, 1, 1);
    f.Release();
    w.Advance(0.8);
  }
  ASSERT_NE(w.Lying(0), nullptr) << "an unplaced group on the free play area stays where it was dropped";
  EXPECT_EQ(w.Cell(1)->setPieceId, -1);
  EXPECT_FALSE(g->GroupPicked);
  w.TurnWithHandle(0, turn);
  const float angle = w.Lying(0)->Find("Holder")->localRotationZ();
  EXPECT_TRUE(std::find(g->level->RotateAngles.begin(), g->level->RotateAngles.end(), static_cast<int>(angle)) !=
              g->level->RotateAngles.end())
      << angle;
  EXPECT_FLOAT_EQ(std::fmod(angle, 360.0f), 0.0f) << "half a turn from 180 comes back to the level's angle";
  // Now it fits its own place.
  w.DragGroup(0, 1, 1, true);
  for (int id : {1, 2, 5, 6}) {
    EXPECT_TRUE(w.Cell(id)->setDone) << id;
    EXPECT_EQ(w.Cell(id)->setPieceId, id);
  }
  EXPECT_FALSE(w.Lying(0)->Find("Rorate")->activeSelf()) << "a placed group shows no handle";
  // Lifting it again frees its board cells as in other levels, so it can be put down again.
  {
    Finger f(w.harness);
    f.Press(w.GrabPoint(0, true));
    ASSERT_TRUE(g->GroupPicked);
    for (int id : {1, 2, 5, 6}) {
      EXPECT_EQ(w.Cell(id)->setPieceId, -1);
      EXPECT_TRUE(w.BoardCell(id)->activeSelf());
      EXPECT_TRUE(w.BoardCell(id)->GetComponent<BoxCollider>()->enabled());
    }
    f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
    w.MoveHeldCellOnto(f, 1, 1);
    f.Release();
    w.Settle();
  }
  EXPECT_TRUE(w.Cell(1)->setDone);
}

TEST(PlayTurn, InALevelTurningBy90AGroupTurnedBackWithItsHandleFitsItsPlace) { TurnAndPlace(90, 175); }
TEST(PlayTurn, InALevelTurningBy45AGroupTurnedBackWithItsHandleFitsItsPlace) { TurnAndPlace(45, -170); }

}  // namespace
}  // namespace pel::test
