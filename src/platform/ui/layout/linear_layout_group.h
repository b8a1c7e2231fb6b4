// The vertical and horizontal layout groups (children one after another along an axis, with padding,
// spacing, alignment, and optional control of the children's sizes from their preferred sizes) and the
// layout element (a preferred size stated for its object, or the object left out of its parent's
// layout). Both are layout drivers / size sources; the layout pass runs them. Not responsible for grids
// (layout_group.h).
#pragma once

#include "platform/engine/component.h"
#include "platform/render/text_layout.h"
#include "platform/ui/layout/layout_driver.h"
#include "platform/ui/layout/layout_group.h"

namespace pel {

// Shared by the vertical (axis 1) and horizontal (axis 0) groups. Children are anchored top-left.
// Along the axis each child takes its preferred size when the group controls that size (else its own),
// plus an equal share of the space left over when it is told to expand; across, a controlled child takes
// its preferred size (the whole inner size when expanding), capped by the inner size. The block of
// children is placed inside the padding by the child alignment.
class LinearLayoutGroup : public Component, public LayoutDriver, public LayoutSizeSource {
 public:
  Padding padding;
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  // 1 for vertical, 0 for horizontal.
  virtual int axis() const = 0;
  // Places the children now.
  void LayOut(UiSystem& ui);

  int layoutPhase() const override { return kPlaceChildren; }
  void ApplyLayout(UiSystem& ui) override { LayOut(ui); }
  // Padding plus the children's sizes (and spacing) along the axis; padding plus the largest across.
  float PreferredLayoutSize(UiSystem& ui, int sizeAxis) const override;
  int layoutPriority() const override { return 1; }

 protected:
  LinearLayoutGroup() = default;
  LinearLayoutGroup(const LinearLayoutGroup&) = default;

 private:
  bool controls(int a) const { return a == 0 ? childControlWidth : childControlHeight; }
  bool expands(int a) const { return a == 0 ? childForceExpandWidth : childForceExpandHeight; }
  // A child's size on an axis as the group counts it: preferred when controlled, else its rect's.
  float ChildSize(UiSystem& ui, const RectTransform& child, int a) const;
};

class VerticalLayoutGroup final : public ComponentT<VerticalLayoutGroup, LinearLayoutGroup> {
 public:
  int axis() const override { return 1; }
};

class HorizontalLayoutGroup final : public ComponentT<HorizontalLayoutGroup, LinearLayoutGroup> {
 public:
  int axis() const override { return 0; }
};

// States its object's preferred size for the groups and fitters that ask (negative: not stated), or
// leaves the object out of its parent's layout. The preferred sizes can be tweened.
class LayoutElement final : public ComponentT<LayoutElement>, public LayoutSizeSource {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;

  float PreferredLayoutSize(UiSystem& ui, int a) const override {
    (void)ui;
    return a == 0 ? preferredWidth : preferredHeight;
  }
  int layoutPriority() const override { return 2; }
};

}  // namespace pel
