// Golden images of the mode selection window over the main menu, with Expert locked (frontier 1) and
// open (frontier 5), in portrait 540x960 and landscape 960x540, drawn by the software rasterizer once the
// opening animation has ended and before the first attention animation.
#include <gtest/gtest.h>

#include "gameplay/level_window_world.h"
#include "platform/anim/anim_system.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "platform/ui/button.h"
#include "state/core/settings_keys.h"
#include "support/golden.h"

namespace pel {
namespace {

class ModeSelectionGolden : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(ModeSelectionGolden, MatchesTheCommittedImage) {
  const bool open = std::get<0>(GetParam());
  const bool landscape = std::get<1>(GetParam());
  test::LevelWindowWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  AnimSystem anim{w.engine};
  ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  w.store->SetInt(keys::MainMenuTips, 1);  // no modes tip over the window
  w.profile->SetLastUnlockLevel(open ? 5 : 1);
  w.Advance(3.0);  // the menu's entry animation has ended
  FindByPath(w.engine, "UICanvas/MainMenu/SafeArea/GameModeSelection/btnModes")->GetComponent<Button>()->Invoke();
  ASSERT_EQ(w.Top(), "ModeSelection");
  w.Advance(0.8);  // opened; the first attention animation starts at 1 s
  w.ui.LayoutNow();
  w.ui.DrawNow();
  PixelImage frame = RasterizeToImage(w.ui.drawList(), w.ui.textures());
  test::ExpectGolden(frame, std::string("mode_selection_") + (open ? "open" : "locked") + (landscape ? "_landscape" : "_portrait"),
                     {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(LockedAndOpenTwoOrientations, ModeSelectionGolden,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()), [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Open" : "Locked") +
                                  (std::get<1>(info.param) ? "Landscape" : "Portrait");
                         });

}  // namespace
}  // namespace pel
