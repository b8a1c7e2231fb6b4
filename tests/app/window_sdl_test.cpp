// The offscreen SDL presenter draws the window tree's frame like the software rasterizer, within GPU-free
// rounding (a few edge pixels).
#include <gtest/gtest.h>

#include "window_tree.h"
#include "support/sdl_frame_check.h"

namespace pel::window_tree {
namespace {

TEST_F(WindowGolden, OffscreenSdlPresenterDrawsTheSameFrame) {
  auto win = OffscreenSdlWindow(180, 320);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(SdlFrameNearSoftware(*win, ui.drawList(), ui.textures()));
}

}  // namespace
}  // namespace pel::window_tree
