// Layout drivers (layout_driver.h) run by the layout pass (parents first): the grid layout group, which places its live,
// active children in sibling order while it is enabled (disabled or removed, the children keep their
// places and sizes), and the content-size fitter, which sizes its rect to the preferred size of what it
// holds. Not responsible for when the pass runs (ui_system.h).
#pragma once

#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/vec.h"
#include "platform/render/text_layout.h"
#include "platform/ui/layout/layout_driver.h"
#include "platform/ui/rect_transform.h"

namespace pel {

class RectTransform;
class UiSystem;

struct Padding {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class GridLayoutGroup final : public ComponentT<GridLayoutGroup>, public LayoutDriver, public LayoutSizeSource {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Padding padding;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the children now (the layout pass calls this for enabled groups).
  void LayOut();
  // Columns * cell + spacing + padding, and rows likewise (what a fitter on the same object uses).
  Vec2 PreferredSize() const;

  int layoutPhase() const override { return kPlaceChildren; }
  void ApplyLayout(UiSystem& ui) override {
    (void)ui;
    LayOut();
  }
  float PreferredLayoutSize(UiSystem& ui, int axis) const override {
    (void)ui;
    const Vec2 p = PreferredSize();
    return axis == 0 ? p.x : p.y;
  }
  int layoutPriority() const override { return 1; }

 private:
  // What the last placing read; while it holds in a pass that marks nothing below (kLayoutBelowUnchanged),
  // placing again would write the same places, so it is skipped.
  struct Kept {
    bool valid = false;
    Rect2 rect;
    int padding[4] = {};
    Vec2 cellSize, spacing;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    int count = 0;  // children placed
    std::vector<std::pair<Handle<Component>, bool>> elements;  // the children's layout elements, ignoreLayout
  };
  bool KeptHolds(const RectTransform& self) const;
  Kept kept_;
};

class ContentSizeFitter final : public ComponentT<ContentSizeFitter>, public LayoutDriver {
 public:
  enum class Fit { Unconstrained, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;

  // Sizes the rect now to the object's preferred size (layout_driver.h): of its layout group, else its
  // graphics; a layout element on the object overrides both.
  void Apply(UiSystem& ui);

  int layoutPhase() const override { return kSizeSelf; }
  void ApplyLayout(UiSystem& ui) override { Apply(ui); }
};

}  // namespace pel
