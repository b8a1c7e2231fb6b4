// A text drawn in the scene rather than on a canvas (a text mesh): its text, font and font size, and the
// bounds of the drawn text in world units, measured with the glyph atlas at the font size: the longest
// line's width and the lines' height, times the character size and the object's world scale. A turned
// object's bounds are the axis-aligned box around the turned text. The mesh is measured, not drawn: no
// screen of the game places one.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/vec.h"

namespace pel {

class TextMesh final : public ComponentT<TextMesh> {
 public:
  std::string text;
  int font = -1;               // FontId; < 0: the UI system's default font
  int fontSize = 13;
  float characterSize = 0.1f;  // world units per font pixel

  // Width and height of the drawn text's bounds (world units); zero for an empty text or without a UI
  // system or font.
  Vec2 BoundsSize() const;
};

}  // namespace pel
