// Two-texture fills: texture scale and offset pick the right texels, the mask cuts, tint and fade multiply,
// the outline band follows the shape's edge, hexagon bevels light or darken the edges that keep them, and
// the rasterizer draws a fill's composed picture.
#include <gtest/gtest.h>

#include "platform/render/masked_fill.h"
#include "platform/render/rasterizer.h"

namespace pel {
namespace {

// A 4 x 4 picture whose texel (x, y) is (40 x, 40 y, 7, 255): every texel tells where it came from.
PixelImage Numbered() {
  PixelImage img(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) img.Set(x, y, Rgba8{static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(40 * y), 7, 255});
  return img;
}

// The lower-left half of a square (bottom-left origin): opaque where the texel lies on or below the diagonal
// from the bottom-left to the top-right corner, rows top to bottom.
PixelImage LowerLeftHalf(int n) {
  PixelImage img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) img.Set(x, y, x <= y ? kWhite : kTransparent);
  return img;
}

TEST(MaskedFill, ScaleAndOffsetPickTheTexelsTable) {
  TextureStore textures;
  const TextureId pic = textures.Add(Numbered(), TextureFilter::Nearest);
  struct Row {
    float sx, sy, ox, oy;
    int i, j;    // texel of the 2 x 2 fill
    int px, py;  // picture texel it shows (rows from the top)
  };
  const Row rows[] = {
      {1, 1, 0, 0, 0, 0, 1, 1},          // whole picture: fill texel (0, 0) covers picture texels 0..1
      {1, 1, 0, 0, 1, 1, 3, 3},
      {0.5f, 0.5f, 0, 0, 0, 0, 0, 2},    // the bottom-left quarter (offsets count from the bottom)
      {0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 2, 0},  // the top-right quarter
      {0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 3, 1},
      {0.25f, 0.25f, 0.625f, 0, 0, 0, 2, 3},  // a cell's share as the board computes it: (0.625, 0) at 0.25
      {0, 1, 0, 0, 1, 0, 0, 1},          // scale 0 across: the left column only
      {1, 1, 1.5f, 0, 0, 0, 3, 1},       // beyond the picture: the edge texel repeats
  };
  for (const Row& r : rows) {
    MaskedFill f;
    f.main = FillTexture{pic, r.sx, r.sy, r.ox, r.oy};
    f.width = f.height = 2;
    const PixelImage out = ComposeFill(f, textures);
    EXPECT_EQ(out.At(r.i, r.j), Numbered().At(r.px, r.py))
        << "scale " << r.sx << "," << r.sy << " offset " << r.ox << "," << r.oy << " texel " << r.i << "," << r.j;
  }
}

TEST(MaskedFill, MaskCutsTintAndFadeMultiply) {
  TextureStore textures;
  const TextureId mask = textures.Add(LowerLeftHalf(8), TextureFilter::Nearest);
  MaskedFill f;
  f.mask = FillTexture{mask};
  f.width = f.height = 8;
  f.tint = Rgba8{255, 128, 0, 255};
  f.alpha = 0.5f;
  PixelImage out = ComposeFill(f, textures);
  EXPECT_EQ(out.At(1, 6), (Rgba8{255, 128, 0, 128}));  // inside the half: tinted white, half faded
  EXPECT_EQ(out.At(6, 1), kTransparent);                 // the cut-away half
  // Scale (0, 1) on the mask samples its left column, which is opaque all the way: the whole square draws.
  f.mask.scaleX = 0;
  out = ComposeFill(f, textures);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(out.At(x, y).a, 128) << x << "," << y;
  // Out-of-range fades clamp; a missing texture counts as white.
  f.alpha = 7.0f;
  f.mask.texture = 999;
  EXPECT_EQ(ComposeFill(f, textures).At(6, 1), (Rgba8{255, 128, 0, 255}));
  f.alpha = -1.0f;
  EXPECT_EQ(ComposeFill(f, textures).At(6, 1).a, 0);
}

TEST(MaskedFill, OutlineBandFollowsTheShapesEdge) {
  TextureStore textures;
  MaskedFill f;
  f.width = f.height = 10;
  f.outlineWidth = 2;
  f.outlineColor = Rgba8{0, 0, 255, 255};
  f.tint = Rgba8{255, 0, 0, 255};
  const PixelImage out = ComposeFill(f, textures);  // no mask: the whole square is the shape
  struct Row {
    int x, y;
    bool outline;
  };
  const Row rows[] = {{0, 5, true}, {1, 5, true}, {2, 5, false}, {5, 5, false}, {9, 9, true}, {7, 7, false}};
  for (const Row& r : rows)
    EXPECT_EQ(out.At(r.x, r.y), r.outline ? f.outlineColor : f.tint) << r.x << "," << r.y;
  f.outlineWidth = 0;
  EXPECT_EQ(ComposeFill(f, textures).At(0, 5), f.tint);
}

TEST(MaskedFill, HexagonBevelsLightTopDarkenBottomAndCanBeSwitchedOff) {
  TextureStore textures;
  const Rgba8 grey{128, 128, 128, 255};
  const TextureId pic = textures.Add(PixelImage(4, 4, grey), TextureFilter::Nearest);
  MaskedFill f;
  f.shape = FillShape::Hexagon;
  f.main = FillTexture{pic};
  f.width = 40;
  f.height = 40;
  f.bevelWidth = 4;
  PixelImage out = ComposeFill(f, textures);
  EXPECT_EQ(out.At(20, 20), grey);  // the middle has no bevel
  EXPECT_GT(out.At(20, 0).r, grey.r);
  EXPECT_LT(out.At(20, 39).r, grey.r);
  EXPECT_GT(out.At(20, 0).r, out.At(20, 2).r);  // fading inward
  // Top and bottom switched off: those bands keep the picture; the others still shade.
  f.bevelEdges = kHexAllEdges & ~(kHexTop | kHexBottom);
  out = ComposeFill(f, textures);
  EXPECT_EQ(out.At(20, 0), grey);
  EXPECT_EQ(out.At(20, 39), grey);
  EXPECT_NE(out.At(3, 20), grey);  // the left point, between the two left edges
  // The tint applies only to obstacles; the fade always.
  f.tint = Rgba8{255, 0, 0, 255};
  EXPECT_EQ(ComposeFill(f, textures).At(20, 20), grey);
  f.tinted = true;
  f.alpha = 0;
  EXPECT_EQ(ComposeFill(f, textures).At(20, 20), kTransparent);
  f.alpha = 1;
  EXPECT_EQ(ComposeFill(f, textures).At(20, 20), (Rgba8{128, 0, 0, 255}));
}

TEST(MaskedFill, TheRasterizerDrawsTheComposedPicture) {
  TextureStore textures;
  const TextureId mask = textures.Add(LowerLeftHalf(8), TextureFilter::Nearest);
  MaskedFill f;
  f.mask = FillTexture{mask};
  f.width = f.height = 8;
  f.tint = Rgba8{0, 200, 0, 255};
  DrawList list;
  list.Reset(12, 12, Rgba8{0, 0, 0, 255});
  const DrawVertex corners[4] = {{2, 2, kWhite, 0, 0}, {10, 2, kWhite, 0, 0}, {10, 10, kWhite, 0, 0},
                                 {2, 10, kWhite, 0, 0}};
  list.AddFilledQuad(f, ClipRect::Full(), corners);
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{0, 0, 1, 1}, RectF{0, 0, 1, 1}, kWhite);
  ASSERT_EQ(list.commands.size(), 2u);  // a fill is a command of its own
  const PixelImage composed = ComposeFill(f, textures);
  const PixelImage frame = RasterizeToImage(list, textures);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgba8 c = composed.At(x, y);
      const Rgba8 want = c.a == 0 ? Rgba8{0, 0, 0, 255} : c;
      ASSERT_EQ(frame.At(x + 2, y + 2), want) << x << "," << y;
    }
  EXPECT_EQ(frame.At(0, 0), kWhite);
  // A command naming a fill the list does not hold draws nothing (and reads nothing beyond the list).
  list.commands[0].fill = 5;
  const PixelImage broken = RasterizeToImage(list, textures);
  EXPECT_EQ(broken.At(3, 8), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(broken.At(0, 0), kWhite);
}

}  // namespace
}  // namespace pel
