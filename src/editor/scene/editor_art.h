// The editor's pictures, drawn by our code: the four triangle pictures of a half-cell in three sprite
// families (0 plain; 1 and 2 the circle tool's variants, whose slanted side bulges into an arc) and in
// metal, the half-cell's faint frame, and the palette of 21 group colours (index 20 metal grey).
// White pictures are tinted by the images that show them.
#pragma once
#include <array>

#include "platform/render/image.h"
#include "platform/ui/color.h"
#include "platform/ui/graphic.h"

namespace pel {
class UiSystem;
}

namespace pel::editor {

// The palette `GroupColor`: a group key k is drawn with entry k.
const std::array<Color, 21>& GroupColor();
// The picture of triangle `code` (0 upper-left, 1 lower-left, 2 lower-right, 3 upper-right) of sprite
// family `family` (0 .. 2, or 3 for metal), `size` pixels square.
PixelImage TrianglePicture(int code, int family, int size);
// The sprite for that picture, made once per texture store.
SpritePtr TriangleSprite(UiSystem& ui, int code, int family);
// The faint frame drawn under every half-cell (the upper-left or lower-right half of a square).
SpritePtr HalfFrameSprite(UiSystem& ui, bool firstHalf);

}  // namespace pel::editor
