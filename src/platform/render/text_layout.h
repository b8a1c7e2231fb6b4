// Text layout: places glyph quads for a string inside a rectangle (font size or best fit between a minimum and
// a maximum, nine alignments, word wrap, line spacing) and emits them, with optional shadow and outline copies,
// into the draw list. Sizes are in screen pixels. Not responsible for the widget that owns the text.
#pragma once

#include <string_view>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/glyph_atlas.h"

namespace pel {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  FontId font = 0;
  int fontSize = 14;
  bool bestFit = false;  // when on, the largest size in [bestFitMin, bestFitMax] whose layout fits the rect
  int bestFitMin = 10;
  int bestFitMax = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // break lines at spaces to fit the rect width (explicit '\n' always breaks)
  float lineSpacing = 1.0f;  // multiple of the font's line height
  bool bold = false;
  Rgba8 color = kWhite;
  // Effects; distances are in pixels with y up, as the UI states them: (5, -5) is right 5 and down 5.
  bool outline = false;
  Rgba8 outlineColor{0, 0, 0, 128};
  float outlineDistanceX = 1, outlineDistanceY = -1;
  bool shadow = false;
  Rgba8 shadowColor{0, 0, 0, 128};
  float shadowDistanceX = 1, shadowDistanceY = -1;
};

struct PlacedGlyph {
  RectF rect;  // pixels, relative to the layout rect's top-left corner
  RectF uv;
  TextureId texture = kWhiteTexture;
};

struct TextLayoutResult {
  int fontSize = 0;  // size used (differs from style.fontSize under best fit)
  int lineCount = 0;
  float width = 0, height = 0;  // extent of the laid-out lines
  bool fits = true;             // every line fits the rect (width when wrapping/unwrapped, height)
  std::vector<PlacedGlyph> glyphs;
};

// Affine map from layout pixels (relative to the rect's top-left) to screen pixels: x' = a x + c y + tx,
// y' = b x + d y + ty. Identity plus translation for unrotated, unscaled text.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine2D Translate(float x, float y) { return Affine2D{1, 0, 0, 1, x, y}; }
};

// Lays `utf8` out in a rect of the given size (origin top-left).
TextLayoutResult LayoutText(GlyphAtlas& atlas, std::string_view utf8, float rectWidth, float rectHeight,
                            const TextStyle& style);

// Width of the longest line without wrapping, and height when wrapped at `width` (at style.fontSize).
float PreferredTextWidth(GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style);
float PreferredTextHeight(GlyphAtlas& atlas, std::string_view utf8, float width, const TextStyle& style);

// Emits shadow, then outline (four copies at (+-dx, +-dy)), then the text itself. `alpha` multiplies every colour's
// alpha (group transparency). Flushes the atlas so the texture store holds every glyph used.
void EmitText(DrawList& list, GlyphAtlas& atlas, const TextLayoutResult& layout, const TextStyle& style,
              const Affine2D& toScreen, const ClipRect& clip, float alpha = 1.0f);

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace pel
