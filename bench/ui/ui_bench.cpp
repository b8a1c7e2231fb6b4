// Layout pass and draw-list emission of a screen of 300 widgets, each an image with a text label, laid
// out by a grid inside a scaled root canvas (the budget is 0.5 ms for both together).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel {
namespace {

struct Screen {
  Engine engine;
  UiSystem ui{engine};
  Screen() {
    engine.SetScreenSize(540, 960);
    if (!ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok()) std::abort();
    GameObject* canvas = engine.CreateObject("UICanvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
    HitTester::AddTo(canvas);
    GameObject* grid = engine.CreateObject("Grid", canvas);
    RectTransform* grt = RectTransform::Ensure(grid);
    grt->SetAnchors({0, 0}, {1, 1});
    grt->SetSizeDelta({0, 0});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {120, 36};
    g->spacing = {4, 1};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 5;
    for (int i = 0; i < 300; ++i) {
      GameObject* w = engine.CreateObject("Item" + std::to_string(i), grid);
      RectTransform::Ensure(w);
      auto* img = w->AddComponent<Image>();
      img->color = Color{0.2f, 0.4f, 0.8f, 1.0f};
      GameObject* label = engine.CreateObject("Label", w);
      RectTransform* lrt = RectTransform::Ensure(label);
      lrt->SetAnchors({0, 0}, {1, 1});
      lrt->SetSizeDelta({0, 0});
      auto* t = label->AddComponent<Text>();
      t->text = "Level " + std::to_string(i + 1);
      t->fontSize = 20;
      t->alignment = TextAnchor::MiddleCenter;
    }
    ui.LayoutNow();
    ui.DrawNow();  // rasterises the glyphs once
  }
};

void BM_LayoutAndDraw300Widgets(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.ui.LayoutNow();
    s.ui.DrawNow();
    benchmark::DoNotOptimize(s.ui.drawList().vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(s.ui.drawList().indices.size() / 3);
}
BENCHMARK(BM_LayoutAndDraw300Widgets)->Unit(benchmark::kMicrosecond);

void BM_Layout300Widgets(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.ui.LayoutNow();
}
BENCHMARK(BM_Layout300Widgets)->Unit(benchmark::kMicrosecond);

void BM_Draw300Widgets(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.ui.DrawNow();
    benchmark::DoNotOptimize(s.ui.drawList().vertices.data());
  }
}
BENCHMARK(BM_Draw300Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
