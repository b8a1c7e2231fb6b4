// Golden images of "LifeRefillPopup" over the main menu as a player sees it, drawn by the software
// rasterizer once the popup has opened: lives short of full (the count, the coin price and the video's
// lives, both from remote values other than the defaults) and none left (the out-of-lives title and
// picture), in portrait 540x960 and landscape 960x540; and the main menu's lives panel counting down in
// Spanish, the longest of its texts, cut out of the frame.
#include <algorithm>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "gameplay/level_window_world.h"
#include "kit/lives/life_controller.h"
#include "platform/render/rasterizer.h"
#include "platform/ui/ui_query.h"
#include "platform/storage/resources.h"
#include "shell/locale/locale_manager.h"
#include "state/config/remote_config.h"
#include "support/golden.h"

namespace pel {
namespace {

class LifeRefillGolden : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(LifeRefillGolden, MatchesTheCommittedImage) {
  const int lives = std::get<0>(GetParam());
  const bool landscape = std::get<1>(GetParam());
  test::LevelWindowWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  RemoteConfig* remote = w.engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
  w.Advance(4.0);  // the remote record's start and the lives controller's start routine
  remote->remoteConfigData.energy_refill_coin = 350;
  remote->remoteConfigData.Energy_refill_Video_Value = 2;
  LifeController* controller = LifeController::Instance();
  ASSERT_NE(controller, nullptr);
  for (int i = controller->livesCount; i > lives; --i) controller->ReduceLife(1);
  ASSERT_EQ(controller->livesCount, lives);
  ASSERT_NE(w.stack->SpawnUIScreen("LifeRefillPopup", false, true), nullptr);
  w.Advance(0.8);  // opened
  ASSERT_EQ(w.Top(), "LifeRefillPopup");
  w.ui.LayoutNow();
  w.ui.DrawNow();
  test::ExpectGolden(RasterizeToImage(w.ui.drawList(), w.ui.textures()),
                     "life_refill_" + std::to_string(lives) + "lives" + (landscape ? "_landscape" : "_portrait"), {.drawsText = true});
  RemoteConfig::instance = Handle<RemoteConfig>();
}

// The part of `frame` inside the screen rect `r` (pixels, y up from the bottom edge), clamped to the frame.
PixelImage Cut(const PixelImage& frame, const RectF& r) {
  const float top = static_cast<float>(frame.height) - (r.y + r.h);
  const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(top));
  const int x1 = std::min(frame.width, static_cast<int>(r.x + r.w + 0.5f));
  const int y1 = std::min(frame.height, static_cast<int>(top + r.h + 0.5f));
  PixelImage out;
  out.width = std::max(0, x1 - x0);
  out.height = std::max(0, y1 - y0);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(&frame.pixels[(static_cast<std::size_t>(y0 + y) * frame.width + x0) * 4], static_cast<std::size_t>(out.width) * 4,
                &out.pixels[static_cast<std::size_t>(y) * out.width * 4]);
  return out;
}

// The countdown keeps to one line of the panel (a text too wide takes a smaller size, never a second line).
class LifePanelGolden : public ::testing::TestWithParam<bool> {};

TEST_P(LifePanelGolden, TheSpanishCountdownMatchesTheCommittedImage) {
  const bool landscape = GetParam();
  test::LevelWindowWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  LocaleManager* locale = LocaleManager::Instance();
  if (locale == nullptr) locale = w.engine.CreateObject("LocaleManager")->AddComponent<LocaleManager>();
  const auto settle = [&w] {
    w.harness.FinishBackgroundWork([] {
      if (LocaleManager* m = LocaleManager::Instance()) m->JoinBuildsForTests();
    });
  };
  settle();
  locale->ChangeLocale("Spanish");
  settle();
  w.Advance(4.0);  // the lives controller's start routine
  LifeController* controller = LifeController::Instance();
  ASSERT_NE(controller, nullptr);
  controller->ReduceLife(1);
  controller->ReduceLife(1);
  w.Advance(1.05);  // the first tick: 29:59
  GameObject* panel = FindByPath(w.engine, "UICanvas/MainMenu/SafeArea/LifePanel");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Find("txtRefillTime")->GetComponent<Text>()->text, "Otra en 29:59");
  w.ui.LayoutNow();
  w.ui.DrawNow();
  test::ExpectGolden(Cut(RasterizeToImage(w.ui.drawList(), w.ui.textures()), w.ui.ScreenRect(*panel)),
                     std::string("life_panel_spanish_") + (landscape ? "landscape" : "portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(TwoOrientations, LifePanelGolden, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Landscape" : "Portrait"); });

INSTANTIATE_TEST_SUITE_P(ShortOfFullAndNoneLeftTwoOrientations, LifeRefillGolden,
                         ::testing::Combine(::testing::Values(3, 0), ::testing::Bool()), [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "Lives" +
                                  (std::get<1>(info.param) ? "Landscape" : "Portrait");
                         });

}  // namespace
}  // namespace pel
