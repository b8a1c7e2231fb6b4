// Speed of the level window: opening the largest generated level (find, read, build the board and the
// tray, first frame drawn), a frame of the window at rest, a frame with the preview's outlines shown,
// drawing that frame with the software rasterizer at 540 x 960, a frame of dragging a group over the board (the move, the contacts, the
// placement test and the shadow), and the whole level solved by a finger putting each group on its
// place; the frame at rest and the solve also with the UI passes starting from scratch each frame; what
// presenting adds: the damage of a frame at rest and of a drag frame, and the software redraw of the latter.
// The world steps through the headless harness.
#include <benchmark/benchmark.h>

#include "../support/game_world.h"
#include "../support/largest_level.h"
#include "gameplay/window/gameplay.h"
#include "platform/base/numtext.h"
#include "platform/physics/physics_system.h"
#include "platform/render/damage.h"
#include "platform/render/rasterizer.h"
#include "shell/windows/input_controller.h"
#include "support/ui_harness.h"
#include "shell/windows/stack_manager.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// The main scene's shell with the profile and the real level window, the largest level as level 1 of
// the persistent folder.
struct World : bench::GameWorld {
  PhysicsSystem physics{engine};
  Gameplay* gameplay = nullptr;

  World() : GameWorld("pel_bench_level_window") {
    PutLevel(1, bench::LargestLevelText());
    store->SetInt("FisrttimeHelpDone", 2);  // past the first level's drag lesson: the level alone is measured
    AddProfileAndMenu(true);
    RegisterGameplayWindowTemplate();
    Step();
    UserProfile::SetCurrentLevel(1);
    gameplay = StackManager::instance->SpawnUIScreen("Gameplay", false, true)->GetComponent<Gameplay>();
    for (int i = 0; i < 600 && !(gameplay->levelReady && InputController::canInput()); ++i) Step();
  }
  void Step() { harness.Step(); }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_OpenLargestLevel(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    w.gameplay->ResetCurrentLevelData();
    w.Step();
    state.ResumeTiming();
    w.gameplay->LoadNextLevel();  // finds and reads the level, builds board and tray
    w.Step();                     // the first frame drawn
    benchmark::DoNotOptimize(w.ui.drawList().indices.size());
  }
  state.counters["cells"] = static_cast<double>(w.gameplay->parentTransform->childCount());
  // Leave the level running for the next benchmarks.
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
}
BENCHMARK(BM_OpenLargestLevel)->Unit(benchmark::kMillisecond);

