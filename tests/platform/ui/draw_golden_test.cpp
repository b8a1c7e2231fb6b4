// Drawing goldens from the software rasterizer: board cells in the puzzle material, hexagon cells, a
// camera viewport with bars, a rect-masked panel and an off-screen thumbnail, each pixel for pixel against
// its committed picture, plus the properties each golden is there to show.
#include <gtest/gtest.h>

#include "draw_scenes.h"
#include "platform/render/rasterizer.h"
#include "support/golden.h"

namespace pel::draw_scenes {
namespace {

struct Frame {
  Engine engine;
  UiSystem ui{engine};
  PixelImage pixels;
  explicit Frame(const std::string& name) {
    for (const Scene& s : Scenes())
      if (s.name == name) RunScene(s, engine, ui);
    pixels = RasterizeToImage(ui.drawList(), ui.textures());
  }
  Rgba8 At(int x, int y) const { return pixels.At(x, y); }
};

int Brightness(Rgba8 c) { return c.r + c.g + c.b; }

TEST(DrawGolden, EveryScenesSoftwareFrameMatchesItsGolden) {
  for (const Scene& s : Scenes()) {
    SCOPED_TRACE(s.name);
    Frame f(s.name);
    ASSERT_EQ(f.pixels.width, s.width);
    test::ExpectGolden(f.pixels, s.name);
  }
}

TEST(DrawGolden, AHalfWithMaskScaleZeroOneCoversItsWholeSquare) {
  Frame f("material_cells");
  const Rgba8 clear = f.ui.clearColor;
  // "Half" spans x 5..44, rows 10..49; "Whole" x 55..94, the same rows (rows from the top).
  EXPECT_EQ(f.At(43, 11), clear);  // the half leaves its upper-right corner empty
  EXPECT_NE(f.At(6, 48), clear);
  for (int y = 10; y < 50; ++y)
    for (int x = 55; x < 95; ++x) ASSERT_NE(f.At(x, y), clear) << x << "," << y;
  // The 2 x 2 board shows one picture: neighbours across a seam differ no more than inside a cell.
  for (int y = 52; y < 108; y += 5) {
    const int across = Brightness(f.At(100, y)) - Brightness(f.At(99, y));
    const int inside = Brightness(f.At(90, y)) - Brightness(f.At(89, y));
    EXPECT_LE(std::abs(across - inside), 12) << y;
  }
}

TEST(DrawGolden, HexagonBevelsFollowTheirSwitchesAndObstaclesAreTinted) {
  Frame f("hexagon_cells");
  // Cells centred at x 35, 100 and 165, rows 14..65; they sample the same part of the picture.
  const int left = 35, mid = 100;
  EXPECT_GT(Brightness(f.At(left, 15)), Brightness(f.At(mid, 15)));      // "_Top" off in the middle cell
  EXPECT_NE(f.At(left - 20, 51), f.At(mid - 20, 51));                    // "_BottomLeft" off
  EXPECT_EQ(f.At(left + 20, 51), f.At(mid + 20, 51));                    // the bottom-right bevel in both
  EXPECT_EQ(f.At(left, 40), f.At(mid, 40));                              // no bevel in the middle
  const Rgba8 plain = f.At(left, 40), obstacle = f.At(165, 40);
  EXPECT_EQ(obstacle.r, plain.r);
  EXPECT_LT(obstacle.g, plain.g);  // tinted by "_Color" (1, 0.3, 0.3)
  EXPECT_EQ(f.At(2, 40), f.ui.clearColor);  // cut to the hexagon: its left point starts at x 5
}

TEST(DrawGolden, ViewportBarsAndMaskedPanelStayClear) {
  Frame v("clipped_viewport");
  // Bars of 16 rows; the background (red 204) and the panel (x 20..99, red 230) both stop at them.
  for (int x = 0; x < 120; x += 7) {
    EXPECT_EQ(v.At(x, 15), (Rgba8{0, 0, 0, 255})) << x;
    EXPECT_EQ(v.At(x, 144), (Rgba8{0, 0, 0, 255})) << x;
    EXPECT_EQ(v.At(x, 16).r, x >= 20 && x < 100 ? 230 : 204) << x;
    EXPECT_EQ(v.At(x, 143).r, 204) << x;
  }
  Frame m("masked_panel");
  // The turned picture reaches left of the panel (x 20..119) but the backdrop shows there.
  EXPECT_EQ(m.At(15, 60), (Rgba8{77, 89, 77, 255}));
  EXPECT_NE(m.At(30, 60), (Rgba8{26, 26, 38, 255}));  // the picture inside the panel
}

TEST(DrawGolden, OffscreenThumbnailReadsBackWhitenedWithTheCulledCellMissing) {
  Frame f("thumbnail_screen");
  const RenderTexturePtr target =
      f.engine.FindObject("RTCamera")->GetComponent<OffscreenCamera>()->targetTexture;
  const PixelImage pic = target->ReadPixels();
  ASSERT_EQ(pic.width, 244);
  ASSERT_EQ(pic.height, 200);
  EXPECT_EQ(pic.At(0, 0), kTransparent);
  EXPECT_EQ(pic.At(182, 140), kTransparent);  // the cell on layer 0
  EXPECT_EQ(pic.At(47, 60).a, 255);           // cell 0, a whole square
  test::ExpectGolden(Whitened(pic), "offscreen_thumbnail");
}

}  // namespace
}  // namespace pel::draw_scenes
