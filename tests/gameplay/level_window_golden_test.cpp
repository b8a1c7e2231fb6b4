// Golden images of the level window for three fixture levels (straight cells, curved cuts, metal and
// hidden cells) in portrait 540x960 and landscape 960x540, drawn by the software rasterizer once the
// level is ready: board, tray and theme colours as the player sees them.
#include <gtest/gtest.h>

#include "level_window_world.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "support/golden.h"

namespace pel {
namespace {

struct Fixture {
  const char* name;
  std::vector<std::string> rows;
  int spriteNo;
};

const Fixture kFixtures[] = {
    {"straight", {"02:aa 13:ab 02:bb 13:cc", "13:dd 02:ab 13:bb 02:cc", "02:dd 13:ee 02:ee 13:cc"}, 0},
    {"rounded", {"02:aa 13:ab 02:bb", "13:ac 02:cb 13:bd", "02:cc 13:dd 02:dd"}, 1},
    {"metal_hidden", {"02:aa 13:bb 02M: 13:cc", "_3:b 02:ab 13:cc 1_:c", "02:dd 02M: 13:dd 02:dd"}, 0},
};

class LevelWindowGolden : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(LevelWindowGolden, MatchesTheCommittedImage) {
  const Fixture& f = kFixtures[std::get<0>(GetParam())];
  const bool landscape = std::get<1>(GetParam());
  test::LevelWindowWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  w.PersistentBoard(1, f.rows, f.spriteNo);
  Gameplay* g = w.Open(1);
  ASSERT_TRUE(w.WaitReady(g));
  w.Advance(0.5);
  w.ui.LayoutNow();
  w.ui.DrawNow();
  PixelImage frame = RasterizeToImage(w.ui.drawList(), w.ui.textures());
  test::ExpectGolden(frame, std::string("level_window_") + f.name + (landscape ? "_landscape" : "_portrait"),
                     {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(ThreeLevelsTwoOrientations, LevelWindowGolden,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(kFixtures[std::get<0>(info.param)].name) +
                                  (std::get<1>(info.param) ? "_landscape" : "_portrait");
                         });

}  // namespace
}  // namespace pel
