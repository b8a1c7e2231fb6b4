// Built-in shaders: reading a material's named parameters into a two-texture fill.
#include "platform/ui/material_fill.h"

#include <algorithm>
#include <cmath>

namespace pel {
namespace {

FillTexture Slot(const Material& m, const char* name) {
  FillTexture t;
  // A texture the material lacks leaves the slot at FillTexture's defaults.
  if (const MaterialTexture* mt = m.GetTexture(name)) {
    t.texture = mt->texture;
    t.scaleX = mt->scale.x;
    t.scaleY = mt->scale.y;
    t.offsetX = mt->offset.x;
    t.offsetY = mt->offset.y;
  }
  return t;
}

int PictureSide(float px) {
  // This must precede lround, which has no defined result for NaN or infinity. Otherwise 0.4
  // rounds to 0 and becomes 1, and 5000 becomes 2048.
  if (!std::isfinite(px)) return 1;
  return std::clamp(static_cast<int>(std::lround(px)), 1, 2048);
}

}  // namespace

std::optional<MaskedFill> FillForMaterial(const Material& m, Vec2 pictureSize, float pixelsPerUnit) {
  const bool puzzle = m.shader() == kPuzzleShader;
  if (!puzzle && m.shader() != kHexagonShader) return std::nullopt;
  MaskedFill f;
  f.shape = puzzle ? FillShape::Cell : FillShape::Hexagon;
  f.main = Slot(m, "_MainTex");
  f.mask = Slot(m, "_MarkTex");
  f.width = PictureSide(pictureSize.x);
  f.height = PictureSide(pictureSize.y);
  f.alpha = m.GetFloat("_Alpha", 1.0f);
  f.tint = ToRgba8(m.GetColor("_Color", Color::White()));
  if (puzzle) {
    f.tinted = true;
    const float width = m.GetFloat("_OutlineWidth", 0.0f) * pixelsPerUnit;
    // A width of 2 units at 1.5 pixels per unit gives a 3 pixel outline; negative or non-finite
    // widths give none.
    f.outlineWidth = std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
    f.outlineColor = ToRgba8(m.GetColor("_OutlineColor", Color{0, 0, 0, 1}));
    // Puzzle fills leave here, so their bevel fields keep MaskedFill's defaults.
    return f;
  }
  // Only exactly 1 turns the tint on; the colour itself is stored either way.
  f.tinted = m.GetFloat("_Obstacle", 0.0f) == 1.0f;
  struct Edge {
    const char* name;
    std::uint8_t bit;
  };
  static constexpr Edge kEdges[] = {{"_Top", kHexTop},           {"_Bottom", kHexBottom},
                                    {"_TopLeft", kHexTopLeft},   {"_TopRight", kHexTopRight},
                                    {"_BottomLeft", kHexBottomLeft}, {"_BottomRight", kHexBottomRight}};
  // An edge parameter the material does not set reads as 1, so edges are bevelled unless switched
  // off with 0.
  f.bevelEdges = 0;
  for (const Edge& e : kEdges)
    if (m.GetFloat(e.name, 1.0f) != 0.0f) f.bevelEdges |= e.bit;
  // This uses the rounded and clamped height: 100 pixels give a bevel of 8.
  f.bevelWidth = kBevelShare * static_cast<float>(f.height);
  return f;
}

}  // namespace pel
