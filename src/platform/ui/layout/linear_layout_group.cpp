// Vertical and horizontal placement, preferred sizes of groups, and the shared preferred-size and
// layout-children questions of layout_driver.h.
#include "platform/ui/layout/linear_layout_group.h"

#include <cstdint>
#include <typeinfo>

#include <algorithm>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace pel {

namespace {

// 0 for left/upper, 0.5 for centre/middle, 1 for right/lower, along `a` (0 = x, 1 = y).
float AlignOn(TextAnchor t, int a) {
  // The enum value counts along rows of three, so value 5 (second row, last column) gives 5 % 3 =
  // 2, or 1.0 on x, and 5 / 3 = 1, or 0.5 on y.
  const int i = static_cast<int>(t);  // UpperLeft .. LowerRight, row by row
  return a == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

}  // namespace

// The highest-priority answer wins and the larger one wins a tie: a layout element (2) beats a
// group (1), which beats a graphic (0). An element stating 50 therefore holds even when the
// graphic beside it wants 80.
float PreferredSizeOf(UiSystem& ui, const GameObject& object, int axis) {
  int bestPriority = -1;
  float best = -1.0f;
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    const Component* c = object.GetComponentAt(i);
    if (!c || !c->alive() || !c->enabled()) continue;
    int priority = -1;
    float v = -1.0f;
    // This is tested before the graphic case, so a component that is both answers as a size
    // source, with its own priority.
    if (const auto* s = dynamic_cast<const LayoutSizeSource*>(c)) {
      priority = s->layoutPriority();
      v = s->PreferredLayoutSize(ui, axis);
    } else if (const auto* g = dynamic_cast<const Graphic*>(c)) {
      priority = 0;
      const Vec2 p = g->PreferredSize(ui);
      v = axis == 0 ? p.x : p.y;
    }
    // Skipping must come before the priority test. An element that states only a width returns -1
    // for the height, and a group or graphic on the same object can still supply it.
    if (v < 0) continue;
    if (priority > bestPriority || (priority == bestPriority && v > best)) {
      bestPriority = priority;
      best = v;
    }
  }
  // With no answer the size is 0, so a controlled child holding no group, graphic or stated size
  // collapses on that axis unless it is expanded.
  return best < 0 ? 0.0f : best;
}

namespace {

// Whether a component is a layout element, told by its type once (groups ask for every child each pass,
// and a type test per component costs more than the placing).
bool IsLayoutElement(const Component* c) {
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  static Slot recent[64];
  const std::type_info* t = &typeid(*c);
  // The type's address picks one of 64 slots; the shift drops low bits that tend to be equal
  // between addresses.
  Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(t) >> 4) & 63];
  // The whole pointer is compared, so two types sharing a slot evict each other and are tested
  // again, but never read each other's answer.
  if (slot.type != t) slot = {t, dynamic_cast<const LayoutElement*>(c) != nullptr};
  return slot.is;
}

const LayoutElement* LayoutElementOf(const GameObject& object) {
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    const Component* c = object.GetComponentAt(i);
    // The first live element is returned even when disabled; the caller tests enabled().
    if (c && c->alive() && IsLayoutElement(c)) return static_cast<const LayoutElement*>(c);
  }
  return nullptr;
}

}  // namespace

