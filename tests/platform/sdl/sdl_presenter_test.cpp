// The SDL front end on the offscreen video driver: the presenter draws the golden frame close to the software
// rasterizer's pixels and presenting is skipped when nothing changed (events: sdl_input_test.cpp).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstdio>

#include "../render/golden_scene.h"
#include "platform/render/rasterizer.h"
#include "platform/sdl/sdl_window.h"

namespace pel {
namespace {

std::unique_ptr<SdlWindow> OffscreenWindow(int w, int h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlWindowOptions o;
  o.width = w;
  o.height = h;
  o.hidden = true;
  auto win = SdlWindow::Create(o);
  EXPECT_TRUE(win.ok()) << (win.ok() ? "" : win.error());
  return win.ok() ? std::move(*win) : nullptr;
}

TEST(SdlPresenter, OffscreenFrameMatchesSoftwareRasterizerWithinTolerance) {
  auto win = OffscreenWindow(160, 120);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->DriverName(), "offscreen");
  TextureStore textures;
  GlyphAtlas atlas(textures);
  auto font = atlas.LoadFont(testing_scene::FontPath());
  ASSERT_TRUE(font.ok());
  DrawList list;
  testing_scene::BuildGoldenScene(list, textures, atlas, *font);
  PixelImage soft = RasterizeToImage(list, textures);
  auto sdl = win->PresentAndRead(list, textures);
  ASSERT_TRUE(sdl.ok()) << sdl.error();
  ASSERT_EQ(sdl->width, soft.width);
  ASSERT_EQ(sdl->height, soft.height);
  // GPU-free rounding differs slightly (edge coverage, bilinear weights): most pixels close, a few edge ones off.
  int far = 0, maxDiff = 0;
  for (int y = 0; y < soft.height; ++y)
    for (int x = 0; x < soft.width; ++x) {
      Rgba8 a = soft.At(x, y), b = sdl->At(x, y);
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      maxDiff = std::max(maxDiff, d);
      if (d > 8) ++far;
    }
  const int pixels = soft.width * soft.height;
  if (far * 100 > pixels) {
    (void)SavePngFile(*sdl, std::string(PELMORA_BINARY_DIR) + "/sdl_scene_actual.png");
  }
  EXPECT_LE(far * 100, pixels) << far << " pixels differ by more than 8; renderer " << win->RendererName();
  std::printf("renderer %s: %d of %d pixels differ by more than 8, largest difference %d\n",
              win->RendererName().c_str(), far, pixels, maxDiff);
}

TEST(SdlPresenter, PresentsOnlyWhenTheListOrTexturesChange) {
  auto win = OffscreenWindow(32, 32);
  ASSERT_NE(win, nullptr);
  TextureStore textures;
  DrawList list;
  list.Reset(32, 32, Rgba8{0, 0, 0, 255});
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{2, 2, 10, 10}, RectF{0, 0, 1, 1}, kWhite);
  std::vector<InputEvent> ignored;
  win->CollectEvents(ignored, 0);
  auto first = win->Present(list, textures);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(*first);
  EXPECT_FALSE(*win->Present(list, textures));
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{20, 20, 4, 4}, RectF{0, 0, 1, 1}, kWhite);
  EXPECT_TRUE(*win->Present(list, textures));
  textures.Add(PixelImage(1, 1, kWhite), TextureFilter::Nearest);
  EXPECT_TRUE(*win->Present(list, textures));
  EXPECT_FALSE(*win->Present(list, textures));
}

TEST(SdlPresenter, ClockIsMonotonic) {
  auto win = OffscreenWindow(8, 8);
  ASSERT_NE(win, nullptr);
  Micros a = win->Now();
  Micros b = win->Now();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace pel
