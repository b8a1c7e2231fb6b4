// The one orthographic camera: its position, half-height in world units and viewport (fractions of the
// screen, origin bottom-left), and the conversions between world and screen pixels (origin bottom-left,
// depth = distance in front of the camera). Root canvases are laid out in its view. Not an object.
#pragma once

#include "platform/engine/vec.h"
#include "platform/render/draw_list.h"

namespace pel {

struct Camera {
  Vec3 position{0, 0, -10};
  float orthographicSize = 5.0f;  // half the view's height in world units
  RectF viewport{0, 0, 1, 1};     // fractions of the screen; x, y from the bottom-left
  int screenWidth = 0, screenHeight = 0;

  // The viewport in pixels (x, y from the bottom-left).
  RectF pixelRect() const {
    return {viewport.x * screenWidth, viewport.y * screenHeight, viewport.w * screenWidth, viewport.h * screenHeight};
  }
  float pixelsPerUnit() const {
    const RectF r = pixelRect();
    return orthographicSize > 0 ? r.h / (2.0f * orthographicSize) : 1.0f;
  }
  Vec3 WorldToScreen(Vec3 world) const {
    const RectF r = pixelRect();
    const float k = pixelsPerUnit();
    return {r.x + r.w * 0.5f + (world.x - position.x) * k, r.y + r.h * 0.5f + (world.y - position.y) * k,
            world.z - position.z};
  }
  // screen.z is the depth in front of the camera.
  Vec3 ScreenToWorld(Vec3 screen) const {
    const RectF r = pixelRect();
    const float k = pixelsPerUnit();
    if (k == 0) return position;
    return {position.x + (screen.x - r.x - r.w * 0.5f) / k, position.y + (screen.y - r.y - r.h * 0.5f) / k,
            position.z + screen.z};
  }
};

}  // namespace pel
