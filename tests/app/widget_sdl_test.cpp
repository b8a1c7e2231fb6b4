// The offscreen SDL presenter draws the widget scene's frame like the software rasterizer, within the
// window tree's tolerance (at most 1% of the pixels more than 8 apart in a channel).
#include <gtest/gtest.h>

#include "widget_scene.h"
#include "support/sdl_frame_check.h"

namespace pel::widget_scene {
namespace {

TEST_F(WidgetGolden, OffscreenSdlPresenterDrawsTheSameFrame) {
  auto win = OffscreenSdlWindow(240, 400);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(SdlFrameNearSoftware(*win, ui.drawList(), ui.textures()));
}

}  // namespace
}  // namespace pel::widget_scene
