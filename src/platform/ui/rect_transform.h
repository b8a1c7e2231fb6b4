// The rect transform: a rectangle laid out inside its parent's rectangle by anchors, pivot, anchored
// position (with depth z) and size delta, on top of the object's local transform (scale, z rotation).
// It keeps the object's local position in step with the anchored position, so the engine's world
// position functions see the laid-out place. Not responsible for layout groups or drawing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/vec.h"
#include "platform/render/draw_list.h"

namespace pel {

// An axis-aligned rectangle in a rect transform's own space (origin at its pivot), y up.
struct Rect2 {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  friend bool operator==(const Rect2&, const Rect2&) = default;
};

class RectTransform final : public ComponentT<RectTransform> {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  // The rect transform of `object` (null when it has none).
  static RectTransform* Of(const GameObject* object);
  // Adds one to `object` when missing (and registers it as the object's transform extension).
  static RectTransform* Ensure(GameObject* object);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  // Position of the pivot relative to the anchor reference point (the point between the anchors
  // interpolated by the pivot), in the parent's rect units; z is the depth.
  Vec2 anchoredPosition() const { return anchoredPosition3D().xy(); }
  Vec3 anchoredPosition3D() const;
  // Corners relative to the anchors: offsetMin = pos - size * pivot, offsetMax = pos + size * (1 - pivot).
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  // The rectangle in own space: size = parentSize * (anchorMax - anchorMin) + sizeDelta.
  Rect2 rect() const;
  // The rectangle for a given parent size (the passes know it already).
  Rect2 RectIn(Vec2 parentSize) const {
    const Vec2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                    parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  }

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  // Keeps the anchored position (callers that want the rect to stay on screen compensate).
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);  // keeps z
  void SetAnchoredPosition3D(Vec3 v);
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Anchors, size delta and anchored position together (one update; nothing happens when all are equal).
  void SetPlacement(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec3 anchored);
  // Sets sizeDelta so that the rect's size along the axis (0 = x, 1 = y) is `size`, anchors kept.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Shorthands for the object's local transform.
  Vec3 localScale() const { return gameObject()->localScale(); }
  void SetLocalScale(Vec3 s) { gameObject()->SetLocalScale(s); }
  float localRotationZ() const { return gameObject()->localRotationZ(); }
  void SetLocalRotationZ(float d) { gameObject()->SetLocalRotationZ(d); }

  // Corners in world space (bottom-left, top-left, top-right, bottom-right), through the whole chain.
  void GetWorldCorners(Vec3 out[4]) const;

  // Recomputes the object's local position (and, when the rect's size or pivot changed, the
  // children's) from the anchored values. Called by the setters and by the layout pass.
  void Refresh();

  void OnAttached() override;
  void Awake() override;
  void OnTransformParentChanged() override;

 private:
  friend class UiSystem;
  Vec2 ParentSize() const;
  Vec2 ParentPivot() const;
  Vec2 AnchorReference(Vec2 parentSize, Vec2 parentPivot) const;
  // Adopts a local position written by someone else (SetParent keeping the world place, a direct
  // SetLocalPosition): the anchored position follows it.
  void SyncFromLocal() const;
  void Apply(bool propagate);
  // The layout pass's form: the parent's size and pivot are known; returns the own size.
  Vec2 ApplyAgainst(Vec2 parentSize, Vec2 parentPivot);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  mutable Vec3 anchored_;       // the anchored position (truth, unless the local position was written)
  mutable Vec3 writtenLocal_;   // the local position this component last wrote
  mutable bool wroteLocal_ = false;
  Vec2 lastSize_;               // size and pivot the children were last laid out against
  Vec2 lastPivot_{0.5f, 0.5f};
  Vec2 reportedSize_{-1.0f, -1.0f};  // size seen by the last size-change check (layout pass)
  Vec2 passPivot_{0.5f, 0.5f};       // pivot seen by the last layout pass
  // The screen draw pass's kept bounds of the subtree (UiSystem::CollectNode): the screen area
  // (pixels, y up) everything below can draw in, under the map `keptMap_` it was taken with, and the
  // texts whose layouts it includes. Valid only while the object carries no draw mark.
  struct KeptBounds {
    bool valid = false;
    bool any = false;  // false: nothing below draws
    RectF area;
    float map[6] = {};  // the object's own-rect -> screen map: a, b, c, d, tx, ty
    std::vector<Handle<Component>> texts;
    bool plain = false;  // nothing below holds a canvas or an enabled clipper
  };
  KeptBounds kept_;
  // The screen draw pass's kept run (UiSystem::CollectNode): where the subtree's draw items lie in the
  // collection numbered `serial` (batch by its sequence, items [begin, end)), what they were collected
  // under (the parent's map to the screen, the parent's size, the group transparency, hittability and
  // clip), and what the subtree's area was. Kept only for subtrees with no canvas, enabled group or
  // enabled clipper (their values mark nothing; groups are compared instead); used only while the object
  // carries no draw mark.
  struct KeptRun {
    std::uint64_t serial = 0;
    std::uint32_t batch = 0, begin = 0, end = 0;
    // parent map a, b, c, d, tx, ty; parent size x, y; alpha; clip x, y, w, h; clip on; hittable
    float inputs[13] = {};
    std::uint32_t flags = 0;
    bool known = false, any = false;
    RectF area;
    std::vector<Handle<Component>> texts;  // kept under a clip only
    // The enabled groups in the subtree with the transparency each had (a group's value marks nothing).
    std::vector<std::pair<const Component*, float>> groups;
  };
  KeptRun run_;
};

}  // namespace pel
