// Layout pass and draw-list emission of a screen of 300 widgets, each an image with a text label, laid
// out by a grid inside a scaled root canvas (the budget is 0.5 ms for both together).
#include <benchmark/benchmark.h>

#include "../support/widget_screen.h"

namespace pel {
namespace {

void BM_LayoutAndDraw300Widgets(benchmark::State& state) {
  bench::WidgetScreen s;
  for (auto _ : state) {
    s.ui.LayoutNow();
    s.ui.DrawNow();
    benchmark::DoNotOptimize(s.ui.drawList().vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(s.ui.drawList().indices.size() / 3);
}
BENCHMARK(BM_LayoutAndDraw300Widgets)->Unit(benchmark::kMicrosecond);

void BM_Layout300Widgets(benchmark::State& state) {
  bench::WidgetScreen s;
  for (auto _ : state) s.ui.LayoutNow();
}
BENCHMARK(BM_Layout300Widgets)->Unit(benchmark::kMicrosecond);

void BM_Draw300Widgets(benchmark::State& state) {
  bench::WidgetScreen s;
  for (auto _ : state) {
    s.ui.DrawNow();
    benchmark::DoNotOptimize(s.ui.drawList().vertices.data());
  }
}
BENCHMARK(BM_Draw300Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
