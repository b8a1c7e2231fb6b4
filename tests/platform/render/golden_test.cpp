// Golden image: the fixed test frame rendered by the software rasterizer must match the committed PNG pixel
// for pixel. Set PELMORA_WRITE_GOLDEN=1 to (re)write the golden after a deliberate change, then inspect it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "golden_scene.h"
#include "platform/render/rasterizer.h"

namespace pel {
namespace {

TEST(Golden, SoftwareRasterizerMatchesCommittedImage) {
  TextureStore textures;
  GlyphAtlas atlas(textures);
  auto font = atlas.LoadFont(testing_scene::FontPath());
  ASSERT_TRUE(font.ok()) << font.error();
  DrawList list;
  testing_scene::BuildGoldenScene(list, textures, atlas, *font);
  PixelImage frame = RasterizeToImage(list, textures);
  // Rendering twice gives the same pixels (no state carried between frames).
  EXPECT_EQ(RasterizeToImage(list, textures), frame);
  if (std::getenv("PELMORA_WRITE_GOLDEN") != nullptr) {
    ASSERT_TRUE(SavePngFile(frame, testing_scene::GoldenPath()).ok());
    GTEST_SKIP() << "golden written to " << testing_scene::GoldenPath();
  }
  auto golden = LoadImageFile(testing_scene::GoldenPath());
  ASSERT_TRUE(golden.ok()) << golden.error();
  ASSERT_EQ(golden->width, frame.width);
  ASSERT_EQ(golden->height, frame.height);
  int differing = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) differing += frame.At(x, y) == golden->At(x, y) ? 0 : 1;
  if (differing != 0) {
    (void)SavePngFile(frame, std::string(PELMORA_BINARY_DIR) + "/draw_scene_actual.png");
  }
  EXPECT_EQ(differing, 0) << "actual frame written to " << PELMORA_BINARY_DIR << "/draw_scene_actual.png";
}

}  // namespace
}  // namespace pel
