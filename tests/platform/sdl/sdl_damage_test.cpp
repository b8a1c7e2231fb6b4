// Damage-limited presenting in a real offscreen SDL window: over a seeded run of edits, the kept frame that
// only the damaged rectangles redraw equals, pixel for pixel, a frame the same renderer draws whole, for both
// ways of drawing (the renderer's geometry into a render target, the software rasterizer uploaded where
// damaged; the latter also equals the software rasterizer's own frame exactly); a frame whose list changed
// no pixel is not presented.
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

// The window with software frames: presenting follows the damage, the read-back equals the rasterizer's.
TEST(SdlDamageWindow, SoftwareFramesPresentOnlyChangesAndReadBackExactly) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlWindowOptions o;
  o.width = testing_damage::Scene::kWidth;
  o.height = testing_damage::Scene::kHeight;
  o.hidden = true;
  o.softwareFrames = true;
  auto win = SdlWindow::Create(o);
  ASSERT_TRUE(win.ok()) << win.error();
  EXPECT_TRUE((*win)->SoftwareFrames());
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

}  // namespace
}  // namespace pel
