// The level editor on its largest board (23 x 23 squares): one stamp covering the whole board (goal
// 0.5 ms), a save with the level check (goal 20 ms) and a load (goal 20 ms) of a fully painted board
// in 12 groups.
#include <benchmark/benchmark.h>

#include "editor/files/editor_level_file.h"
#include "editor/paint/board_click.h"
#include "support/temp_folder.h"

namespace pel::editor {
namespace {

EditorBoard Fresh23() {
  EditorBoard b;
  b.profile.row = kMaxRows;
  b.profile.column = 2 * kMaxSquares;
  OnGeneratrBoard(b);
  return b;
}

// Bands of two rows share a colour key (keys 0 .. 11 in turn), so every group is one connected band.
EditorBoard Painted23() {
  EditorBoard b = Fresh23();
  b.profile.Square = 1;
  ToggleTool(b, Tool::Square, true);
  for (int r = 0; r < kMaxRows; ++r) {
    for (int k = 0; k < kMaxSquares; ++k) {
      SelectColor(b, std::to_string((r / 2) % 12));
      const int s = r * b.profile.column + 2 * k + 1;
      if (b.Listed(s)) ClickAt(b, s);
    }
  }
  return b;
}

void BM_StampOnTheWholeBoard(benchmark::State& state) {
  EditorBoard b = Fresh23();
  b.profile.Square = kMaxSquares;
  ToggleTool(b, Tool::Square, true);
  for (auto _ : state) {
    ClickAt(b, 1);  // paints the whole board, the next one erases it
    benchmark::DoNotOptimize(b.listOfPieces.data());
  }
}
BENCHMARK(BM_StampOnTheWholeBoard)->Unit(benchmark::kMillisecond);

void BM_SquareUpDiamond(benchmark::State& state) {
  EditorBoard b = Fresh23();
  b.profile.Square = 6;
  ToggleTool(b, Tool::SquareUP, true);
  const int s = b.profile.column * 2 + 2 * 11 + 1;
  for (auto _ : state) {
    ClickAt(b, s);
    benchmark::DoNotOptimize(b.listOfPieces.data());
  }
}
BENCHMARK(BM_SquareUpDiamond)->Unit(benchmark::kMillisecond);

void BM_SaveWithCheck(benchmark::State& state) {
  test::TempFolder dir;
  EditorBoard b = Painted23();
  for (auto _ : state) {
    SaveOutcome s = OnSaveButtonPressed(b, "1", dir.path());
    if (!s.written) state.SkipWithError(b.message.c_str());
  }
}
BENCHMARK(BM_SaveWithCheck)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  test::TempFolder dir;
  EditorBoard b = Painted23();
  if (!OnSaveButtonPressed(b, "1", dir.path()).written) {
    state.SkipWithError(b.message.c_str());
    return;
  }
  for (auto _ : state) {
    EditorBoard x;
    LoadOutcome l = OnLoadButtonPressed(x, "1", dir.path());
    if (!l.loaded) state.SkipWithError(x.message.c_str());
    benchmark::DoNotOptimize(x.listOfPieces.data());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel::editor