void BM_FrameAtRest(benchmark::State& state) {
  World& w = TheWorld();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  for (auto _ : state) w.Step();
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

// The same frame with the UI passes starting from scratch (nothing kept between frames), for a
// comparison under the same machine load.
void BM_FrameAtRestFromScratch(benchmark::State& state) {
  World& w = TheWorld();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  w.ui.SetKeepWork(false);
  for (auto _ : state) w.Step();
  w.ui.SetKeepWork(true);
}
BENCHMARK(BM_FrameAtRestFromScratch)->Unit(benchmark::kMicrosecond);

// A frame while the preview power shows every group's outline above the groups (the outlines decided
// at the level's first preview; shown again whenever their time ran out).
void BM_FramePreviewLargestLevel(benchmark::State& state) {
  World& w = TheWorld();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  for (auto _ : state) {
    if (!w.gameplay->PreviewPowerUseThisLevel) {
      state.PauseTiming();
      w.gameplay->OnShowPreview();
      w.gameplay->PreviewPowerUseThisLevel = true;
      state.ResumeTiming();
    }
    w.Step();
  }
  state.counters["outlined_cells"] = static_cast<double>(w.gameplay->previewGlows.size());
}
BENCHMARK(BM_FramePreviewLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_RasterizeFrame540x960(benchmark::State& state) {
  World& w = TheWorld();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  w.Step();
  PixelImage target;
  ComposedFills fills;  // kept from frame to frame, as a presenter keeps them
  for (auto _ : state) {
    Rasterize(w.ui.drawList(), w.ui.textures(), target, fills);
    benchmark::DoNotOptimize(target.pixels.data());
  }
}
BENCHMARK(BM_RasterizeFrame540x960)->Unit(benchmark::kMillisecond);

Vec2 ScreenCentre(World& w, const GameObject* o) {
  const RectF r = w.ui.ScreenRect(*o);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// The finger move that puts the held group's cell `cellId` on the board cell `boardId`.
Vec2 MoveOnto(World& w, int cellId, int boardId) {
  GameObject* held = w.gameplay->pickObjRectTrans.Get();
  GameObject* cell = held ? held->Find("Holder/" + std::to_string(cellId)) : nullptr;
  GameObject* board = w.gameplay->BoardObjectOf(boardId);
  if (!cell || !board) return {};
  Camera cam = w.ui.camera();
  cam.screenWidth = w.engine.screenWidth();
  cam.screenHeight = w.engine.screenHeight();
  const Vec3 d = board->position() - cell->position();
  return {d.x * cam.pixelsPerUnit(), d.y * cam.pixelsPerUnit()};
}

int FirstCellOf(GameObject* group) { return ParseInt32(group->Find("Holder")->firstChild()->name()).value_or(0); }

void SettleDrop(World& w) {
  Gameplay* g = w.gameplay;
  for (int i = 0; i < 300 && (g->GroupPicked || g->pickObjRectTrans.Get() || !InputController::canInput()); ++i) w.Step();
}

// One frame of a held group moving over the board: the finger moves, the group follows, its cells'
// contacts are found and tested, and the shadow follows the fits.
void BM_DragFrameLargestLevel(benchmark::State& state) {
  World& w = TheWorld();
  w.gameplay->ResetCurrentLevelData();  // every group in the tray
  w.gameplay->LoadNextLevel();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  GameObject* group = w.gameplay->groupHolderTransformList.back().Get();
  test::Finger f(w.harness);
  w.ui.LayoutNow();
  f.Press(ScreenCentre(w, group->Find("Holder")->firstChild()));
  f.MoveTo(f.position() + Vec2{0, 30}, 2.0 / 60);
  const int first = FirstCellOf(group);
  f.MoveTo(f.position() + MoveOnto(w, first, first), 4.0 / 60);
  const Vec2 home = f.position();
  // Back and forth between the group's place and the spots one square left and right of it (where it
  // may fit too), eight frames a square.
  GameObject* beside = w.gameplay->BoardObjectOf(first + 2);
  if (!beside) beside = w.gameplay->BoardObjectOf(first - 2);
  const Vec2 square = beside ? ScreenCentre(w, beside) - ScreenCentre(w, w.gameplay->BoardObjectOf(first)) : Vec2{60, 0};
  int i = 0;
  std::int64_t shadows = 0;
  for (auto _ : state) {
    const int phase = i++ % 32;
    const float t = (phase < 8 ? phase : phase < 24 ? 16 - phase : phase - 32) / 8.0f;
    f.MoveTo(home + square * t, 1.0 / 60);
    shadows += w.gameplay->pickObjDummy.Get() && w.gameplay->pickObjDummy->activeSelf() ? 1 : 0;
  }
  state.counters["shadow_frames"] = static_cast<double>(shadows) / static_cast<double>(std::max(1, i));
  state.counters["cells"] = static_cast<double>(w.gameplay->pickObjRectTrans->Find("Holder")->childCount());
  f.MoveTo(home, 1.0 / 60);
  f.Release();
  SettleDrop(w);
}
BENCHMARK(BM_DragFrameLargestLevel)->Unit(benchmark::kMicrosecond);

// What presenting a frame costs beside the engine's frame: the damage of a frame at rest (the list equal to
// the last) and of a drag frame (the held group moved by a finger), and the software redraw of a drag
// frame's damage at 540 x 960 against the whole frame's.
void BM_DamageOfAFrameAtRest(benchmark::State& state) {
  World& w = TheWorld();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  DamageTracker tracker;
  (void)tracker.Update(w.ui.drawList(), w.ui.textures());
  for (auto _ : state) benchmark::DoNotOptimize(tracker.Update(w.ui.drawList(), w.ui.textures()).None());
}
BENCHMARK(BM_DamageOfAFrameAtRest)->Unit(benchmark::kMicrosecond);

// Two lists of a drag a frame apart, presented in turn: the damage found, and with `redraw` the damaged
// rectangles redrawn in software into the kept frame (or, with `whole`, the whole frame drawn).
void DragPresent(benchmark::State& state, bool redraw, bool whole) {
  World& w = TheWorld();
  w.gameplay->ResetCurrentLevelData();
  w.gameplay->LoadNextLevel();
  for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
  GameObject* group = w.gameplay->groupHolderTransformList.back().Get();
  test::Finger f(w.harness);
  w.ui.LayoutNow();
  f.Press(ScreenCentre(w, group->Find("Holder")->firstChild()));
  f.MoveTo(f.position() + Vec2{0, 200}, 12.0 / 60);
  const DrawList a = w.ui.drawList();
  f.MoveTo(f.position() + Vec2{6, 4}, 1.0 / 60);
  const DrawList b = w.ui.drawList();
  DamageTracker tracker;
  PixelImage target;
  ComposedFills fills;
  Rasterize(a, w.ui.textures(), target, fills);
  (void)tracker.Update(a, w.ui.textures());
  std::int64_t pixels = 0, frames = 0;
  for (auto _ : state) {
    const DrawList& list = (frames++ % 2) ? a : b;
    const Damage d = tracker.Update(list, w.ui.textures());
    pixels += d.Pixels(list.width, list.height);
    if (whole)
      Rasterize(list, w.ui.textures(), target, fills);
    else if (redraw)
      RasterizeRegions(list, w.ui.textures(), target, fills, d.rects);
    benchmark::DoNotOptimize(target.pixels.data());
  }
  state.counters["damaged_pixels"] = static_cast<double>(pixels) / static_cast<double>(std::max<std::int64_t>(1, frames));
  f.Release();
  SettleDrop(w);
}
void BM_DamageOfADragFrame(benchmark::State& state) { DragPresent(state, false, false); }
BENCHMARK(BM_DamageOfADragFrame)->Unit(benchmark::kMicrosecond);
void BM_SoftwareRedrawOfADragFramesDamage(benchmark::State& state) { DragPresent(state, true, false); }
BENCHMARK(BM_SoftwareRedrawOfADragFramesDamage)->Unit(benchmark::kMicrosecond);
void BM_SoftwareWholeDragFrame(benchmark::State& state) { DragPresent(state, false, true); }
BENCHMARK(BM_SoftwareWholeDragFrame)->Unit(benchmark::kMicrosecond);

// The whole largest level solved in the harness by a finger: each group lifted, moved onto its own
// place and released, the drop settled before the next press (the input gate's 0.2 s included).
void SolveLargestLevelByFinger(benchmark::State& state, bool keepWork, bool drawScreen = true) {
  World& w = TheWorld();
  w.ui.SetKeepWork(keepWork);
  w.ui.SetDrawScreen(drawScreen);
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.gameplay->ResetCurrentLevelData();
    w.gameplay->LoadNextLevel();
    for (int i = 0; i < 600 && !(w.gameplay->levelReady && InputController::canInput()); ++i) w.Step();
    const std::int64_t start = w.harness.frame();
    state.ResumeTiming();
    for (const Handle<GameObject>& h : std::vector<Handle<GameObject>>(w.gameplay->groupHolderTransformList)) {
      GameObject* group = h.Get();
      if (!group) continue;
      test::Finger f(w.harness);
      f.Press(ScreenCentre(w, group->Find("Holder")->firstChild()));
      f.MoveTo(f.position() + Vec2{0, 30}, 1.0 / 60);
      const int first = FirstCellOf(group);
      f.MoveTo(f.position() + MoveOnto(w, first, first), 2.0 / 60);
      f.Release();
      SettleDrop(w);
    }
    frames += w.harness.frame() - start;
    state.PauseTiming();
    int covered = 0, cells = 0;
    for (const auto& p : w.gameplay->level->listOfPieces)
      if (p->isVisible && !p->VisibleNo.empty() && !p->isMetal) {
        ++cells;
        covered += p->setDone ? 1 : 0;
      }
    if (covered != cells) state.SkipWithError("the level was not solved");
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  w.ui.SetKeepWork(true);
  w.ui.SetDrawScreen(true);
}

void BM_SolveLargestLevelByFinger(benchmark::State& state) { SolveLargestLevelByFinger(state, true); }
BENCHMARK(BM_SolveLargestLevelByFinger)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same with the UI passes starting from scratch every frame (a comparison under the same load).
void BM_SolveLargestLevelByFingerFromScratch(benchmark::State& state) { SolveLargestLevelByFinger(state, false); }
BENCHMARK(BM_SolveLargestLevelByFingerFromScratch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same in a harness that presents nothing: the screen's draw list is not built (off-screen cameras
// still draw), so this is the play itself: input, hit tests, play code, animation, contacts and layout.
void BM_SolveLargestLevelByFingerNoScreen(benchmark::State& state) { SolveLargestLevelByFinger(state, true, false); }
BENCHMARK(BM_SolveLargestLevelByFingerNoScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace pel
