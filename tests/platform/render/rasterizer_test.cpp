// Software rasterizer: coverage (top-left rule, shared edges, clipping), blending arithmetic and texture sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/draw_list.h"
#include "platform/render/rasterizer.h"

namespace pel {
namespace {

// Draws small lists of quads and triangles into an image in memory and compares the pixels with
// values worked out by hand or with a second way of drawing the same thing. A rasterizer test
// fills a TextureStore if it needs textures, calls Reset on a DrawList to set the frame size and
// clear colour, adds shapes and passes both to RasterizeToImage. Commands name textures by id, so
// the store given there must be the one that issued the ids. CountPixels counts exact colour
// matches, which turns coverage into a single number. The last two tests check the bookkeeping of
// the list and the store without drawing.
int CountPixels(const PixelImage& img, Rgba8 c) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += img.At(x, y) == c ? 1 : 0;
  return n;
}

TEST(Rasterizer, QuadOnPixelGridCoversExactlyItsPixels) {
  TextureStore tex;
  DrawList list;
  list.Reset(8, 6, kTransparent);
  // The rectangle is x, y, width, height, so it covers columns 1 to 3 and rows 2 to 3, six pixels.
  // Column 4 and row 4 stay clear because their pixel centres, at 4.5, lie past the edges at 4.
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{1, 2, 3, 2}, RectF{0, 0, 1, 1}, Rgba8{255, 0, 0, 255});
  PixelImage img = RasterizeToImage(list, tex);
  EXPECT_EQ(CountPixels(img, Rgba8{255, 0, 0, 255}), 6);
  EXPECT_EQ(img.At(1, 2), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.At(3, 3), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(img.At(4, 3), kTransparent);
  EXPECT_EQ(img.At(1, 4), kTransparent);
}

TEST(Rasterizer, SharedEdgesAreDrawnOnceWithNoGaps) {
  // A translucent fan of triangles around an off-grid centre: every pixel of the square is blended exactly once.
  TextureStore tex;
  DrawList list;
  list.Reset(10, 10, Rgba8{0, 0, 0, 255});
  const Rgba8 half{255, 255, 255, 128};
  DrawVertex c{5.3f, 4.7f, half, 0, 0};
  DrawVertex corners[4] = {{0, 0, half, 0, 0}, {10, 0, half, 0, 0}, {10, 10, half, 0, 0}, {0, 10, half, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    // Neighbouring triangles share the edge from the centre to a corner, and the modulo closes the
    // fan by joining the last corner to the first.
    DrawVertex tri[3] = {c, corners[i], corners[(i + 1) % 4]};
    // Indices count from the vertices passed in the same call, so each triangle can use 0, 1, 2.
    const std::uint32_t idx[3] = {0, 1, 2};
    list.AddTriangles(kWhiteTexture, ClipRect::Full(), tri, 3, idx, 3);
  }
  PixelImage img = RasterizeToImage(list, tex);
  // One blend of white at alpha 128 over black gives 128. A pixel missed at a shared edge would
  // stay 0 and one drawn twice would be about 192, so 100 matches mean one blend for each pixel of
  // the 10 x 10 frame.
  EXPECT_EQ(CountPixels(img, Rgba8{128, 128, 128, 255}), 100);
}

TEST(Rasterizer, BothWindingsDrawAndDegenerateTrianglesDoNot) {
  TextureStore tex;
  DrawList list;
  list.Reset(4, 4, kTransparent);
  const Rgba8 red{255, 0, 0, 255};
  // This triangle and the next split the square along the diagonal from (4, 0) to (0, 4) and wind
  // in opposite directions. Four pixel centres, such as (0.5, 3.5), lie exactly on that diagonal,
  // so one of the two triangles must claim them to reach 16.
  DrawVertex cw[3] = {{0, 0, red, 0, 0}, {4, 0, red, 0, 0}, {0, 4, red, 0, 0}};
  DrawVertex ccw[3] = {{4, 4, red, 0, 0}, {4, 0, red, 0, 0}, {0, 4, red, 0, 0}};
  DrawVertex flat[3] = {{0, 0, red, 0, 0}, {2, 2, red, 0, 0}, {4, 4, red, 0, 0}};
  const std::uint32_t idx[3] = {0, 1, 2};
  list.AddTriangles(kWhiteTexture, ClipRect::Full(), cw, 3, idx, 3);
  list.AddTriangles(kWhiteTexture, ClipRect::Full(), ccw, 3, idx, 3);
  list.AddTriangles(kWhiteTexture, ClipRect::Full(), flat, 3, idx, 3);
  EXPECT_EQ(CountPixels(RasterizeToImage(list, tex), red), 16);
}

TEST(Rasterizer, ClipRectLimitsPixels) {
  TextureStore tex;
  DrawList list;
  list.Reset(10, 10, kTransparent);
  // The quad fills the frame, so the clip alone decides the result: columns 2 to 5 and rows 3 to
  // 4, eight pixels.
  list.AddQuad(kWhiteTexture, ClipRect{2, 3, 4, 2}, RectF{0, 0, 10, 10}, RectF{0, 0, 1, 1}, kWhite);
  PixelImage img = RasterizeToImage(list, tex);
  EXPECT_EQ(CountPixels(img, kWhite), 8);
  EXPECT_EQ(img.At(2, 3), kWhite);
  EXPECT_EQ(img.At(5, 4), kWhite);
  EXPECT_EQ(img.At(6, 4), kTransparent);
  // The overlap runs from 3 to 5 on both axes, hence a 2 x 2 size. Intersecting with Full leaves
  // the other rectangle unchanged.
  EXPECT_EQ(ClipRect({0, 0, 5, 5}).Intersect(ClipRect{3, 3, 5, 5}), (ClipRect{3, 3, 2, 2}));
  EXPECT_EQ(ClipRect::Full().Intersect(ClipRect{1, 2, 3, 4}), (ClipRect{1, 2, 3, 4}));
}

TEST(Rasterizer, StraightAlphaOverBlendTable) {
  // In the last row a = 51 / 255 = 0.2, so the colour is 100 * 0.8 = 80 and alpha is 51 + 200 *
  // 0.8 = 211. The second row shows that the result is not divided by its alpha: white at 64 over
  // clear stores 64 in the colour channels too.
  struct Case {
    Rgba8 dst, src, want;
  };
  // rgb = src * a + dst * (1 - a), alpha = a + dst.a * (1 - a), rounded to nearest.
  const Case cases[] = {
      {{0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
      {{0, 0, 0, 0}, {255, 255, 255, 64}, {64, 64, 64, 64}},
      {{10, 20, 30, 100}, {200, 100, 50, 255}, {200, 100, 50, 255}},
      {{10, 20, 30, 100}, {200, 100, 50, 0}, {10, 20, 30, 100}},
      {{100, 100, 100, 200}, {0, 0, 0, 51}, {80, 80, 80, 211}},
  };
  TextureStore tex;
  for (const Case& c : cases) {
    DrawList list;
    // The clear colour serves as the destination, so each case needs a fresh list with a one-pixel
    // frame.
    list.Reset(1, 1, c.dst);
    list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{0, 0, 1, 1}, RectF{0, 0, 1, 1}, c.src);
    EXPECT_EQ(RasterizeToImage(list, tex).At(0, 0), c.want)
        << int(c.src.r) << "," << int(c.src.a) << " over " << int(c.dst.r) << "," << int(c.dst.a);
  }
}

TEST(Rasterizer, VertexColourModulatesTexel) {
  TextureStore tex;
  PixelImage texel(1, 1, Rgba8{200, 100, 50, 255});
  TextureId id = tex.Add(texel, TextureFilter::Nearest);
  DrawList list;
  list.Reset(1, 1, kTransparent);
  list.AddQuad(id, ClipRect::Full(), RectF{0, 0, 1, 1}, RectF{0, 0, 1, 1}, Rgba8{255, 128, 0, 255});
  // Each channel is texel * vertex colour / 255, rounded: green is 100 * 128 / 255 = 50.2, stored
  // as 50.
  EXPECT_EQ(RasterizeToImage(list, tex).At(0, 0), (Rgba8{200, 50, 0, 255}));
}

TEST(Rasterizer, NearestAndBilinearSampling) {
  TextureStore tex;
  PixelImage two(2, 1);
  two.Set(0, 0, Rgba8{0, 0, 0, 255});
  two.Set(1, 0, Rgba8{255, 255, 255, 255});
  TextureId nearest = tex.Add(two, TextureFilter::Nearest);
  TextureId bilinear = tex.Add(two, TextureFilter::Bilinear);
  DrawList list;
  list.Reset(4, 2, kTransparent);
  // Both quads stretch two texels over four pixels, nearest in row 0 and bilinear in row 1, so one
  // frame holds both results.
  list.AddQuad(nearest, ClipRect::Full(), RectF{0, 0, 4, 1}, RectF{0, 0, 1, 1}, kWhite);
  list.AddQuad(bilinear, ClipRect::Full(), RectF{0, 1, 4, 1}, RectF{0, 0, 1, 1}, kWhite);
  PixelImage img = RasterizeToImage(list, tex);
  const int nearestWant[4] = {0, 0, 255, 255};
  // Pixel centres 0.125, 0.375, 0.625, 0.875 of the width = texel coordinates 0.25, 0.75, 1.25, 1.75 (edges clamp).
  const int bilinearWant[4] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(img.At(x, 0).r, nearestWant[x]) << x;
    EXPECT_EQ(img.At(x, 1).r, bilinearWant[x]) << x;
  }
}

TEST(Rasterizer, GradientInterpolatesVertexColours) {
  TextureStore tex;
  DrawList list;
  list.Reset(4, 1, kTransparent);
  const Rgba8 black{0, 0, 0, 255}, white{255, 255, 255, 255};
  // Corners run clockwise from the top left. Colour changes only from left to right, so both
  // triangles of the quad must give the same ramp.
  DrawVertex c[4] = {{0, 0, black, 0, 0}, {4, 0, white, 1, 0}, {4, 1, white, 1, 1}, {0, 1, black, 0, 1}};
  list.AddQuad(kWhiteTexture, ClipRect::Full(), c);
  PixelImage img = RasterizeToImage(list, tex);
  // The unrounded values are 31.875, 95.625, 159.375 and 223.125.
  const int want[4] = {32, 96, 159, 223};  // 255 * (x + 0.5) / 4
  for (int x = 0; x < 4; ++x) EXPECT_EQ(img.At(x, 0).r, want[x]) << x;
}

TEST(Rasterizer, RectangleFastPathEqualsTheTrianglePair) {
  // AddQuad's index pattern takes the rectangle path; the same corners as (0,1,2), (2,3,0) take the triangle path.
  // Coverage is identical; the texture planes are the same mathematically but rounded separately, so a texel
  // weight may differ by one step (values within 1).
  PixelImage texels(5, 3);
  // Blue is 200 and alpha at least 120 in every texel. Even the faintest covered pixel therefore
  // ends near blue 73 against the clear colour's 30, which lets the comparison below tell covered
  // pixels from clear ones.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      texels.Set(x, y, Rgba8{static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(90 * y), 200,
                             static_cast<std::uint8_t>(120 + 30 * x)});
  struct Case {
    RectF rect, uv;
    TextureFilter filter;
  };
  const Case cases[] = {
      {{1.3f, 2.7f, 17.4f, 9.9f}, {0, 0, 1, 1}, TextureFilter::Bilinear},
      {{0.5f, 0.5f, 20.0f, 11.0f}, {0.2f, 0.1f, 0.6f, 0.7f}, TextureFilter::Bilinear},
      {{3.0f, 1.0f, 5.0f, 3.0f}, {0, 0, 1, 1}, TextureFilter::Bilinear},  // 1:1, texel aligned
      {{2.25f, 3.75f, 13.1f, 6.2f}, {1, 1, -1, -1}, TextureFilter::Bilinear},  // mirrored
      {{-4.4f, -2.2f, 30.0f, 20.0f}, {0, 0, 1, 1}, TextureFilter::Nearest},   // partly off target
      {{4.3f, 2.6f, 2.0f, 1.4f}, {0, 0, 1, 1}, TextureFilter::Bilinear},      // drawn smaller than its texels
  };
  for (const Case& c : cases) {
    TextureStore tex;
    TextureId id = tex.Add(texels, c.filter);
    const Rgba8 tint{230, 200, 180, 210};
    DrawList quad;
    quad.Reset(24, 16, Rgba8{10, 20, 30, 255});
    quad.AddQuad(id, ClipRect{1, 1, 21, 13}, c.rect, c.uv, tint);
    // Copying keeps the frame size and clear colour; only the geometry is then emptied and added
    // again.
    DrawList pair = quad;
    const std::uint32_t idx[6] = {0, 1, 2, 2, 3, 0};
    pair.indices.clear();
    pair.commands.clear();
    // The corners are copied out before the vertices are cleared, since AddTriangles needs them as
    // input while it refills that same list.
    std::vector<DrawVertex> corners(quad.vertices.begin(), quad.vertices.end());
    pair.vertices.clear();
    pair.AddTriangles(id, ClipRect{1, 1, 21, 13}, corners.data(), 4, idx, 6);
    PixelImage a = RasterizeToImage(quad, tex), b = RasterizeToImage(pair, tex);
    const PixelImage clear(a.width, a.height, Rgba8{10, 20, 30, 255});
    int differing = 0, maxDiff = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        Rgba8 p = a.At(x, y), q = b.At(x, y);
        // A pixel counts as covered when it differs from the clear colour. Coverage must agree
        // exactly, while the colours may differ slightly.
        EXPECT_EQ(p == clear.At(x, y), q == clear.At(x, y)) << "coverage differs at " << x << "," << y;
        int dd = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        differing += dd != 0 ? 1 : 0;
        maxDiff = std::max(maxDiff, dd);
      }
    EXPECT_LE(maxDiff, 1) << "rect " << c.rect.x << "," << c.rect.y;
    // The rounding allowance is also bounded in number: at most three pixels of a frame may be
    // off, so a small shift across the whole quad still fails.
    EXPECT_LE(differing, 3) << "rect " << c.rect.x << "," << c.rect.y;
  }
}

