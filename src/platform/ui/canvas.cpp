// Canvas, scaler, group transparency and hit-tester: the small rules that belong to the components
// themselves (sorting layer order, the scale formula, a tester bringing its canvas).
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel {

int SortingLayerIndex(const std::string& name) {
  if (name == "UI layer") return 1;
  if (name == "FrontLayer") return 2;
  return 0;
}

Canvas* Canvas::parentCanvas() const {
  // The walk starts at the parent, so a canvas on this same object is not found. Nothing is
  // cached: the answer follows the hierarchy as it stands at each call.
  for (const GameObject* o = gameObject() ? gameObject()->parent() : nullptr; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

namespace {
void PlaceIfRoot(Canvas* canvas) {
  // The null case is a scaler on an object that has no canvas. An inactive canvas is skipped too,
  // and is placed when its own OnEnable runs.
  if (canvas == nullptr || !canvas->alive() || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) return;
  if (UiSystem* ui = UiSystem::Of(canvas->engine())) ui->PlaceRootCanvas(*canvas);
}
}  // namespace

void Canvas::OnEnable() { PlaceIfRoot(this); }

void Canvas::OnTransformParentChanged() {
  // Without an earlier placement as a root, ownPlacement_ holds nothing to restore; a canvas that
  // is still a root keeps its size.
  if (!placedAsRoot_ || isRootCanvas()) return;
  placedAsRoot_ = false;
  RectTransform* rt = RectTransform::Of(gameObject());
  if (!rt) return;
  const Placement& p = ownPlacement_;
  gameObject()->SetLocalScale(p.scale);
  gameObject()->SetLocalRotationZ(p.rotationZ);
  rt->SetPivot(p.pivot);
  rt->SetPlacement(p.anchorMin, p.anchorMax, p.sizeDelta, p.anchored);
}

void CanvasScaler::OnEnable() { PlaceIfRoot(gameObject()->GetComponent<Canvas>()); }

// With the scaler off, the canvas is placed again, unless it is inactive or nested.
void CanvasScaler::OnDisable() { PlaceIfRoot(gameObject()->GetComponent<Canvas>()); }

float CanvasScaler::ScaleFor(float width, float height, Vec2 reference, float match) {
  if (width <= 0 || height <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  // Averaging the logarithms blends the two ratios evenly: a 1280 x 1136 screen with reference 640
  // x 1136 gives lw = 1 and lh = 0, so match 0.5 yields 2^0.5, about 1.41.
  const double lw = std::log2(static_cast<double>(width) / reference.x);
  const double lh = std::log2(static_cast<double>(height) / reference.y);
  return static_cast<float>(std::exp2((1.0 - match) * lw + match * lh));
}

HitTester* HitTester::AddTo(GameObject* object) {
  if (HitTester* t = object->GetComponent<HitTester>()) return t;
  return object->AddComponent<HitTester>();
}

bool HitTester::Requires(const Component& other) const {
  // Compared by address, so just the canvas that GetComponent returns for this object is held.
  return &other == static_cast<const Component*>(gameObject()->GetComponent<Canvas>());
}

void HitTester::OnAttached() {
  if (!gameObject()->GetComponent<Canvas>()) gameObject()->AddComponent<Canvas>();
}

}  // namespace pel
