// Glyph atlas and text layout: best fit, the nine alignments, wrapping, effects and UTF-8 decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/rasterizer.h"
#include "platform/render/text_layout.h"

namespace pel {
namespace {

// Checks glyph rasterising and text layout against one real font, then UTF-8 decoding on its own.
// The fixture loads the font into an atlas built on its texture store, and the layout tests adjust
// the shared style before laying text out. Results are judged by their chosen size, line count and
// fit flag, or by the box around their glyph quads. The effects test carries a layout on through a
// draw list to rasterized pixels. Exact glyph sizes depend on the font, so placement is checked
// with tolerances.
const std::string kFont = std::string(PELMORA_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf";

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto f = atlas.LoadFont(kFont);
    // A fatal failure here makes gtest skip the test body, so no test runs with an unset font.
    ASSERT_TRUE(f.ok()) << f.error();
    style.font = *f;
  }
  // The smallest box around the glyph quads. The edges start inside out so that the first glyph
  // sets all four; a result with no glyphs therefore gives a width and height of about -2e9.
  RectF Bounds(const TextLayoutResult& r) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& g : r.glyphs) {
      x0 = std::min(x0, g.rect.x);
      y0 = std::min(y0, g.rect.y);
      x1 = std::max(x1, g.rect.x + g.rect.w);
      y1 = std::max(y1, g.rect.y + g.rect.h);
    }
    return RectF{x0, y0, x1 - x0, y1 - y0};
  }
  // Must stay above the atlas: members are constructed in declaration order, and the atlas is
  // built from this store.
  TextureStore textures;
  GlyphAtlas atlas{textures};
  TextStyle style;
};

TEST_F(TextLayoutTest, LoadFontErrors) {
  EXPECT_FALSE(atlas.LoadFont("/nonexistent/font.ttf").ok());
  EXPECT_FALSE(atlas.LoadFontFromMemory({1, 2, 3, 4}).ok());
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedIntoAnAtlasTexture) {
  const Glyph& a = atlas.GetGlyph(style.font, 32, false, U'A');
  EXPECT_GT(a.width, 10);
  EXPECT_GT(a.height, 10);
  EXPECT_GT(a.advance, 10);
  EXPECT_NE(a.texture, kWhiteTexture);
  EXPECT_EQ(&atlas.GetGlyph(style.font, 32, false, U'A'), &a);  // cached
  // The reference a is still read after the bold and space glyphs are requested, so references
  // from GetGlyph have to survive later requests.
  const Glyph& bold = atlas.GetGlyph(style.font, 32, true, U'A');
  EXPECT_GE(bold.advance, a.advance);
  EXPECT_EQ(atlas.GetGlyph(style.font, 32, false, U' ').width, 0);
  atlas.Flush();
  const Texture* page = textures.Find(a.texture);
  ASSERT_NE(page, nullptr);
  int covered = 0;
  // Starts at byte 3 and steps by 4 to visit just the alpha of each RGBA pixel.
  for (std::size_t i = 3; i < page->image.pixels.size(); i += 4) covered += page->image.pixels[i] > 0 ? 1 : 0;
  EXPECT_GT(covered, 50);
}

TEST_F(TextLayoutTest, BestFitShrinksALongLabelBelowItsMaximum) {
  style.bestFit = true;
  style.bestFitMin = 8;
  style.bestFitMax = 70;
  // With wrapping off, a smaller font is the only way for the long label to fit.
  style.wrap = false;
  TextLayoutResult shortLabel = LayoutText(atlas, "Play", 400, 100, style);
  EXPECT_EQ(shortLabel.fontSize, 70);
  TextLayoutResult longLabel = LayoutText(atlas, "A much longer label than the button", 400, 100, style);
  EXPECT_LT(longLabel.fontSize, 70);
  EXPECT_GE(longLabel.fontSize, 8);
  EXPECT_TRUE(longLabel.fits);
  EXPECT_LE(longLabel.width, 400);
  // One size larger would not fit: best fit picks the largest that does.
  TextStyle bigger = style;
  bigger.bestFit = false;
  // The check above that the size is under 70 matters here: at the maximum, a size one larger
  // might fit as well.
  bigger.fontSize = longLabel.fontSize + 1;
  EXPECT_FALSE(LayoutText(atlas, "A much longer label than the button", 400, 100, bigger).fits);
  // Nothing fits: the minimum is used.
  TextLayoutResult tiny = LayoutText(atlas, "Does not fit at all", 10, 5, style);
  EXPECT_EQ(tiny.fontSize, 8);
  EXPECT_FALSE(tiny.fits);
}