TEST(Rasterizer, ClearTexelsAreSkippedWithoutChangingAPixel) {
  // Rows of small textures are cut to their non-clear columns. The same picture as the top of a texture too
  // large to be cut (its lower rows repeat the last row, so edge clamping reads the same texels) must draw
  // exactly the same pixels.
  constexpr int kW = 16, kH = 16, kTallH = 8192;  // kW * kTallH is above the cut's size limit
  PixelImage small(kW, kH), tall(kW, kTallH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The rows cover the different shapes a cut can meet: rows 0 and 2 are wholly clear, row 1
      // has only the left dot, rows 13 to 15 only the right edge, and row 11 has the dot, the band
      // in columns 5 to 11 and the right edge, with clear gaps between them.
      Rgba8 c = kTransparent;
      if (y >= 3 && y < 13 && x >= 2 + y / 3 && x < 9 + y / 3) c = Rgba8{200, 90, 40, 255};  // slanted band
      if (x == 0 && y % 5 == 1) c = Rgba8{30, 220, 90, 120};                                    // left edge dots
      if (x == kW - 1 && y >= 10) c = Rgba8{250, 250, 20, 60};                                  // right edge run
      small.Set(x, y, c);
    }
  for (int y = 0; y < kTallH; ++y)
    for (int x = 0; x < kW; ++x) tall.Set(x, y, small.At(x, std::min(y, kH - 1)));
  struct Case {
    RectF rect, uv;
    Rgba8 tint;
  };
  const Rgba8 opaque{255, 255, 255, 255}, tinted{230, 200, 180, 140};
  const Case cases[] = {
      {{1.3f, 2.7f, 11.5f, 11.5f}, {0, 0, 1, 1}, opaque},       // drawn smaller than its texels
      {{0.4f, 0.6f, 37.0f, 29.0f}, {0, 0, 1, 1}, tinted},       // drawn larger
      {{3.0f, 1.0f, 16.0f, 16.0f}, {0, 0, 1, 1}, opaque},       // 1:1, texel aligned
      {{-6.2f, -3.1f, 30.0f, 40.0f}, {0.1f, 0.2f, 0.8f, 0.7f}, tinted},  // partly off target, a part of it
      {{2.25f, 3.75f, 13.1f, 9.2f}, {1, 1, -1, -1}, opaque},    // mirrored (not cut)
  };
  for (const Case& c : cases) {
    TextureStore tex;
    const TextureId smallId = tex.Add(small, TextureFilter::Bilinear);
    const TextureId tallId = tex.Add(tall, TextureFilter::Bilinear);
    // Scales v so that both textures read the same rows: 0.2 of 16 rows is 3.2, and 0.2 / 512 of
    // 8192 rows is also 3.2. An inexact factor could shift the filter weights and break the exact
    // comparison.
    constexpr float kRows = static_cast<float>(kH) / kTallH;  // a power of two: exact in float
    DrawList a, b;
    a.Reset(40, 32, Rgba8{10, 20, 30, 255});
    b.Reset(40, 32, Rgba8{10, 20, 30, 255});
    a.AddQuad(smallId, ClipRect::Full(), c.rect, c.uv, c.tint);
    b.AddQuad(tallId, ClipRect::Full(), c.rect, RectF{c.uv.x, c.uv.y * kRows, c.uv.w, c.uv.h * kRows}, c.tint);
    const PixelImage pa = RasterizeToImage(a, tex), pb = RasterizeToImage(b, tex);
    EXPECT_TRUE(pa == pb) << "rect " << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h;
    // Two blank frames would also be equal, so this keeps the check above from passing on nothing.
    EXPECT_FALSE(pa == PixelImage(40, 32, Rgba8{10, 20, 30, 255})) << "the case draws something";
  }
}

