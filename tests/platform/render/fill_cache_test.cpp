// The composed-fill cache: a frame drawn through a kept cache equals a frame drawn from scratch after the
// fill's parameters, its on-screen size, its textures' pixels or their presence change, or another store
// is drawn; entries a frame did not draw are dropped.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/fill_cache.h"
#include "platform/render/rasterizer.h"

namespace pel {
namespace {

PixelImage Checker(int n, Rgba8 a, Rgba8 b) {
  PixelImage img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) img.Set(x, y, (x + y) % 2 == 0 ? a : b);
  return img;
}

PixelImage LowerLeftHalf(int n) {
  PixelImage img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) img.Set(x, y, x <= y ? kWhite : kTransparent);
  return img;
}

DrawList OneFill(const MaskedFill& f) {
  DrawList list;
  list.Reset(12, 12, Rgba8{0, 0, 0, 255});
  const DrawVertex corners[4] = {{2, 2, kWhite, 0, 0}, {10, 2, kWhite, 0, 0}, {10, 10, kWhite, 0, 0},
                                 {2, 10, kWhite, 0, 0}};
  list.AddFilledQuad(f, ClipRect::Full(), corners);
  return list;
}

TEST(FillCache, KeptPicturesFollowEveryChangeTable) {
  TextureStore textures;
  MaskedFill fill;
  fill.main = FillTexture{textures.Add(Checker(4, Rgba8{200, 40, 40, 255}, Rgba8{40, 200, 40, 255}),
                                       TextureFilter::Nearest)};
  fill.mask = FillTexture{textures.Add(LowerLeftHalf(8), TextureFilter::Nearest)};
  fill.width = fill.height = 8;
  ComposedFills cache;
  PixelImage kept;
  Rasterize(OneFill(fill), textures, kept, cache);
  ASSERT_EQ(cache.size(), 1u);

  struct Step {
    std::string what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"tint", [&] { fill.tint = Rgba8{90, 90, 255, 255}; }},
      {"fade", [&] { fill.alpha = 0.5f; }},
      {"outline", [&] { fill.outlineWidth = 1.5f; }},
      {"on-screen size", [&] { fill.width = fill.height = 5; }},
      {"main texture offset", [&] { fill.main.offsetX = 0.25f; }},
      {"main pixels", [&] { textures.Update(fill.main.texture, Checker(4, kWhite, Rgba8{0, 0, 255, 255})); }},
      {"mask pixels", [&] { textures.Update(fill.mask.texture, Checker(8, kWhite, kTransparent)); }},
      {"mask removed", [&] { textures.Remove(fill.mask.texture); }},  // a missing mask cuts nothing
  };
  for (const Step& s : steps) {
    const PixelImage before = kept;
    s.change();
    Rasterize(OneFill(fill), textures, kept, cache);
    EXPECT_EQ(kept, RasterizeToImage(OneFill(fill), textures)) << s.what;
    EXPECT_NE(kept, before) << s.what << ": the kept picture was shown again";
  }

  // Another store whose ids and versions match the first one's (main updated once, mask gone) but whose
  // pixels differ.
  TextureStore other;
  const TextureId main = other.Add(PixelImage(4, 4, kWhite), TextureFilter::Nearest);
  other.Update(main, Checker(4, Rgba8{0, 0, 0, 255}, kWhite));
  const TextureId mask = other.Add(LowerLeftHalf(8), TextureFilter::Nearest);
  other.Remove(mask);
  ASSERT_EQ(main, fill.main.texture);
  ASSERT_EQ(mask, fill.mask.texture);
  ASSERT_EQ(other.Find(main)->version, textures.Find(main)->version);
  const PixelImage before = kept;
  Rasterize(OneFill(fill), other, kept, cache);
  EXPECT_EQ(kept, RasterizeToImage(OneFill(fill), other));
  EXPECT_NE(kept, before);
}

TEST(FillCache, DropsWhatAFrameDidNotDrawAndReusesWhatItDid) {
  TextureStore textures;
  int made = 0, dropped = 0;
  FillCache<int> cache([&](int&) { ++dropped; });
  const auto make = [&](const MaskedFill&, const TextureStore&, bool&) { return ++made; };
  MaskedFill a, b;
  a.width = a.height = 4;
  b.width = b.height = 6;
  EXPECT_EQ(*cache.Get(a, textures, make), 1);
  EXPECT_EQ(*cache.Get(a, textures, make), 1);  // the same fill twice in a frame: composed once
  EXPECT_EQ(*cache.Get(b, textures, make), 2);
  cache.EndFrame();
  EXPECT_EQ(*cache.Get(a, textures, make), 1);  // kept across frames
  cache.EndFrame();                             // b was not drawn
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(dropped, 1);
  // A failed make keeps nothing.
  EXPECT_EQ(cache.Get(b, textures, [](const MaskedFill&, const TextureStore&, bool& ok) {
    ok = false;
    return 0;
  }), nullptr);
  EXPECT_EQ(cache.size(), 1u);
  cache.Clear();
  EXPECT_EQ(dropped, 2);
}

TEST(FillCache, ThePixelBudgetHoldsBetweenFrames) {
  TextureStore textures;
  FillCache<int> cache;
  const auto make = [](const MaskedFill&, const TextureStore&, bool&) { return 0; };
  MaskedFill f;
  f.width = f.height = 2048;  // 4 M pixels each
  for (int i = 0; i < 6; ++i) {
    f.alpha = 0.1f * static_cast<float>(i + 1);
    ASSERT_NE(cache.Get(f, textures, make), nullptr);
  }
  EXPECT_EQ(cache.size(), 6u);  // a frame may use more than the budget
  cache.EndFrame();
  EXPECT_LE(static_cast<std::int64_t>(cache.size()) * 2048 * 2048, ComposedFills::kPixelBudget);
}

}  // namespace
}  // namespace pel
