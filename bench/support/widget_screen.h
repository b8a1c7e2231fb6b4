// The benchmark screen shared by the UI and render benchmarks: 540 x 960, a scaled root canvas with a
// grid of 300 widgets (an image with a text label each), laid out and drawn once on construction.
#pragma once
#include <cstdlib>
#include <string>

#include "bench_canvas.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel::bench {

struct WidgetScreen {
  Engine engine;
  UiSystem ui{engine};

  // `panelAlpha` below 1 makes every panel translucent (the rasterizer then blends each one).
  explicit WidgetScreen(float panelAlpha = 1.0f) {
    GameObject* canvas = MakeBenchCanvas(engine, ui);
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
      w->AddComponent<Image>()->color = Color{0.2f, 0.4f, 0.8f, panelAlpha};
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

}  // namespace pel::bench
