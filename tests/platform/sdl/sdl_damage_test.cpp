// Damage-limited presenting in a real offscreen SDL window: over a seeded run of edits, the kept frame that
// only the damaged rectangles redraw equals, pixel for pixel, a frame the same renderer draws whole, for both
// ways of drawing (the renderer's geometry into a render target, the software rasterizer uploaded where
// damaged; the latter also equals the software rasterizer's own frame exactly); a frame whose list changed
// no pixel is not presented; frames shown on the window's own surface, only the damage copied, leave on it
// exactly the rasterizer's frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "../render/damage_scene.h"
#include "platform/render/damage.h"
#include "platform/render/rasterizer.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_window.h"
#include "../../support/sdl_frame_check.h"

namespace pel {
namespace {

struct Drawing {
  const char* name;
  SdlFrameDrawing drawing;
};
void PrintTo(const Drawing& d, std::ostream* os) { *os << d.name; }

class SdlDamage : public ::testing::TestWithParam<Drawing> {};

TEST_P(SdlDamage, DamagedFramesEqualWholeFramesPixelForPixel) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  using testing_damage::Scene;
  SDL_Window* window = SDL_CreateWindow("damage", 0, 0, Scene::kWidth, Scene::kHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    SdlPresenter damaged(renderer, GetParam().drawing), whole(renderer, GetParam().drawing);
    TextureStore textures;
    testing_damage::EditedScene scene(textures);
    DamageTracker tracker;
    int partial = 0;
    for (int frame = 0; frame < 120; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const int edit = scene.Edit(frame);
      const DrawList list = scene.Build();
      const Damage d = tracker.Update(list, textures);
      if (edit == 6) {
        EXPECT_TRUE(d.None());
      }
      if (!d.whole) ++partial;
      ASSERT_TRUE(damaged.Draw(list, textures, d).ok());
      ASSERT_TRUE(whole.Draw(list, textures).ok());
      auto a = damaged.ReadBack();
      auto b = whole.ReadBack();
      ASSERT_TRUE(a.ok() && b.ok());
      ASSERT_EQ(a->pixels, b->pixels) << "edit " << edit;
      if (GetParam().drawing == SdlFrameDrawing::Software) {
        ASSERT_EQ(a->pixels, RasterizeToImage(list, textures).pixels);
      }
    }
    EXPECT_GT(partial, 60);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(BothWays, SdlDamage,
                         ::testing::Values(Drawing{"Renderer", SdlFrameDrawing::Renderer},
                                           Drawing{"Software", SdlFrameDrawing::Software}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window with software frames (uploaded to a texture, or shown on the window's surface): presenting
// follows the damage, the read-back equals the rasterizer's.
TEST(SdlDamageWindow, SoftwareFramesPresentOnlyChangesAndReadBackExactly) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (const bool surface : {false, true}) {
    SCOPED_TRACE(surface ? "window surface" : "software frames");
    SdlWindowOptions o;
    o.width = testing_damage::Scene::kWidth;
    o.height = testing_damage::Scene::kHeight;
    o.hidden = true;
    o.softwareFrames = !surface;
    o.windowSurface = surface;
    auto win = SdlWindow::Create(o);
    ASSERT_TRUE(win.ok()) << win.error();
    EXPECT_TRUE((*win)->SoftwareFrames());
    EXPECT_EQ((*win)->ShowsOnWindowSurface(), surface);
    EXPECT_EQ((*win)->Width(), o.width);
    TextureStore textures;
    testing_damage::EditedScene scene(textures, 7);
    for (int frame = 0; frame < 40; ++frame) {
      const int edit = scene.Edit(frame);
      const DrawList list = scene.Build();
      if (edit == 6 && frame > 0) {
        auto shown = (*win)->Present(list, textures);
        ASSERT_TRUE(shown.ok());
        EXPECT_FALSE(*shown);
        continue;
      }
      auto img = (*win)->PresentAndRead(list, textures);
      ASSERT_TRUE(img.ok()) << img.error();
      ASSERT_EQ(img->pixels, RasterizeToImage(list, textures).pixels) << "frame " << frame;
    }
  }
}

// What a window's surface holds, as RGBA8 (opaque).
PixelImage SurfacePixels(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  PixelImage img(s->w, s->h);
  SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, img.pixels.data(),
                    s->w * 4);
  return img;
}

// Frames shown on the window's own surface: after every show (only the rectangles drawn since the last one
// copied) the surface holds the rasterizer's whole frame where the frame lies and black beyond it, over the
// seeded run of edits (resizes of the list included) and after the window itself is resized.
TEST(SdlWindowSurface, EveryShowLeavesTheWholeFrameOnTheSurface) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  using testing_damage::Scene;
  SDL_Window* window = SDL_CreateWindow("surface", 0, 0, Scene::kWidth, Scene::kHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ASSERT_NE(SDL_GetWindowSurface(window), nullptr) << SDL_GetError();
  {
    SdlPresenter presenter(nullptr, SdlFrameDrawing::WindowSurface, window);
    TextureStore textures;
    testing_damage::EditedScene scene(textures, 3);
    DamageTracker tracker;
    int partial = 0;
    for (int frame = 0; frame < 120; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      if (frame == 80) {  // the window grows: its next surface is new and must be filled whole
        SDL_SetWindowSize(window, Scene::kWidth + 17, Scene::kHeight + 9);
        tracker.Invalidate();
      }
      const int edit = scene.Edit(frame);
      const DrawList list = scene.Build();
      const Damage d = tracker.Update(list, textures);
      if (d.None()) continue;
      if (!d.whole) ++partial;
      ASSERT_TRUE(presenter.Draw(list, textures, d).ok());
      presenter.Show();
      const PixelImage shown = SurfacePixels(window);
      const PixelImage expected = RasterizeToImage(list, textures);
      for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
          Rgba8 want{0, 0, 0, 255};
          if (x < expected.width && y < expected.height) {
            want = expected.At(x, y);
            want.a = 255;
          }
          Rgba8 got = shown.At(x, y);
          got.a = 255;
          ASSERT_TRUE(got == want) << "edit " << edit << " at " << x << "," << y;
        }
    }
    EXPECT_GT(partial, 60);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace pel
