// Golden images of the customisation windows, drawn by the software rasterizer: the shop's two tabs in
// portrait and landscape, the in-level picker over a level, one fixture level in every theme, and the
// profile editor in both orientations.
#include <gtest/gtest.h>

#include "customise_world.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "support/golden.h"

namespace pel {
namespace {

// Each test builds a new CustomiseWorld, loads the default font, brings one window or level to a
// settled state, and hands a single Frame to ExpectGolden under a name made from the test's
// parameters. Where orientation is a parameter, ToLandscape runs before anything is opened, so the
// window is laid out for the final screen size. Stored tabs, marks and profile fields are likewise
// written before the window that shows them is opened. These rows give the level tests a fixed
// board, which keeps their images repeatable.
const std::vector<std::string> kRows = {"02:aa 13:ab 02:bb 13:cc", "13:dd 02:ab 13:bb 02:cc", "02:dd 13:ee 02:ee 13:cc"};

// Layout runs before drawing because the draw list takes its positions from it. Doing both here
// makes the image show the state at the moment of the call.
PixelImage Frame(test::LevelWindowWorld& w) {
  w.ui.LayoutNow();
  w.ui.DrawNow();
  return RasterizeToImage(w.ui.drawList(), w.ui.textures());
}

// Portrait keeps the size the world starts with. After the switch, one second passes so that the
// screens already open settle at 960 by 540.
void ToLandscape(test::LevelWindowWorld& w, bool landscape) {
  if (!landscape) return;
  w.engine.SetScreenSize(960, 540);
  w.Advance(1.0);
}

class ShopGolden : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ShopGolden, MatchesTheCommittedImage) {
  const int tab = std::get<0>(GetParam());
  const bool landscape = std::get<1>(GetParam());
  test::CustomiseWorld c;
  ASSERT_TRUE(c.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  ToLandscape(c.w, landscape);
  // Must be stored before OpenShop, which picks the tab while opening: 1 shows the themes, 2 the
  // avatars.
  c.w.store->SetInt(keys::LastOpenedCustomiseTab, tab);
  ASSERT_NE(c.OpenShop(), nullptr);
  test::ExpectGolden(Frame(c.w), std::string("customise_shop_") + (tab == 1 ? "themes" : "avatars") +
                                     (landscape ? "_landscape" : "_portrait"),
                     {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(TwoTabsTwoOrientations, ShopGolden, ::testing::Combine(::testing::Values(1, 2), ::testing::Bool()),
                         [](const auto& info) {
                           // The suffix has to be unique within the suite and may hold just
                           // letters, digits and underscores, so the pair (2, true) becomes
                           // avatars_landscape.
                           return std::string(std::get<0>(info.param) == 1 ? "themes" : "avatars") +
                                  (std::get<1>(info.param) ? "_landscape" : "_portrait");
                         });

class PickerGolden : public ::testing::TestWithParam<bool> {};

TEST_P(PickerGolden, MatchesTheCommittedImage) {
  const bool landscape = GetParam();
  test::CustomiseWorld c;
  ASSERT_TRUE(c.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  ToLandscape(c.w, landscape);
  c.w.PersistentBoard(1, kRows);
  Gameplay* g = c.w.Open(1);
  ASSERT_TRUE(c.w.WaitReady(g));
  c.Tap(FindByPath(c.w.engine, "UICanvas/Gameplay/SafeArea/NormalGamePlay/PowerUpContainer/btnTheme"), 1.5);
  // Stops here if the tap missed, since the frame would otherwise show the bare level.
  ASSERT_EQ(c.w.Top(), "CustomizeGameplay");
  test::ExpectGolden(Frame(c.w), std::string("customise_picker") + (landscape ? "_landscape" : "_portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(TwoOrientations, PickerGolden, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "landscape" : "portrait"); });

// One level in every theme: the theme equipped through its marks before the level opens.
class ThemedLevelGolden : public ::testing::TestWithParam<int> {};

TEST_P(ThemedLevelGolden, MatchesTheCommittedImage) {
  const int theme = GetParam();
  test::CustomiseWorld c;
  ASSERT_TRUE(c.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  c.w.profile->userProfileData()->AddToEnabledThemes(theme);
  // The order matters for theme 0: both writes then hit the same key, and the "1" has to come last
  // or no theme would be marked as equipped.
  c.w.store->SetString(keys::StatusThemeKey(0), "0");
  c.w.store->SetString(keys::StatusThemeKey(theme), "1");
  // Loads the look from the marks just written; the next line confirms that it is the wanted one
  // before the level is painted with it.
  c.w.profile->ThemeImageContainer();
  ASSERT_EQ(c.LookId(), theme);
  c.w.PersistentBoard(1, kRows);
  Gameplay* g = c.w.Open(1);
  ASSERT_TRUE(c.w.WaitReady(g));
  c.w.Advance(0.5);
  test::ExpectGolden(Frame(c.w), "customise_level_theme_" + std::to_string(theme), {.drawsText = true});
}

// The end of the range is exclusive, so this runs themes 0 to 7.
INSTANTIATE_TEST_SUITE_P(EveryTheme, ThemedLevelGolden, ::testing::Range(0, 8),
                         [](const auto& info) { return "theme_" + std::to_string(info.param); });

// The profile editor with a stored nickname and a match record, over the main menu.
class EditProfileGolden : public ::testing::TestWithParam<bool> {};

TEST_P(EditProfileGolden, MatchesTheCommittedImage) {
  const bool landscape = GetParam();
  test::CustomiseWorld c;
  ASSERT_TRUE(c.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  ToLandscape(c.w, landscape);
  UserProfileData* d = c.w.profile->userProfileData();
  d->_UserNickName = "Mira";
  d->_TotalMultiplayerWon = 2;
  d->_TotalMultiplayerLost = 1;
  d->_TotalMultiplayerTied = 4;
  ASSERT_NE(c.w.stack->SpawnUIScreen("EditProfilePopup", false, true), nullptr);
  c.w.Advance(1.2);
  test::ExpectGolden(Frame(c.w), std::string("edit_profile") + (landscape ? "_landscape" : "_portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(TwoOrientations, EditProfileGolden, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "landscape" : "portrait"); });

}  // namespace
}  // namespace pel