TEST(DrawList, MergesRunsAndSplitsOnTextureOrClipChange) {
  DrawList list;
  list.Reset(10, 10, kTransparent);
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{0, 0, 1, 1}, RectF{0, 0, 1, 1}, kWhite);
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{1, 0, 1, 1}, RectF{0, 0, 1, 1}, kWhite);
  list.AddQuad(7, ClipRect::Full(), RectF{2, 0, 1, 1}, RectF{0, 0, 1, 1}, kWhite);
  // Same texture as the quad before but another clip, which alone must start a new command.
  list.AddQuad(7, ClipRect{0, 0, 5, 5}, RectF{3, 0, 1, 1}, RectF{0, 0, 1, 1}, kWhite);
  ASSERT_EQ(list.commands.size(), 3u);
  // The first two quads share texture and clip, so one command holds both at six indices each. The
  // third quad then starts at index 12 and the fourth at 18.
  EXPECT_EQ(list.commands[0].indexCount, 12u);
  EXPECT_EQ(list.commands[1].firstIndex, 12u);
  EXPECT_EQ(list.commands[2].firstIndex, 18u);
  EXPECT_EQ(list.indices[12], 8u);  // absolute vertex index of the third quad's first corner
  EXPECT_EQ(list.vertices.size(), 16u);
}

