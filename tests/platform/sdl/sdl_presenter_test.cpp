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

// Checks the window's drawing and its decision to present, on small offscreen windows. The first
// test draws the golden scene through SDL and compares it with the software rasterizer within a
// tolerance, as the two need not agree on every pixel. The second presents one list repeatedly,
// changing one thing at a time, and reads the returned flag and the running statistics. The last
// reads the window's clock.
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
  // On a mismatch the SDL frame is saved as a picture, so the difference can be looked at after
  // the run.
  if (!near) (void)SavePngFile(c.sdl, std::string(PELMORA_BINARY_DIR) + "/sdl_scene_actual.png");
  EXPECT_TRUE(near);
  std::printf("renderer %s: %d of %d pixels differ by more than 8, largest difference %d\n",
              win->RendererName().c_str(), c.far, c.pixels, c.largest);
}

TEST(SdlPresenter, AFrameWithNoChangePresentsNothing) {
  auto win = OffscreenSdlWindow(32, 32);
  ASSERT_NE(win, nullptr);
  TextureStore textures;
  const TextureId drawn = textures.Add(PixelImage(2, 2, kWhite), TextureFilter::Nearest);
  DrawList list;
  list.Reset(32, 32, Rgba8{0, 0, 0, 255});
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{2, 2, 10, 10}, RectF{0, 0, 1, 1}, kWhite);
  list.AddQuad(drawn, ClipRect::Full(), RectF{20, 2, 6, 6}, RectF{0, 0, 1, 1}, kWhite);
  std::vector<InputEvent> ignored;
  // Takes the window's start-up events off the queue, so the counts below begin from a settled
  // window.
  win->CollectEvents(ignored, 0);
  auto first = win->Present(list, textures);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(*first);
  EXPECT_EQ(win->Stats().wholeFrames, 1);
  EXPECT_FALSE(*win->Present(list, textures)) << "the same list presents nothing";
  // The copy lies at another address, so lists have to be compared by content.
  EXPECT_FALSE(*win->Present(DrawList(list), textures)) << "an equal list presents nothing";
  (void)textures.Add(PixelImage(1, 1, kWhite), TextureFilter::Nearest);
  EXPECT_FALSE(*win->Present(list, textures)) << "a texture the list does not draw changes no pixel";
  list.AddQuad(kWhiteTexture, ClipRect::Full(), RectF{20, 20, 4, 4}, RectF{0, 0, 1, 1}, kWhite);
  EXPECT_TRUE(*win->Present(list, textures));
  // The new quad covers 4 x 4 = 16 pixels, far below the limit of 512.
  EXPECT_LT(win->Stats().lastDamagedPixels, 32 * 32 / 2) << "a small quad redraws a small part";
  // The texture keeps its id and the list stays equal, so comparing lists alone would miss this
  // change.
  ASSERT_TRUE(textures.Update(drawn, PixelImage(2, 2, Rgba8{9, 90, 200, 255})));
  EXPECT_TRUE(*win->Present(list, textures)) << "a texture the list draws changed";
  EXPECT_FALSE(*win->Present(list, textures));
  win->Resize(40, 40);
  EXPECT_TRUE(*win->Present(list, textures)) << "a resize redraws";
  EXPECT_EQ(win->Stats().wholeFrames, 2);
  // The first frame, the added quad, the texture update and the resize make 4; skipped presents
  // are not counted. Only the first and the resize were whole frames.
  EXPECT_EQ(win->Stats().frames, 4);
}

TEST(SdlPresenter, ClockIsMonotonic) {
  auto win = OffscreenSdlWindow(8, 8);
  ASSERT_NE(win, nullptr);
  Micros a = win->Now();
  Micros b = win->Now();
  EXPECT_GE(a, 0);
  // Equal readings are allowed, since both calls may fall within the same microsecond.
  EXPECT_GE(b, a);
}

}  // namespace
}  // namespace pel
