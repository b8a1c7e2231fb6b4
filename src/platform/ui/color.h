// Colours of widgets and tweens: four floats 0..1, straight alpha, and the conversion to the draw list's
// 8-bit form. Not responsible for blending (the presenters do that).
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/render/image.h"

namespace pel {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  friend constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

// Component-wise a + (b - a) * t, t not clamped (back eases overshoot).
constexpr Color Lerp(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// To 8 bits per channel, clamped and rounded; `alphaScale` multiplies the alpha (group transparency).
inline Rgba8 ToRgba8(const Color& c, float alphaScale = 1.0f) {
  auto q = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {q(c.r), q(c.g), q(c.b), q(c.a * alphaScale)};
}

}  // namespace pel