std::vector<RectTransform*> LayoutChildren(const GameObject& object) {
  std::vector<RectTransform*> out;
  out.reserve(object.childCount());
  for (const auto& c : object.children()) {
    if (!c->activeSelf() || !c->alive()) continue;
    RectTransform* rt = RectTransform::Of(c.get());
    if (!rt) continue;
    // A disabled element cannot take its child out of the layout.
    if (const LayoutElement* e = LayoutElementOf(*c); e && e->enabled() && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

float LinearLayoutGroup::ChildSize(UiSystem& ui, const RectTransform& child, int a) const {
  // Asking a child that is itself a layout group leads back into PreferredLayoutSize, so nested
  // groups are measured from the inside out.
  if (controls(a)) return PreferredSizeOf(ui, *child.gameObject(), a);
  const Rect2 r = child.rect();
  return a == 0 ? r.width : r.height;
}

float LinearLayoutGroup::PreferredLayoutSize(UiSystem& ui, int a) const {
  const std::vector<RectTransform*> kids = LayoutChildren(*gameObject());
  const float pad = a == 0 ? static_cast<float>(padding.horizontal()) : static_cast<float>(padding.vertical());
  float total = 0.0f;
  for (const RectTransform* k : kids) {
    const float s = ChildSize(ui, *k, a);
    // Sizes add up along the axis, while across it the largest counts. A vertical group with
    // heights 30 and 50, spacing 10 and padding 5 + 5 prefers 30 + 50 + 10 + 10 = 100.
    total = a == axis() ? total + s : std::max(total, s);
  }
  // The size() > 1 test also keeps the unsigned size() - 1 from wrapping when there are no
  // children.
  if (a == axis() && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
  return pad + total;
}

void LinearLayoutGroup::LayOut(UiSystem& ui) {
  RectTransform* self = RectTransform::Of(gameObject());
  if (!self) return;
  const std::vector<RectTransform*> kids = LayoutChildren(*gameObject());
  // Besides saving work, this protects the unsigned size() - 1 below and the division by the child
  // count.
  if (kids.empty()) return;
  const int along = axis(), across = 1 - along;
  const Rect2 r = self->rect();
  const Vec2 inner{r.width - padding.horizontal(), r.height - padding.vertical()};
  const float innerAlong = along == 0 ? inner.x : inner.y;
  const float innerAcross = across == 0 ? inner.x : inner.y;
  const float startAlong = along == 0 ? padding.left : padding.top;
  const float startAcross = across == 0 ? padding.left : padding.top;

  // All sizes are measured before any child is placed, because the shares and the starting offset
  // depend on the total.
  std::vector<float> sizeAlong(kids.size()), sizeAcross(kids.size());
  float total = spacing * static_cast<float>(kids.size() - 1);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    sizeAlong[i] = ChildSize(ui, *kids[i], along);
    total += sizeAlong[i];
    if (controls(across)) {
      // An expanding child fills the inner size without being measured. The cap applies only to
      // controlled children; an uncontrolled one may be larger than the inner size.
      sizeAcross[i] = expands(across) ? innerAcross : std::min(ChildSize(ui, *kids[i], across), innerAcross);
    } else {
      sizeAcross[i] = ChildSize(ui, *kids[i], across);
    }
  }
  float offset = startAlong;
  const float left = innerAlong - total;
  // When the children do not fit, they keep their sizes, start at the padding and run past the far
  // edge, whatever the alignment.
  if (left > 0) {
    // With 300 inside, two children of 100 and spacing 20, 80 is left, so each child grows by 40
    // to 140. Expanding without control falls to the alignment branch, where centring starts the
    // block 40 further in.
    if (controls(along) && expands(along)) {
      const float share = left / static_cast<float>(kids.size());
      for (float& s : sizeAlong) s += share;
    } else {
      offset += left * AlignOn(childAlignment, along);
    }
  }
  for (std::size_t i = 0; i < kids.size(); ++i) {
    RectTransform* c = kids[i];
    // A child larger than the inner size makes the difference negative, so centring lets it
    // overhang both sides equally.
    const float acrossOffset = startAcross + (innerAcross - sizeAcross[i]) * AlignOn(childAlignment, across);
    const Vec2 size = along == 0 ? Vec2{sizeAlong[i], sizeAcross[i]} : Vec2{sizeAcross[i], sizeAlong[i]};
    const Vec2 topLeft = along == 0 ? Vec2{offset, acrossOffset} : Vec2{acrossOffset, offset};
    // Uncontrolled axes keep the child's size; anchors collapse to the top-left corner, so the size delta
    // is the size.
    const Rect2 old = c->rect();
    const Vec2 sd{controls(0) ? size.x : old.width, controls(1) ? size.y : old.height};
    const Vec2 p = c->pivot();
    const Vec3 pos = c->anchoredPosition3D();
    // Offsets count down from the top while y points up, hence the negation. A child 40 high with
    // pivot 0.5 at offset 20 gets y = -(20 + 20) = -40. The depth is passed through unchanged.
    c->SetPlacement({0, 1}, {0, 1}, sd, {topLeft.x + p.x * sd.x, -(topLeft.y + (1.0f - p.y) * sd.y), pos.z});
    offset += sizeAlong[i] + spacing;
  }
}

}  // namespace pel
