// The two built-in shaders and how a material of theirs becomes a two-texture fill in the draw list:
// "Puzzle" (the board cell: "_MainTex" picture, scaled and offset, cut to the "_MarkTex" shape, tinted by
// "_Color", faded by "_Alpha", an "_OutlineWidth" band in "_OutlineColor" inside the shape's edge) and
// "Hexagon" (the editor cell: "_MainTex" cut to the "_MarkTex" hexagon, faded by "_Alpha", tinted by
// "_Color" when "_Obstacle" is 1, bevelled along every edge whose "_Top", "_Bottom", "_TopLeft",
// "_TopRight", "_BottomLeft" or "_BottomRight" is not 0). Not responsible for composing the picture
// (platform/render/masked_fill.h).
#pragma once

#include <optional>

#include "platform/engine/vec.h"
#include "platform/render/masked_fill.h"
#include "platform/ui/graphic.h"

namespace pel {

inline constexpr const char* kPuzzleShader = "Puzzle";
inline constexpr const char* kHexagonShader = "Hexagon";

// The bevel's width as a share of the cell's height.
inline constexpr float kBevelShare = 0.08f;

// The fill for `material` drawn over a picture of `pictureSize` pixels, with `pixelsPerUnit` screen pixels
// per canvas unit (outline widths are canvas units); nothing when its shader is neither built-in one.
std::optional<MaskedFill> FillForMaterial(const Material& material, Vec2 pictureSize, float pixelsPerUnit);

}  // namespace pel
