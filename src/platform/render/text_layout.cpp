// Text layout and emission (see text_layout.h). Pen positions are whole pixels so glyph quads land on the
// pixel grid and both presenters sample the atlas texel for texel.
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace pel {

// Turns UTF-8 text into positioned glyph quads and appends them to a draw list. The layout and
// measuring calls decode the bytes into code points, break these into lines and add up advances
// and kerning from the atlas; LayoutText then places the glyphs by alignment, and EmitText later
// maps the finished layout to the screen. Decoding resumes one byte after a bad one, so a broken
// sequence may give several replacement characters, but the text after it survives.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + static_cast<std::size_t>(extra) < s.size();  // all continuation bytes present
    for (int k = 1; ok && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs each sequence length; anything below is an overlong form. The
    // bytes C0 80 decode to 0, which is under 0x80, so they are rejected and become two U+FFFD.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

namespace {

struct Line {
  std::size_t begin = 0, end = 0;  // code point range, trailing spaces excluded
  int width = 0;
};

// Kerning counts between neighbours inside the range, not across its end. LayoutText moves its pen
// by the same sums, so a line's width equals the pen's travel: advances 8, 7, 8 with kerning -1 in
// the first pair give 22.
int MeasureRange(GlyphAtlas& atlas, const std::u32string& text, std::size_t b, std::size_t e, int size, bool bold,
                 FontId font) {
  int w = 0;
  for (std::size_t i = b; i < e; ++i) {
    w += atlas.GetGlyph(font, size, bold, text[i]).advance;
    if (i + 1 < e) w += atlas.Kerning(font, size, text[i], text[i + 1]);
  }
  return w;
}

// Breaks into lines at '\n' and, when wrapping, at spaces so each line fits `maxWidth` where it can.
std::vector<Line> BreakLines(GlyphAtlas& atlas, const std::u32string& text, int size, const TextStyle& st,
                             float maxWidth, bool wrap, bool& everyWordFits) {
  std::vector<Line> lines;
  everyWordFits = true;
  std::size_t paraBegin = 0;
  // The `<=` gives empty text one empty line, and text ending in '\n' a last empty one: for "a\n"
  // the second pass starts at 2, the text's size, and adds it.
  while (paraBegin <= text.size()) {
    std::size_t paraEnd = text.find(U'\n', paraBegin);
    if (paraEnd == std::u32string::npos) paraEnd = text.size();
    if (!wrap) {
      lines.push_back({paraBegin, paraEnd, MeasureRange(atlas, text, paraBegin, paraEnd, size, st.bold, st.font)});
    } else {
      Line cur{paraBegin, paraBegin, 0};
      std::size_t i = paraBegin;
      bool lineHasWord = false;
      while (i < paraEnd) {
        std::size_t ws = i;  // leading spaces of this word
        while (i < paraEnd && text[i] == U' ') ++i;
        std::size_t wb = i;
        while (i < paraEnd && text[i] != U' ') ++i;
        std::size_t we = i;
        // Spaces at the end of a paragraph are dropped here, so they do not widen the line or
        // shift centred and right-aligned text.
        if (wb == we) {  // only spaces left
          break;
        }
        std::size_t from = lineHasWord ? cur.begin : ws;
        // Measured again from the line's start, so the spaces and the kerning around them count.
        // With words 30 wide, a space of 5 and a limit of 50, "aaa bbb" measures 65 and breaks
        // into two lines of 30.
        int w = MeasureRange(atlas, text, from, we, size, st.bold, st.font);
        // A line breaks only once it holds a word, so a word wider than the limit gets a line to
        // itself instead of an empty line before it.
        if (lineHasWord && w > maxWidth) {
          lines.push_back(cur);
          int ww = MeasureRange(atlas, text, wb, we, size, st.bold, st.font);
          if (ww > maxWidth) everyWordFits = false;
          // The new line starts at the word, leaving out the spaces it broke at. Spaces that open
          // a paragraph are kept, because the first word is measured from `ws`.
          cur = Line{wb, we, ww};
        } else {
          if (!lineHasWord) cur.begin = ws;
          cur.end = we;
          cur.width = w;
          if (w > maxWidth) everyWordFits = false;
        }
        lineHasWord = true;
      }
      // An empty or all-space paragraph still takes up one line, of zero width.
      if (!lineHasWord) cur = Line{paraBegin, paraBegin, 0};
      lines.push_back(cur);
    }
    if (paraEnd >= text.size()) break;
    paraBegin = paraEnd + 1;
  }
  return lines;
}

int LineStep(const FontMetrics& m, float spacing) {
  return static_cast<int>(std::lround(m.lineHeight * spacing));
}

// The first line takes ascender plus descender and each further line one step: 12 + 4 with three
// lines at step 20 is 56. Line spacing therefore does not change the height of a single line.
int BlockHeight(const FontMetrics& m, float spacing, std::size_t lines) {
  if (lines == 0) return 0;
  return m.ascender + m.descender + LineStep(m, spacing) * static_cast<int>(lines - 1);
}

bool Fits(GlyphAtlas& atlas, const std::u32string& text, int size, const TextStyle& st, float w, float h) {
  bool wordsFit = true;
  auto lines = BreakLines(atlas, text, size, st, w, st.wrap, wordsFit);
  if (!wordsFit) return false;
  // Needed for unwrapped text, where BreakLines leaves the word flag true whatever the widths are.
  for (const Line& l : lines)
    if (l.width > w) return false;
  return BlockHeight(atlas.Metrics(st.font, size), st.lineSpacing, lines.size()) <= h;
}

// Column and Row rely on TextAnchor listing its values row by row, three to a row: MiddleRight is
// 5, so column 2 and row 1.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

TextLayoutResult LayoutText(GlyphAtlas& atlas, std::string_view utf8, float rectWidth, float rectHeight,
                            const TextStyle& style) {
  TextLayoutResult out;
  std::u32string text = DecodeUtf8(utf8);
  int size = std::max(1, style.fontSize);
  if (style.bestFit) {
    // Both bounds are at least 1, and a minimum above the maximum collapses to the maximum: 40 and
    // 10 search size 10 alone. If no size fits, the lower bound is used and `fits` comes out
    // false.
    int lo = std::max(1, std::min(style.bestFitMin, style.bestFitMax));
    int hi = std::max(lo, style.bestFitMax);
    size = lo;
    while (lo <= hi) {  // largest size that fits; fitting shrinks monotonically with size
      int mid = lo + (hi - lo) / 2;
      if (Fits(atlas, text, mid, style, rectWidth, rectHeight)) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  out.fontSize = size;
  bool wordsFit = true;
  std::vector<Line> lines = BreakLines(atlas, text, size, style, rectWidth, style.wrap, wordsFit);
  FontMetrics m = atlas.Metrics(style.font, size);
  int step = LineStep(m, style.lineSpacing);
  int blockH = BlockHeight(m, style.lineSpacing, lines.size());
  int maxW = 0;
  for (const Line& l : lines) maxW = std::max(maxW, l.width);
  out.lineCount = static_cast<int>(lines.size());
  out.width = static_cast<float>(maxW);
  out.height = static_cast<float>(blockH);
  out.fits = wordsFit && maxW <= rectWidth && blockH <= rectHeight;

  float top = 0;
  // A block taller than the rect gives a negative top, so centred text spills over equally above
  // and below.
  if (Row(style.alignment) == 1) top = (rectHeight - blockH) * 0.5f;
  if (Row(style.alignment) == 2) top = rectHeight - blockH;
  // Rounded once for the block; the ascender and step are whole numbers, so the lines keep equal
  // distances.
  int topPx = static_cast<int>(std::floor(top + 0.5f));
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float left = 0;
    if (Column(style.alignment) == 1) left = (rectWidth - l.width) * 0.5f;
    if (Column(style.alignment) == 2) left = rectWidth - l.width;
    int pen = static_cast<int>(std::floor(left + 0.5f));
    int baseline = topPx + m.ascender + step * static_cast<int>(li);
    std::size_t b = l.begin;
    for (std::size_t i = b; i < l.end; ++i) {
      const Glyph& g = atlas.GetGlyph(style.font, size, style.bold, text[i]);
      // A glyph without pixels gets no quad but still moves the pen below.
      if (g.width > 0 && g.height > 0) {
        PlacedGlyph pg;
        pg.rect = RectF{static_cast<float>(pen + g.left), static_cast<float>(baseline - g.top),
                        static_cast<float>(g.width), static_cast<float>(g.height)};
        pg.uv = g.uv;
        pg.texture = g.texture;
        out.glyphs.push_back(pg);
      }
      pen += g.advance;
      if (i + 1 < l.end) pen += atlas.Kerning(style.font, size, text[i], text[i + 1]);
    }
  }
  return out;
}

float PreferredTextWidth(GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style) {
  std::u32string text = DecodeUtf8(utf8);
  bool fits = true;
  // With wrapping off the limit is not used, so 0 does. Best fit is ignored here and in
  // PreferredTextHeight.
  auto lines = BreakLines(atlas, text, std::max(1, style.fontSize), style, 0, false, fits);
  int w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  return static_cast<float>(w);
}

float PreferredTextHeight(GlyphAtlas& atlas, std::string_view utf8, float width, const TextStyle& style) {
  std::u32string text = DecodeUtf8(utf8);
  bool fits = true;
  int size = std::max(1, style.fontSize);
  auto lines = BreakLines(atlas, text, size, style, width, style.wrap, fits);
  return static_cast<float>(BlockHeight(atlas.Metrics(style.font, size), style.lineSpacing, lines.size()));
}

namespace {

Rgba8 Scaled(Rgba8 c, float alpha) {
  float a = std::clamp(alpha, 0.0f, 1.0f);
  c.a = static_cast<std::uint8_t>(std::lround(c.a * a));
  return c;
}

void EmitCopy(DrawList& list, const TextLayoutResult& layout, const Affine2D& t, float ox, float oy, Rgba8 color,
              const ClipRect& clip) {
  if (color.a == 0) return;
  for (const PlacedGlyph& g : layout.glyphs) {
    float xs[4] = {g.rect.x, g.rect.x + g.rect.w, g.rect.x + g.rect.w, g.rect.x};
    float ys[4] = {g.rect.y, g.rect.y, g.rect.y + g.rect.h, g.rect.y + g.rect.h};
    float us[4] = {g.uv.x, g.uv.x + g.uv.w, g.uv.x + g.uv.w, g.uv.x};
    float vs[4] = {g.uv.y, g.uv.y, g.uv.y + g.uv.h, g.uv.y + g.uv.h};
    DrawVertex c[4];
    for (int k = 0; k < 4; ++k) {
      // The offset is added before the transform, so shadow and outline distances scale and rotate
      // with the text.
      float x = xs[k] + ox, y = ys[k] + oy;
      c[k] = DrawVertex{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, color, us[k], vs[k]};
    }
    list.AddQuad(g.texture, clip, c);
  }
}

}  // namespace

void EmitText(DrawList& list, GlyphAtlas& atlas, const TextLayoutResult& layout, const TextStyle& style,
              const Affine2D& toScreen, const ClipRect& clip, float alpha) {
  // Comes before any quad is added, so the store has the glyph pixels by the time the list is
  // drawn.
  atlas.Flush();
  Affine2D t = toScreen;
  if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1) {  // unrotated, unscaled: keep glyphs on the pixel grid
    t.tx = std::floor(t.tx + 0.5f);
    t.ty = std::floor(t.ty + 0.5f);
  }
  // Effects fade with the text's own alpha too: text alpha 128 at group alpha 1 takes a shadow of
  // alpha 128 down to 64.
  const float textA = style.color.a / 255.0f * alpha;
  if (style.shadow) {
    // The style states distances with y up while layout y runs down, hence the minus sign.
    EmitCopy(list, layout, t, style.shadowDistanceX, -style.shadowDistanceY, Scaled(style.shadowColor, textA), clip);
  }
  if (style.outline) {
    const float dx = style.outlineDistanceX, dy = -style.outlineDistanceY;
    Rgba8 oc = Scaled(style.outlineColor, textA);
    EmitCopy(list, layout, t, dx, dy, oc, clip);
    EmitCopy(list, layout, t, dx, -dy, oc, clip);
    EmitCopy(list, layout, t, -dx, dy, oc, clip);
    EmitCopy(list, layout, t, -dx, -dy, oc, clip);
  }
  // Added last so that the text covers its shadow and outline.
  EmitCopy(list, layout, t, 0, 0, Scaled(style.color, alpha), clip);
}

}  // namespace pel
