// Two-texture fills: a main picture cut to the shape of a mask texture, tinted, faded, and outlined (the
// board cell look) or bevelled per edge (the hexagon cell look). A fill is composed into a straight-alpha
// picture of its own size in pixels, by integer arithmetic from its textures, so the software rasterizer and
// the SDL presenter show the same picture; both then draw it like any other texture.
// Not responsible for materials or their parameter names (the UI layer turns a material into a fill).
#pragma once

#include <cstdint>

#include "platform/render/image.h"
#include "platform/render/texture_store.h"

namespace pel {

// A texture slot with its scale and offset. Texture coordinates here have their origin at the picture's
// bottom-left (a point (s, t) of the filled quad, 0..1 with t up, samples (s * scale + offset)); outside
// 0..1 the edge texels repeat.
struct FillTexture {
  TextureId texture = kWhiteTexture;
  float scaleX = 1, scaleY = 1;
  float offsetX = 0, offsetY = 0;
  friend bool operator==(const FillTexture&, const FillTexture&) = default;
};

enum class FillShape : std::uint8_t {
  Cell,     // the mask's alpha cuts the tinted picture; optional outline inside the shape's edge
  Hexagon,  // the mask's alpha cuts the picture; optional tint (obstacles) and a bevel along each edge
};

// The six edges of a flat-topped hexagon inscribed in the quad.
enum HexagonEdge : std::uint8_t {
  kHexTop = 1,
  kHexBottom = 2,
  kHexTopLeft = 4,
  kHexTopRight = 8,
  kHexBottomLeft = 16,
  kHexBottomRight = 32,
  kHexAllEdges = 63,
};

struct MaskedFill {
  FillShape shape = FillShape::Cell;
  FillTexture main;  // the white texture: plain white
  FillTexture mask;  // the white texture: no cut
  Rgba8 tint = kWhite;   // Cell: always applied; Hexagon: only when `tinted`
  bool tinted = false;
  float alpha = 1.0f;    // multiplies the opacity, clamped to 0..1
  // Cell: texels of the shape closer than this (picture pixels) to its edge take the outline colour.
  float outlineWidth = 0.0f;
  Rgba8 outlineColor{0, 0, 0, 255};
  // Hexagon: edges that get a bevel, and its width in picture pixels.
  std::uint8_t bevelEdges = kHexAllEdges;
  float bevelWidth = 0.0f;
  int width = 1, height = 1;  // the composed picture's size, clamped to 1..2048
  friend bool operator==(const MaskedFill&, const MaskedFill&) = default;
};

// The fill composed into a width x height straight-alpha picture; texel (i, j) shows quad point
// ((i + 0.5) / width, 1 - (j + 0.5) / height). A texture missing from the store counts as white.
PixelImage ComposeFill(const MaskedFill& fill, const TextureStore& textures);

}  // namespace pel