TEST(TextureStore, IdsVersionsAndWhiteTexture) {
  TextureStore s;
  // A new store already holds the white texture. The check stops the test on null because the next
  // line dereferences the pointer.
  ASSERT_NE(s.Find(kWhiteTexture), nullptr);
  EXPECT_EQ(s.Find(kWhiteTexture)->image.At(0, 0), kWhite);
  auto g0 = s.Generation();
  TextureId id = s.Add(PixelImage(2, 2, kWhite), TextureFilter::Nearest);
  EXPECT_NE(id, kWhiteTexture);
  EXPECT_GT(s.Generation(), g0);
  EXPECT_EQ(s.Find(id)->version, 1u);
  // Update keeps the id, raises the version by one and may change the size, here from 2 x 2 to 3 x
  // 1. For an id the store does not hold it returns false.
  EXPECT_TRUE(s.Update(id, PixelImage(3, 1)));
  EXPECT_EQ(s.Find(id)->version, 2u);
  EXPECT_EQ(s.Find(id)->image.width, 3);
  EXPECT_FALSE(s.Update(999, PixelImage(1, 1)));
  s.Remove(id);
  // Removing the white texture has no effect, so untextured quads can still refer to it
  // afterwards.
  s.Remove(kWhiteTexture);
  EXPECT_EQ(s.Find(id), nullptr);
  EXPECT_NE(s.Find(kWhiteTexture), nullptr);
}

}  // namespace
}  // namespace pel
