// Playing a level in the headless level window: open a small board, find a group's cells in the tray,
// on the drag layer and on the board, and move a group with a real finger (press, drag, release) so
// that its first cell lands on a chosen board cell. Built on LevelWindowWorld and the harness's Finger.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level_window_world.h"
#include "platform/ui/camera.h"
#include "support/ui_harness.h"

namespace pel::test {

class PlayWorld : public LevelWindowWorld {
 public:
  using LevelWindowWorld::LevelWindowWorld;

  // Opens level 1 of the given folder from the board notation of board_builder.h and waits until it
  // can be played.
  Gameplay* OpenBoard(const std::vector<std::string>& rows, int rotate = 0, int spriteNo = 0) {
    LevelFileContent c = BoardContent(rows, spriteNo);
    c.Rotate = rotate;
    const bool turning = rotate != 0;
    PersistentLevel(turning ? "RotateLevels" : "Levels", "1", WriteLevelFile(c));
    g = Open(1, turning ? GameModes::ExpertMode : GameModes::ClassicMode);
    EXPECT_NE(g, nullptr);
    if (g) EXPECT_TRUE(WaitReady(g));
    return g;
  }

  Camera Cam() const {
    Camera c = const_cast<UiSystem&>(ui).camera();
    c.screenWidth = engine.screenWidth();
    c.screenHeight = engine.screenHeight();
    return c;
  }
  Vec2 ScreenOf(const GameObject* o) const {
    const Vec3 s = Cam().WorldToScreen(o->position());
    return {s.x, s.y};
  }
  GameObject* Tray(int k) const { return g->groupHolderTransform->Find("Group_" + std::to_string(k)); }
  GameObject* Lying(int k) const { return g->GroupDragDrop->Find("Group_" + std::to_string(k)); }
  GameObject* BoardCell(int id) const { return g->BoardObjectOf(id); }
  Piece* Cell(int id) const {
    for (const auto& p : g->level->listOfPieces)
      if (p->pieceId == id) return p.get();
    return nullptr;
  }
  // The screen centre of the first cell of a group in the tray, or of its copy on the drag layer.
  Vec2 GrabPoint(int k, bool fromBoard = false) {
    ui.LayoutNow();
    GameObject* group = fromBoard ? Lying(k) : Tray(k);
    EXPECT_NE(group, nullptr) << "Group_" << k;
    GameObject* holder = group ? group->Find("Holder") : nullptr;
    if (!holder || holder->childCount() == 0) return {};
    // The centre of a cell that a press there reaches (a neighbouring group may cover some of them).
    for (const auto& cell : holder->children()) {
      const RectF r = ui.ScreenRect(*cell);
      const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
      GameObject* hit = ui.HitTest(at);
      if (hit && hit->parent() == holder) return at;
    }
    const RectF r = ui.ScreenRect(*holder->firstChild());
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // With `f` holding a group, moves the finger so the held group's cell `cellId` lies exactly on the
  // board cell `boardId`.
  void MoveHeldCellOnto(Finger& f, int cellId, int boardId, double seconds = 0.3) {
    GameObject* held = g->pickObjRectTrans.Get();
    ASSERT_NE(held, nullptr);
    GameObject* cell = held->Find("Holder/" + std::to_string(cellId));
    GameObject* board = BoardCell(boardId);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(board, nullptr);
    const Vec3 d = board->position() - cell->position();
    const float k = Cam().pixelsPerUnit();
    f.MoveTo(f.position() + Vec2{d.x * k, d.y * k}, seconds);
  }
  // Lifts group k (from the tray, or from the board), puts its cell `cellId` on board cell `boardId`
  // and releases; waits until the drop has settled (placed or back in the tray, input open).
  void DragGroup(int k, int cellId, int boardId, bool fromBoard = false) {
    Finger f(harness);
    f.Press(GrabPoint(k, fromBoard));
    f.MoveTo(f.position() + Vec2{0, 30}, 0.1);
    ASSERT_TRUE(g->GroupPicked) << "Group_" << k << " was not lifted";
    MoveHeldCellOnto(f, cellId, boardId);
    f.Release();
    Settle();
  }
  void Settle() {
    Handle<Gameplay> h = g;
    RunUntil([h] { return h.Get() && !h->GroupPicked && !h->pickObjRectTrans.Get() && InputController::canInput(); }, 5,
             "the drop to settle");
    Advance(0.6);
  }

  // Turns the lying group k with its handle by `degrees` about the group's centre with the finger on the handle.
  void TurnWithHandle(int k, float degrees) {
    PlayWorld& w = *this;
    GameObject* group = w.Lying(k);
    ASSERT_NE(group, nullptr);
    GameObject* knob = group->Find("Rorate/Rorate");
    ASSERT_NE(knob, nullptr);
    ASSERT_TRUE(knob->activeInHierarchy()) << "a group lying on the play area shows its handle";
    w.ui.LayoutNow();
    const RectF r = w.ui.ScreenRect(*knob);
    const Vec2 start{r.x + r.w / 2, r.y + r.h / 2};
    const Vec2 centre = w.ScreenOf(group->Find("Holder"));
    Finger f(w.harness);
    f.Press(start);
    ASSERT_TRUE(w.g->GroupPicked);
    ASSERT_TRUE(w.g->RotationApply);
    const float radius = std::hypot(start.x - centre.x, start.y - centre.y);
    const float a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
      const float a = a0 + degrees * 3.14159265f / 180 * i / steps;
      f.MoveTo({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, 1.0 / 60);
    }
    f.Release();
    w.Advance(0.3);
  }

  Gameplay* g = nullptr;
};

}  // namespace pel::test