TEST_F(TextLayoutTest, NineAlignmentsPlaceTheBlock) {
  style.fontSize = 20;
  const float W = 300, H = 200;
  struct Case {
    TextAnchor a;
    int col, row;  // 0 left/top, 1 centre, 2 right/bottom
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0},   {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1},  {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2},   {TextAnchor::LowerRight, 2, 2},
  };
  for (const Case& c : cases) {
    style.alignment = c.a;
    TextLayoutResult r = LayoutText(atlas, "Hello", W, H, style);
    RectF b = Bounds(r);
    // Gaps between the glyph box and the four sides of the rect, with y growing downwards. A box
    // at x 120 that is 60 wide leaves 120 on the left and 300 - 180 = 120 on the right.
    float left = b.x, right = W - (b.x + b.w), top = b.y, bottom = H - (b.y + b.h);
    SCOPED_TRACE(static_cast<int>(c.a));
    if (c.col == 0) {
      EXPECT_LT(left, 4);
    }
    if (c.col == 1) {
      // Moving the block by d changes the difference of the gaps by 2d, so 4 allows it to be 2 off
      // centre.
      EXPECT_NEAR(left, right, 4);
    }
    if (c.col == 2) {
      EXPECT_LT(right, 4);
    }
    if (c.row == 0) {
      // Looser than the 4 used sideways, because the glyph box is shorter than the line: "Hello"
      // has no descenders, for instance.
      EXPECT_LT(top, 10);
    }
    if (c.row == 1) {
      EXPECT_NEAR(top, bottom, 8);
    }
    if (c.row == 2) {
      EXPECT_LT(bottom, 10);
    }
  }
}

TEST_F(TextLayoutTest, WrapBreaksAtSpacesAndNewlinesAlwaysBreak) {
  style.fontSize = 20;
  const char* text = "one two three four five six";
  float full = PreferredTextWidth(atlas, text, style);
  TextLayoutResult wrapped = LayoutText(atlas, text, full / 2, 500, style);
  EXPECT_GE(wrapped.lineCount, 2);
  EXPECT_LE(wrapped.width, full / 2);
  EXPECT_TRUE(wrapped.fits);
  style.wrap = false;
  TextLayoutResult one = LayoutText(atlas, text, full / 2, 500, style);
  EXPECT_EQ(one.lineCount, 1);
  EXPECT_FALSE(one.fits);
  // Wrapping is still off, so these breaks come from the newlines alone; three newlines make four
  // lines, the empty one included.
  EXPECT_EQ(LayoutText(atlas, "a\nb\n\nc", 500, 500, style).lineCount, 4);
  // A single word longer than the rect stays whole on its own line.
  style.wrap = true;
  TextLayoutResult longWord = LayoutText(atlas, "x Incomprehensibilities y", 60, 500, style);
  EXPECT_EQ(longWord.lineCount, 3);
  EXPECT_FALSE(longWord.fits);
  // The extra 1 keeps rounding from wrapping the text that should stay on one line.
  EXPECT_GT(PreferredTextHeight(atlas, text, full / 2, style), PreferredTextHeight(atlas, text, full + 1, style));
}

TEST_F(TextLayoutTest, OutlineAndShadowEmitCopiesUnderTheText) {
  style.fontSize = 16;
  style.color = Rgba8{255, 255, 255, 255};
  style.outline = true;
  style.outlineColor = Rgba8{0, 0, 0, 255};
  style.outlineDistanceX = 5;
  style.outlineDistanceY = -5;
  style.shadow = true;
  style.shadowColor = Rgba8{10, 10, 10, 100};
  TextLayoutResult r = LayoutText(atlas, "Hi", 100, 40, style);
  ASSERT_EQ(r.glyphs.size(), 2u);
  DrawList list;
  list.Reset(100, 40, kTransparent);
  EmitText(list, atlas, r, style, Affine2D::Translate(0, 0), ClipRect::Full(), 0.5f);
  // 2 glyphs x 4 vertices x 6 copies = 48, in paint order: shadow 0 to 7, outlines 8 to 39, text
  // 40 to 47.
  ASSERT_EQ(list.vertices.size(), 2u * 4u * 6u);  // shadow, four outline copies, text
  EXPECT_EQ(list.vertices[0].color.a, 50);         // shadow alpha 100 x group 0.5
  // Opaque alpha under the group's 0.5 is 127.5, which rounds up to 128.
  EXPECT_EQ(list.vertices[8].color, (Rgba8{0, 0, 0, 128}));
  EXPECT_EQ(list.vertices.back().color, (Rgba8{255, 255, 255, 128}));
  // First outline copy sits right 5 and down 5 of the text (distance (5, -5) with y up).
  EXPECT_FLOAT_EQ(list.vertices[8].x, list.vertices[40].x + 5);
  EXPECT_FLOAT_EQ(list.vertices[8].y, list.vertices[40].y + 5);
  // The atlas page is in the texture store, so the rasterizer draws the text.
  PixelImage img = RasterizeToImage(list, textures);
  int lit = 0;
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) lit += img.pixels[i] > 0 ? 1 : 0;
  EXPECT_GT(lit, 40);
}

TEST(Utf8, DecodesAndReplacesInvalidBytes) {
  // One character each of one, two, three and four bytes. For C3 A9 the payload bits are 3 and
  // 0x29, and 3 x 64 + 41 = 233 = 0xE9.
  EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'A', 0xE9, 0x20AC, 0x1F600}));
  // FF cannot start a sequence, so it is replaced alone and the x after it survives.
  EXPECT_EQ(DecodeUtf8("\xFFx"), (std::u32string{0xFFFD, U'x'}));
  EXPECT_EQ(DecodeUtf8("\xC3"), (std::u32string{0xFFFD}));              // truncated
  EXPECT_EQ(DecodeUtf8("\xC0\x80"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
  // The bits would give 0xD800, which is not a character by itself; each of the three bytes counts
  // as one invalid unit.
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80").size(), 3u);                   // surrogate
}

}  // namespace
}  // namespace pel
