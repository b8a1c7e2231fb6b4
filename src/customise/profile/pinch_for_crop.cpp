// The photo crop view (pinch_for_crop.h).
#include "customise/profile/pinch_for_crop.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/clipper.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {

namespace {

// Finger distances below this (content units) count as one point: a pinch needs its fingers apart.
constexpr float kSamePoint = 1e-3f;

}  // namespace

// Update's pinch branch runs only with exactly two touches, so the UI system has to report more
// than one finger.
void PinchForCrop::Start() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->multiTouchEnabled = true;
}

void PinchForCrop::SetContentAnchoredPosition(Vec2 position) {
  // Both flags are needed: _isPinching ends as soon as the touch count is no longer two, while
  // blockPan holds until no finger is left, so a finger remaining after a pinch cannot drag the
  // picture.
  if (_isPinching || blockPan) return;
  ScrollRectBase::SetContentAnchoredPosition(position);
}

void PinchForCrop::SetPivot(RectTransform* rect, Vec2 pivot) {
  if (!rect) return;
  const Vec2 size = rect->rect().size();
  const Vec2 old = rect->pivot();
  const float k = rect->localScale().x;
  const Vec3 at = rect->gameObject()->localPosition();
  rect->SetPivot(pivot);
  // Changing the pivot alone would shift the picture, so the position moves by the same scaled
  // distance. With width 460, scale 2 and the pivot going from 0.5 to 0.75, x changes by -2 * 460
  // * (0.5 - 0.75) = +230. One factor serves both axes because ApplyZoom keeps the scale uniform.
  rect->gameObject()->SetLocalPosition({at.x - k * size.x * (old.x - pivot.x), at.y - k * size.y * (old.y - pivot.y), at.z});
}

// The result depends on the content's present position, scale and pivot, so a local point kept
// from before a zoom or a pivot change no longer matches its screen point. On false, `local` is
// left unwritten.
bool PinchForCrop::ScreenToContent(Vec2 screen, Vec2& local) const {
  const RectTransform* c = content.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!c || !ui) return false;
  const std::optional<Affine2D> toLocal = Invert(ui->LocalToScreen(*c->gameObject()));
  if (!toLocal) return false;
  local = Apply(*toLocal, screen);
  return true;
}

float PinchForCrop::Distance(Vec2 a, Vec2 b) const {
  Vec2 la, lb;
  if (!ScreenToContent(a, la) || !ScreenToContent(b, lb)) return 0.0f;
  return std::hypot(la.x - lb.x, la.y - lb.y);
}

void PinchForCrop::MoveZoomCentre(Vec2 screen) {
  RectTransform* c = content.Get();
  Vec2 local;
  if (!c || !ScreenToContent(screen, local)) return;
  _startPinchCenterPosition = local;
  const Vec2 size = c->rect().size();
  // An empty content has no point to grow from: its pivot stays.
  if (std::fabs(size.x) < kSamePoint || std::fabs(size.y) < kSamePoint) return;
  const Vec2 p = c->pivot();
  // The local point is measured from the pivot, so the pivot's own offset is added before dividing
  // by the size: width 460, pivot 0.5 and local x 115 give (230 + 115) / 460 = 0.75.
  SetPivot(c, {(p.x * size.x + local.x) / size.x, (p.y * size.y + local.y) / size.y});
}

void PinchForCrop::Update() {
  UiSystem* ui = UiSystem::Of(engine());
  RectTransform* c = content.Get();
  if (!ui || !c) return;
  const std::vector<UiSystem::Touch> touches = ui->touches();
  if (touches.size() == 2) {
    const Vec2 a = touches[0].position, b = touches[1].position;
    // Local distances shrink as the picture grows; multiplying by the scale cancels that, so the
    // zoom does not feed back into its own measurement. Fingers 100 local units apart at scale 2
    // count as 200.
    const float distance = Distance(a, b) * c->localScale().x;
    if (!_isPinching) {
      _isPinching = true;
      _startPinchDist = distance;
      _startPinchZoom = _currentZoom;
      _startPinchScreenPosition = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
      MoveZoomCentre(_startPinchScreenPosition);
      blockPan = true;
    }
    if (_startPinchDist < kSamePoint) {
      // Both fingers started on one point: the pinch starts for real once they have parted.
      _startPinchDist = distance;
      _startPinchZoom = _currentZoom;
    } else {
      // The zoom follows the ratio to the starting distance, not to the last frame's: from zoom 1
      // at distance 100, a distance of 180 gives 1.8, and 300 gives 3, held at the default maximum
      // of 2.5.
      _currentZoom = std::clamp(_startPinchZoom * distance / _startPinchDist, _minZoom, _maxZoom);
      ApplyZoom();
    }
  } else {
    _isPinching = false;
    if (touches.empty()) blockPan = false;
  }
  scrollWheelInput = ui->scrollDelta().y * kWheelAxisPerStep;
  if (scrollWheelInput != 0.0f) {
    // Steps multiply: with the default sensitivity one notch up takes 1.0 to 1.1 and the next to
    // 1.21.
    _currentZoom = std::clamp(_currentZoom * (1.0f + scrollWheelInput * _mouseWheelSensitivity), _minZoom, _maxZoom);
    _startPinchScreenPosition = ui->mousePosition();
    MoveZoomCentre(_startPinchScreenPosition);
    ApplyZoom();
  }
}

void PinchForCrop::ApplyZoom() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float scale = c->localScale().x;
  if (std::fabs(scale - _currentZoom) > 0.001f) {
    const float dt = engine() ? MicrosToSecondsF(engine()->deltaTime()) : 0.0f;
    // The upper limit keeps a long frame from overshooting: at speed 10 a 0.02 s frame covers a
    // fifth of the gap, and one of 0.1 s or more lands on the target.
    const float t = std::clamp(_zoomLerpSpeed * dt, 0.0f, 1.0f);
    const float next = scale + (_currentZoom - scale) * t;
    c->SetLocalScale({next, next, next});
  }
  // Zooming out around an off-centre pivot can pull an edge of the picture inside the viewport;
  // this brings it back, even when the scale itself did not change.
  const Vec2 n = normalizedPosition();
  const Vec2 clamped{std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f)};
  if (clamped.x != n.x) SetHorizontalNormalizedPosition(clamped.x);
  if (clamped.y != n.y) SetVerticalNormalizedPosition(clamped.y);
}

namespace {

std::unique_ptr<GameObject> BuildOwnPuzzleCrop(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* main = AddMainContent(safe, {520, 640}, popup::kPanel);
  GameObject* view = AddBox(main, "Scroll View", {460, 460}, {0, 20});
  GameObject* viewport = AddStretchChild(view, "Viewport");
  AddImage(viewport, Color{0.1f, 0.1f, 0.12f, 1});
  // Cuts off the picture where zooming makes it larger than the viewport.
  viewport->AddComponent<RectMask>();
  GameObject* picture = AddBox(viewport, "Content", {460, 460});
  AddImage(picture, Color{0.85f, 0.85f, 0.9f, 1});
  auto* crop = view->AddComponent<PinchForCrop>();
  crop->content = RectTransform::Of(picture);
  crop->viewport = RectTransform::Of(viewport);
  crop->movementType = ScrollRectBase::MovementType::Clamped;
  return root;
}

}  // namespace

void RegisterOwnPuzzleCropTemplate() { WindowTemplates::Register("OwnPuzzleCropPopup", BuildOwnPuzzleCrop); }

}  // namespace pel
