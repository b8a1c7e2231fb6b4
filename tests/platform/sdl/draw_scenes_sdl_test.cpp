// The drawing goldens' scenes through the offscreen SDL presenter: each frame close to the software
// rasterizer's (materials composed alike, clip rectangles, the off-screen picture shown by a raw image),
// within the presenter tolerance: at most 1 % of pixels more than 8 apart in a channel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "../ui/draw_scenes.h"
#include "platform/render/rasterizer.h"
#include "platform/sdl/sdl_window.h"

namespace pel::draw_scenes {
namespace {

TEST(SdlPresenter, DrawingScenesMatchTheSoftwareRasterizerWithinTolerance) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (const Scene& s : Scenes()) {
    SCOPED_TRACE(s.name);
    Engine engine;
    UiSystem ui{engine};
    RunScene(s, engine, ui);
    SdlWindowOptions o;
    o.width = s.width;
    o.height = s.height;
    o.hidden = true;
    auto win = SdlWindow::Create(o);
    ASSERT_TRUE(win.ok()) << win.error();
    const PixelImage soft = RasterizeToImage(ui.drawList(), ui.textures());
    auto sdl = (*win)->PresentAndRead(ui.drawList(), ui.textures());
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    ASSERT_EQ(sdl->width, soft.width);
    int far = 0, largest = 0;
    for (int y = 0; y < soft.height; ++y)
      for (int x = 0; x < soft.width; ++x) {
        const Rgba8 a = soft.At(x, y), b = sdl->At(x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        largest = std::max(largest, d);
        if (d > 8) ++far;
      }
    EXPECT_LE(far * 100, soft.width * soft.height) << far << " pixels differ by more than 8";
    std::printf("%s: %d of %d pixels differ by more than 8, largest difference %d\n", s.name.c_str(), far,
                soft.width * soft.height, largest);
  }
}

}  // namespace
}  // namespace pel::draw_scenes
