// The photo crop view: a scroll view whose content (the picture) is zoomed by a two-finger pinch or the
// mouse wheel, between _minZoom and _maxZoom, growing from the zoom centre (the fingers' midpoint or the
// mouse): the content's pivot is moved under that centre without moving the picture, then its uniform
// scale follows the target at _zoomLerpSpeed per second in the frames with a pinch or a wheel step.
// Panning is suspended from the start of a pinch until every finger is up. A pinch whose fingers start
// on one point waits until they part before it zooms (no division by a zero distance); an empty content
// keeps its pivot.
//
// The window that would hold it, "OwnPuzzleCropPopup", belongs to a play type nothing in the game
// selects, so no code opens it; its template is registered so that the view exists as built.
#pragma once
#include "platform/engine/vec.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace pel {

class PinchForCrop final : public ComponentT<PinchForCrop, ScrollRectBase> {
 public:
  // The wheel's axis value per step (one notch of the front end's wheel events).
  static constexpr float kWheelAxisPerStep = 0.1f;

  float _minZoom = 1.0f;
  float _maxZoom = 2.5f;
  float _zoomLerpSpeed = 10.0f;
  float _currentZoom = 1.0f;
  bool _isPinching = false;
  float _startPinchDist = 0.0f;
  float _startPinchZoom = 1.0f;
  Vec2 _startPinchCenterPosition;
  Vec2 _startPinchScreenPosition;
  float _mouseWheelSensitivity = 1.0f;
  bool blockPan = false;
  float scrollWheelInput = 0.0f;

  // Multi-touch on (the UI system's camera is the one screen points go through).
  void Start() override;
  void Update() override;
  // Moves the content like the plain scroll view, but not during a pinch nor while panning is blocked.
  void SetContentAnchoredPosition(Vec2 position) override;

  // Moves the rectangle's pivot to `pivot` without moving it on the screen (nothing for a null rect).
  static void SetPivot(RectTransform* rect, Vec2 pivot);
  // The distance between two screen points turned into local points of the content (0 without one).
  float Distance(Vec2 a, Vec2 b) const;

 private:
  // A screen point as a local point of the content (false without content or for a flat transform).
  bool ScreenToContent(Vec2 screen, Vec2& local) const;
  void MoveZoomCentre(Vec2 screen);
  void ApplyZoom();
};

// "OwnPuzzleCropPopup": a viewport with the picture as the crop view's content (the back key closes it).
void RegisterOwnPuzzleCropTemplate();

}  // namespace pel
