// The window tree's frame from the software rasterizer must match the committed golden pixel for pixel
// (PELMORA_WRITE_GOLDEN=1 rewrites it after a deliberate change; see support/golden.h).
#include <gtest/gtest.h>

#include "support/golden.h"
#include "window_tree.h"

namespace pel::window_tree {
namespace {

TEST_F(WindowGolden, SoftwareRasterizerMatchesCommittedImage) {
  PixelImage frame = RasterizeToImage(ui.drawList(), ui.textures());
  ASSERT_EQ(frame.width, 180);
  ASSERT_EQ(frame.height, 320);
  test::ExpectGolden(frame, "window_tree", {.drawsText = true});
}

}  // namespace
}  // namespace pel::window_tree
