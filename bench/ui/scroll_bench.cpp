// A scroll view over 1,600 list items of which only the rows in view exist: a pool of row objects is
// re-placed and re-labelled as the list scrolls (each row an image with a text label). One iteration is
// one whole engine frame with the finger dragging the list (routing, the view's motion, the recycling,
// layout and the draw list, clipped by the view's mask); the budget is 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/bench_canvas.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace pel {
namespace {

constexpr int kItems = 1600;
constexpr float kRowHeight = 60.0f;
constexpr float kViewHeight = 800.0f;

struct RecycledList {
  Engine engine;
  UiSystem ui{engine};
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  struct Row {
    RectTransform* rect;
    Text* label;
    int index = -1;
  };
  std::vector<Row> rows;

  RecycledList() {
    GameObject* canvas = bench::MakeBenchCanvas(engine, ui);
    GameObject* view = engine.CreateObject("Scroll View", canvas);
    RectTransform* vrt = RectTransform::Ensure(view);
    vrt->SetSizeDelta({500, kViewHeight});
    view->AddComponent<Image>()->color = Color{0.1f, 0.1f, 0.1f, 1};
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRectBase::MovementType::Clamped;
    GameObject* c = engine.CreateObject("Content", view);
    content = RectTransform::Ensure(c);
    content->SetPivot({0.5f, 1});
    content->SetPlacement({0, 1}, {1, 1}, {0, kItems * kRowHeight}, {0, 0, 0});
    scroll->content = Handle<RectTransform>(content);
    const int pooled = static_cast<int>(std::ceil(kViewHeight / kRowHeight)) + 2;
    for (int i = 0; i < pooled; ++i) {
      GameObject* r = engine.CreateObject("Row", c);
      RectTransform* rt = RectTransform::Ensure(r);
      rt->SetPivot({0.5f, 1});
      r->AddComponent<Image>()->color = Color{0.2f, 0.4f, 0.8f, 1};
      GameObject* l = engine.CreateObject("Label", r);
      RectTransform* lrt = RectTransform::Ensure(l);
      lrt->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0, 0});
      auto* t = l->AddComponent<Text>();
      t->fontSize = 24;
      t->alignment = TextAnchor::MiddleCenter;
      t->raycastTarget = false;
      rows.push_back({rt, t});
    }
    scroll->onValueChanged.AddListener([this](Vec2) { Recycle(); });
    Recycle();
    engine.Step(16667);
  }

  // Gives each pooled row the item at its place from the first one in view.
  void Recycle() {
    const int first = std::max(0, static_cast<int>(content->anchoredPosition().y / kRowHeight) - 1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const int index = first + static_cast<int>(k);
      Row& row = rows[k];
      if (index == row.index) continue;
      row.index = index;
      const bool inList = index < kItems;
      row.rect->gameObject()->SetActive(inList);
      if (!inList) continue;
      row.rect->SetPlacement({0, 1}, {1, 1}, {0, kRowHeight - 4}, {0, -index * kRowHeight, 0});
      row.label->SetText("Item " + std::to_string(index + 1));
    }
  }
};

void BM_ScrollRecycled1600ItemsOneFrame(benchmark::State& state) {
  RecycledList list;
  // The finger goes down on the list and drags it up 7 px a frame, turning back before either end.
  Vec2 finger{270, 300};
  std::vector<InputEvent> down{InputEvent::PointerDown(0, finger)};
  list.scroll->SetVerticalNormalizedPosition(0.5f);
  list.engine.Step(16667, down);
  const float startY = list.content->anchoredPosition().y;
  float dir = 1;
  for (auto _ : state) {
    finger.y += 7 * dir;
    if (finger.y > 900 || finger.y < 100) dir = -dir;
    const InputEvent move = InputEvent::PointerMove(0, finger);
    list.engine.Step(16667, std::span<const InputEvent>(&move, 1));
    benchmark::DoNotOptimize(list.ui.drawList().vertices.data());
  }
  state.counters["rows"] = static_cast<double>(list.rows.size());
  // How far the list is from where the drag began: the frames really scrolled it.
  state.counters["movedPx"] = std::fabs(list.content->anchoredPosition().y - startY);
}
BENCHMARK(BM_ScrollRecycled1600ItemsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel
