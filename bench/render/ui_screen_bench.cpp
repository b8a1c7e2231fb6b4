// Software rasterizing a frame the UI layer emits: 540 x 960, a scaled root canvas with a grid of 300 widgets
// (an image with a text label each), laid out and drawn once; the benchmark times the rasterizer only.
#include <benchmark/benchmark.h>

#include "../support/widget_screen.h"

#include "platform/render/rasterizer.h"

namespace pel {
namespace {

void BM_RasterizeUiScreen(benchmark::State& state) {
  bench::WidgetScreen s(0.9f);
  PixelImage target(540, 960);
  for (auto _ : state) {
    Rasterize(s.ui.drawList(), s.ui.textures(), target);
    benchmark::DoNotOptimize(target.pixels.data());
  }
  state.counters["triangles"] = static_cast<double>(s.ui.drawList().indices.size() / 3);
}
BENCHMARK(BM_RasterizeUiScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pel
