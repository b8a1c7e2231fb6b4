// The theme record and the default theme as data, theme painting by ID with its fallback, the
// customisation catalogue, and the free themes and avatars a player record gets from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"
#include "gameplay/theme/theme_images_changer.h"
#include "level_window_world.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

TEST(ThemeAssetTest, DefaultThemeCoversEveryGeneratedColourKey) {
  auto theme = LoadThemeAsset(kDefaultThemeId);
  ASSERT_TRUE(theme.ok()) << theme.error();
  const ThemeData& d = theme->ThemeImageData;
  EXPECT_EQ(theme->Id, 0);
  EXPECT_GE(d.GroupColor.size(), static_cast<std::size_t>(kThemeGroupColorCount));
  EXPECT_GE(d.GroupBoarderColor.size(), static_cast<std::size_t>(kThemeGroupColorCount));
  for (std::size_t i = 0; i + 1 < d.GroupColor.size(); ++i)
    for (std::size_t j = i + 1; j < d.GroupColor.size(); ++j) EXPECT_FALSE(d.GroupColor[i] == d.GroupColor[j]) << i << " " << j;
  ASSERT_NE(d.PatterntTexture, nullptr);
  EXPECT_EQ(d.PatterntTexture->width, 512);
  // The picture is made again the same, and is a picture (not one flat colour).
  auto again = LoadThemeAsset(kDefaultThemeId);
  EXPECT_EQ(*again->ThemeImageData.PatterntTexture, *d.PatterntTexture);
  int lo = 255, hi = 0;
  for (int y = 0; y < 512; y += 7)
    for (int x = 0; x < 512; x += 7) {
      lo = std::min<int>(lo, d.PatterntTexture->At(x, y).r);
      hi = std::max<int>(hi, d.PatterntTexture->At(x, y).r);
    }
  EXPECT_GT(hi - lo, 30);
}

TEST(ThemeAssetTest, MalformedAssetsAreReported) {
  const std::string good =
      R"({"Id": 3, "BoardBGColor": "#102030", "BackgroundColor": "#000000", "GroupColor": ["#FF0000"],
          "GroupBoarderColor": ["#00FF0080"], "PatterntTexture": {"size": 16, "seed": 1, "light": "#FFFFFF", "shade": "#000000"}})";
  auto ok = ReadThemeAsset(good);
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok->Id, 3);
  EXPECT_NEAR(ok->ThemeImageData.GroupBoarderColor[0].a, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(ok->ThemeImageData.BoardBGColor.g, 32 / 255.0f, 1e-6f);
  struct Case {
    const char* what;
    std::string from, to;
  };
  const Case bad[] = {{"no id", "\"Id\": 3", "\"Idx\": 3"},
                      {"negative id", "\"Id\": 3", "\"Id\": -3"},
                      {"bad colour", "#102030", "#10203"},
                      {"bad digit", "#102030", "#1020G0"},
                      {"empty list", "[\"#FF0000\"]", "[]"},
                      {"list entry not text", "[\"#FF0000\"]", "[7]"},
                      {"picture too large", "\"size\": 16", "\"size\": 100000"},
                      {"picture without seed", "\"seed\": 1,", ""},
                      {"not json", "{\"Id\"", "{Id"}};
  for (const Case& c : bad) {
    std::string text = good;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    EXPECT_FALSE(ReadThemeAsset(text).ok()) << c.what;
  }
}

TEST(ThemeImagesChangerTest, ColourByIdWithFallback) {
  ThemeData t;
  t.BoardBGColor = {0.1f, 0.2f, 0.3f, 1};
  t.GroupColor = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  t.GroupBoarderColor = {{0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}};
  const Color grey{0.2f, 0.2f, 0.2f, 1};
  struct Case {
    const char* id;
    Color current;
    std::optional<Color> expected;
  };
  const Case cases[] = {{"BoardBGColor", grey, t.BoardBGColor},
                        {"PuzzlePatternt_1", grey, t.GroupColor[1]},
                        {"PuzzlePatternt_0", Color::White(), t.GroupColor[0]},
                        {"GroupBoarderColor_1", grey, t.GroupBoarderColor[1]},
                        {"GroupBoarderColor_1", Color::White(), std::nullopt},  // opaque white keeps its colour
                        {"PuzzlePatternt_2", grey, ThemeImagesChanger::kFallbackColor},
                        {"PuzzlePatternt_-1", grey, ThemeImagesChanger::kFallbackColor},
                        {"PuzzlePatternt_x", grey, ThemeImagesChanger::kFallbackColor},
                        {"GroupBoarderColor_99999999999", grey, ThemeImagesChanger::kFallbackColor},
                        {"SomethingElse", grey, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ThemeImagesChanger::ColorFor(t, c.id, c.current), c.expected) << c.id;
}

TEST(CatalogueTest, ShippedCatalogueAndItsChecks) {
  auto shipped = LoadCustomiseCatalogue();
  ASSERT_TRUE(shipped.ok()) << shipped.error();
  ASSERT_EQ(shipped->ThemeDataList.size(), 1u);
  EXPECT_EQ(shipped->ThemeDataList[0].Id, kDefaultThemeId);
  EXPECT_EQ(shipped->ThemeDataList[0].productType, 0);
  ASSERT_EQ(shipped->AvatarDataList.size(), 1u);
  EXPECT_EQ(shipped->AvatarDataList[0].Id, 0);
  for (const char* bad : {R"({"ThemeDataList": []})", R"({"ThemeDataList": [{"Id": 1, "productType": 4}], "AvatarDataList": []})",
                          R"({"ThemeDataList": [{"Id": "1", "productType": 0}], "AvatarDataList": []})", "[]"})
    EXPECT_FALSE(ReadCustomiseCatalogue(bad).ok()) << bad;
}

TEST(CatalogueTest, NewRecordsListTheFreeItemsAndOldRecordsGetThemOnLoad) {
  {
    test::LevelWindowWorld w;
    UserProfileData* record = w.profile->userProfileData();
    EXPECT_EQ(record->_EnableTheme, (std::vector<std::string>{"0"}));
    EXPECT_EQ(record->_EnableAvatar, (std::vector<std::string>{"0"}));
  }
  // A record written before the catalogue was handed in has neither list; it gets them once.
  UserProfileDataContext ctx;
  test::TempFolder folder("pel_catalogue_record_");
  ASSERT_TRUE(folder.made());
  ctx.folder = folder.path();
  UserProfileData old(true, &ctx);
  ASSERT_TRUE(old._EnableTheme.empty());
  ctx.themes = {{0, 0}, {5, 3}, {6, 1}};
  ctx.avatars = {{0, 0}, {2, 2}};
  EXPECT_TRUE(old.AddMissingFreeItems());
  EXPECT_EQ(old._EnableTheme, (std::vector<std::string>{"0", "6"}));
  EXPECT_EQ(old._EnableAvatar, (std::vector<std::string>{"0"}));
  EXPECT_FALSE(old.AddMissingFreeItems());
  auto back = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, ctx.folder);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->_EnableTheme, (std::vector<std::string>{"0", "6"}));
  std::filesystem::remove_all(ctx.folder);
}

}  // namespace
}  // namespace pel
