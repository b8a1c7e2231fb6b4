// The drawing goldens' scenes through the offscreen SDL presenter: each frame close to the software
// rasterizer's (materials composed alike, clip rectangles, the off-screen picture shown by a raw image),
// within the presenter tolerance: at most 1 % of pixels more than 8 apart in a channel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "../ui/draw_scenes.h"
#include "platform/render/rasterizer.h"
#include "../../support/sdl_frame_check.h"
#include "platform/sdl/sdl_window.h"

namespace pel::draw_scenes {
namespace {

TEST(SdlPresenter, DrawingScenesMatchTheSoftwareRasterizerWithinTolerance) {
  for (const Scene& s : Scenes()) {
    SCOPED_TRACE(s.name);
    Engine engine;
    UiSystem ui{engine};
    RunScene(s, engine, ui);
    auto win = OffscreenSdlWindow(s.width, s.height);
    ASSERT_NE(win, nullptr);
    SdlFrameComparison c;
    EXPECT_TRUE(SdlFrameNearSoftware(*win, ui.drawList(), ui.textures(), &c));
    std::printf("%s: %d of %d pixels differ by more than 8, largest difference %d\n", s.name.c_str(), c.far,
                c.pixels, c.largest);
  }
}

}  // namespace
}  // namespace pel::draw_scenes
