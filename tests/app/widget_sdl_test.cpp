// The offscreen SDL presenter draws the widget scene's frame like the software rasterizer, within the
// window tree's tolerance (at most 1% of the pixels more than 8 apart in a channel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sdl/sdl_window.h"
#include "widget_scene.h"

namespace pel::widget_scene {
namespace {

TEST_F(WidgetGolden, OffscreenSdlPresenterDrawsTheSameFrame) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlWindowOptions o;
  o.width = 240;
  o.height = 400;
  o.hidden = true;
  auto win = SdlWindow::Create(o);
  ASSERT_TRUE(win.ok()) << win.error();
  PixelImage soft = RasterizeToImage(ui.drawList(), ui.textures());
  auto sdl = (*win)->PresentAndRead(ui.drawList(), ui.textures());
  ASSERT_TRUE(sdl.ok()) << sdl.error();
  int far = 0;
  for (int y = 0; y < soft.height; ++y)
    for (int x = 0; x < soft.width; ++x) {
      Rgba8 a = soft.At(x, y), b = sdl->At(x, y);
      if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 8) ++far;
    }
  EXPECT_LE(far * 100, soft.width * soft.height) << far << " pixels differ by more than 8";
}

}  // namespace
}  // namespace pel::widget_scene
