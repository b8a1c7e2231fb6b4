// The window tree's frame from the software rasterizer must match the committed PNG pixel for pixel.
// Set PELMORA_WRITE_GOLDEN=1 to rewrite the golden after a deliberate change (then inspect it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "window_tree.h"

namespace pel::window_tree {
namespace {

TEST_F(WindowGolden, SoftwareRasterizerMatchesCommittedImage) {
  PixelImage frame = RasterizeToImage(ui.drawList(), ui.textures());
  ASSERT_EQ(frame.width, 180);
  ASSERT_EQ(frame.height, 320);
  if (std::getenv("PELMORA_WRITE_GOLDEN") != nullptr) {
    ASSERT_TRUE(SavePngFile(frame, kGolden).ok());
    GTEST_SKIP() << "golden written to " << kGolden;
  }
  auto golden = LoadImageFile(kGolden);
  ASSERT_TRUE(golden.ok()) << golden.error();
  int differing = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) differing += frame.At(x, y) == golden->At(x, y) ? 0 : 1;
  if (differing != 0) (void)SavePngFile(frame, std::string(PELMORA_BINARY_DIR) + "/window_tree_actual.png");
  EXPECT_EQ(differing, 0) << "actual frame written to " << PELMORA_BINARY_DIR << "/window_tree_actual.png";
}

}  // namespace
}  // namespace pel::window_tree
