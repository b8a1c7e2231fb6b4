// Canvases and what hangs off them: the canvas (root or nested, override sorting, sorting layer and
// order), the screen-size scaler of a root canvas, group transparency, and the per-canvas hit-tester.
// These are data components; the UI system's layout, hit-test and draw passes read them. Not
// responsible for the passes themselves (ui_system.h).
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/vec.h"

namespace pel {

// Sorting layers, back to front: "Default" < "UI layer" < "FrontLayer". An unknown name sorts as
// "Default".
int SortingLayerIndex(const std::string& name);

class OffscreenCamera;

class Canvas final : public ComponentT<Canvas> {
 public:
  // Nested canvases: when on, the canvas sorts by its own layer and order among all canvases; when off
  // it draws in its place in the parent canvas. Root canvases always sort by their own values.
  bool overrideSorting = false;
  int sortingOrder = 0;  // negative allowed
  std::string sortingLayerName = "Default";
  // Root canvases are placed in camera space, this far in front of the camera.
  float planeDistance = 10.0f;
  // Root canvases: set, the canvas is laid out in that off-screen camera's view and drawn only into its
  // target (never on the screen, never hit by the pointer); empty, the screen's camera shows it.
  Handle<OffscreenCamera> targetCamera;

  // The nearest canvas above this one (null for a root canvas).
  Canvas* parentCanvas() const;
  bool isRootCanvas() const { return parentCanvas() == nullptr; }
  // Scale factor applied by the last layout pass (screen pixels per canvas unit; root canvases).
  float scaleFactor() const { return scaleFactor_; }

  // A root canvas takes its size and place as soon as it is enabled.
  void OnEnable() override;
  // A canvas placed as a root and then put under another canvas (a window copied at the root, then
  // parented into the screen canvas) gets back the placement it had before it was placed.
  void OnTransformParentChanged() override;

 private:
  friend class UiSystem;
  float scaleFactor_ = 1.0f;
  struct Placement {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta;
    Vec3 anchored, scale;
    float rotationZ = 0;
  };
  bool placedAsRoot_ = false;
  Placement ownPlacement_;  // before it was placed as a root
};

// "Scale with screen size": s = 2^((1 - m) log2(w / refX) + m log2(h / refY)), canvas size = screen / s.
// Changes apply at the next layout pass.
class CanvasScaler final : public ComponentT<CanvasScaler> {
 public:
  // Enabled on a root canvas: the canvas takes the scaled size at once.
  void OnEnable() override;
  void OnDisable() override;
  Vec2 referenceResolution{640.0f, 1136.0f};
  float matchWidthOrHeight = 0.0f;  // m: 0 = width, 1 = height

  static float ScaleFor(float width, float height, Vec2 reference, float match);
};

// Group transparency: multiplies down to every graphic below (nested canvases too). At 0 nothing below
// is drawn, yet hits still land. A disabled group has no effect.
class CanvasGroup final : public ComponentT<CanvasGroup> {
 public:
  float alpha = 1.0f;
};

// Lets the graphics of its canvas be hit by the pointer: a graphic is hit only through the tester on
// its nearest canvas, and only while that tester is enabled. Adding one adds a Canvas when missing.
class HitTester final : public ComponentT<HitTester> {
 public:
  // Adds a tester to `object` (its Canvas comes with it when missing); works on templates too.
  static HitTester* AddTo(GameObject* object);
  void OnAttached() override;
  // Its canvas cannot be removed while it is there.
  bool Requires(const Component& other) const override;
};

}  // namespace pel
