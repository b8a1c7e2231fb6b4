// The SDL front end on the offscreen video driver: the presenter draws the golden frame close to the software
// rasterizer's pixels and presenting is skipped when nothing changed (events: sdl_input_test.cpp).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstdio>

#include "../render/golden_scene.h"
#include "platform/render/rasterizer.h"
#include "../../support/sdl_frame_check.h"
#include "platform/sdl/sdl_window.h"

namespace pel {
namespace {

TEST(SdlPresenter, OffscreenFrameMatchesSoftwareRasterizerWithinTolerance) {
  auto win = OffscreenSdlWindow(160, 120);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->DriverName(), "offscreen");
  TextureStore textures;
  GlyphAtlas atlas(textures);
  auto font = atlas.LoadFont(testing_scene::FontPath());
  ASSERT_TRUE(font.ok());
  DrawList list;
  testing_scene::BuildGoldenScene(list, textures, atlas, *font);
  SdlFrameComparison c;
  const auto near = SdlFrameNearSoftware(*win, list, textures, &c);
  if (!near) (void)SavePngFile(c.sdl, std::string(PELMORA_BINARY_DIR) + "/sdl_scene_actual.png");
  EXPECT_TRUE(near);
  std::printf("renderer %s: %d of %d pixels differ by more than 8, largest difference %d\n",
              win->RendererName().c_str(), c.far, c.pixels, c.largest);
}

TEST(SdlPresenter, PresentsOnlyWhenTheListOrTexturesChange) {
  auto win = OffscreenSdlWindow(32, 32);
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
  auto win = OffscreenSdlWindow(8, 8);
  ASSERT_NE(win, nullptr);
  Micros a = win->Now();
  Micros b = win->Now();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace pel
