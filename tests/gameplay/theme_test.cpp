// The theme record and the default theme as data, theme painting by ID with its fallback, the
// customisation catalogue, and the free themes and avatars a player record gets from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/temp_folder.h"
#include "kit/theme/theme_images_changer.h"
#include "level_window_world.h"
#include "state/profile/customise_theme.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

// The counts matter because painting looks a group's colour up by its number: a list shorter than
// kThemeGroupColorCount would leave the later groups with the fallback colour.
TEST(ThemeAssetTest, DefaultThemeCoversEveryGeneratedColourKey) {
  auto theme = LoadThemeAsset(kDefaultThemeId);
  ASSERT_TRUE(theme.ok()) << theme.error();
  const ThemeData& d = theme->ThemeImageData;
  EXPECT_EQ(theme->Id, 0);
  EXPECT_GE(d.GroupColor.size(), static_cast<std::size_t>(kThemeGroupColorCount));
  EXPECT_GE(d.GroupBoarderColor.size(), static_cast<std::size_t>(kThemeGroupColorCount));
  // Compares each pair once, since two groups of one colour could not be told apart. The bound is
  // written i + 1 < size() because size() is unsigned, so size() - 1 would wrap round on an empty
  // list.
  for (std::size_t i = 0; i + 1 < d.GroupColor.size(); ++i)
    for (std::size_t j = i + 1; j < d.GroupColor.size(); ++j) EXPECT_FALSE(d.GroupColor[i] == d.GroupColor[j]) << i << " " << j;
  // Has to stop the test, as the lines below dereference the pointer.
  ASSERT_NE(d.PatterntTexture, nullptr);
  EXPECT_EQ(d.PatterntTexture->width, 512);
  // The picture is made again the same, and is a picture (not one flat colour).
  auto again = LoadThemeAsset(kDefaultThemeId);
  // Both sides are dereferenced, so this compares the pictures themselves and not their addresses.
  EXPECT_EQ(*again->ThemeImageData.PatterntTexture, *d.PatterntTexture);
  int lo = 255, hi = 0;
  // A step of 7 samples 74 places along each axis, from 0 to 511, which is enough to find the
  // spread of the red channel without reading every pixel. A flat picture would give a spread of
  // 0.
  for (int y = 0; y < 512; y += 7)
    for (int x = 0; x < 512; x += 7) {
      lo = std::min<int>(lo, d.PatterntTexture->At(x, y).r);
      hi = std::max<int>(hi, d.PatterntTexture->At(x, y).r);
    }
  EXPECT_GT(hi - lo, 30);
}

// The unedited text must load first; only then does a refusal below come from the one edit made to
// it.
TEST(ThemeAssetTest, MalformedAssetsAreReported) {
  const std::string good =
      R"({"Id": 3, "BoardBGColor": "#102030", "BackgroundColor": "#000000", "GroupColor": ["#FF0000"],
          "GroupBoarderColor": ["#00FF0080"], "PatterntTexture": {"size": 16, "seed": 1, "light": "#FFFFFF", "shade": "#000000"}})";
  auto ok = ReadThemeAsset(good);
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok->Id, 3);
  // The eight-digit form carries alpha in its last pair: 80 in hex is 128, so about 0.502.
  EXPECT_NEAR(ok->ThemeImageData.GroupBoarderColor[0].a, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(ok->ThemeImageData.BoardBGColor.g, 32 / 255.0f, 1e-6f);
  struct Case {
    const char* what;
    std::string from, to;
  };
  // Each "from" must occur in the good text exactly as written, quotes and spaces included, and
  // only its first occurrence is replaced.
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
    // A fresh copy for each case keeps the edits from piling up.
    std::string text = good;
    const auto at = text.find(c.from);
    // Without this stop, a "from" that no longer matches would make replace throw on npos instead
    // of naming the case.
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
  // The number after the underscore is a zero-based index into a list of two here, so 1 is the
  // last valid one. Past the end, negative, not a number or too large for an int all give the
  // fallback colour, while an unknown name gives no colour at all. A white current colour holds
  // back only the border ID, not the pattern one.
  const Case cases[] = {{"BoardBGColor", grey, t.BoardBGColor},
                        {"PuzzlePatternt_1", grey, t.GroupColor[1]},
                        {"PuzzlePatternt_0", Color::White(), t.GroupColor[0]},
                        {"GroupBoarderColor_1", grey, t.GroupBoarderColor[1]},
                        {"GroupBoarderColor_1", Color::White(), std::nullopt},  // opaque white keeps its colour
                        {"PuzzlePatternt_2", grey, palette::kThemeFallback},
                        {"PuzzlePatternt_-1", grey, palette::kThemeFallback},
                        {"PuzzlePatternt_x", grey, palette::kThemeFallback},
                        {"GroupBoarderColor_99999999999", grey, palette::kThemeFallback},
                        {"SomethingElse", grey, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ThemeImagesChanger::ColorFor(t, c.id, c.current), c.expected) << c.id;
}

TEST(CatalogueTest, ShippedCatalogueAndItsChecks) {
  auto shipped = LoadCustomiseCatalogue();
  ASSERT_TRUE(shipped.ok()) << shipped.error();
  // At least 8 themes offering every way of getting one, 16 avatars, ids equal to positions, prices
  // on the coin items only; the first theme is the default one, equipped from the start.
  ASSERT_GE(shipped->ThemeDataList.size(), 8u);
  ASSERT_EQ(shipped->AvatarDataList.size(), 16u);
  EXPECT_EQ(shipped->ThemeDataList[0].Id, kDefaultThemeId);
  EXPECT_EQ(shipped->ThemeDataList[0].productType, 0);
  for (const auto* list : {&shipped->ThemeDataList, &shipped->AvatarDataList}) {
    std::set<int> types;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const CatalogueEntry& e = (*list)[i];
      EXPECT_EQ(e.Id, static_cast<int>(i));
      // Checks both directions: a type 3 item without a price fails, and so does a price on
      // another type.
      EXPECT_EQ(e.Coins > 0, e.productType == 3) << e.Id;
      types.insert(e.productType);
    }
    // Set equality means all four types occur in each list and no other does. The extra
    // parentheses keep the commas from splitting the macro's arguments.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3}));
  }
  // Among the faults here are a missing avatar list, a type beyond 3, an id given as text, an
  // array at the top level, a first id of 1 at position 0 and a negative price.
  for (const char* bad : {R"({"ThemeDataList": []})", R"({"ThemeDataList": [{"Id": 1, "productType": 4}], "AvatarDataList": []})",
                          R"({"ThemeDataList": [{"Id": "1", "productType": 0}], "AvatarDataList": []})", "[]",
                          R"({"ThemeDataList": [{"Id": 1, "productType": 0}], "AvatarDataList": []})",
                          R"({"ThemeDataList": [{"Id": 0, "productType": 3, "Coins": -5}], "AvatarDataList": []})"})
    EXPECT_FALSE(ReadCustomiseCatalogue(bad).ok()) << bad;
}

TEST(CatalogueTest, EveryThemeHasALookCoveringEveryColourGroupTheLevelsUse) {
  auto shipped = LoadCustomiseCatalogue();
  ASSERT_TRUE(shipped.ok()) << shipped.error();
  // Goes by the catalogue's own ids, so a theme added there without a loadable asset fails here.
  for (const CatalogueEntry& t : shipped->ThemeDataList) {
    auto look = LoadThemeAsset(t.Id);
    ASSERT_TRUE(look.ok()) << t.Id << ": " << look.error();
    const ThemeData& d = look->ThemeImageData;
    EXPECT_EQ(d.Id, t.Id);
    EXPECT_GE(d.GroupColor.size(), static_cast<std::size_t>(kThemeGroupColorCount)) << t.Id;
    EXPECT_GE(d.GroupBoarderColor.size(), static_cast<std::size_t>(kThemeGroupColorCount)) << t.Id;
    EXPECT_NE(d.PatterntTexture, nullptr) << t.Id;
    // Slot 0 (the level window's background picture) is never empty; slot 1 (the header) may be.
    ASSERT_GE(d.ThemeItemSprite.size(), 2u) << t.Id;
    EXPECT_NE(d.ThemeItemSprite[0], nullptr) << t.Id;
    // And a particle set for the menu's background.
    ASSERT_TRUE(d.BGParticles) << t.Id;
    EXPECT_GT(d.BGParticles->count, 0) << t.Id;
  }
}

TEST(CatalogueTest, NewRecordsListTheFreeItemsAndOldRecordsGetThemOnLoad) {
  {
    // The shipped free items: themes 0 (on) and 1, 7 (off); avatars 0 (on) and 1 to 3 (off).
    test::LevelWindowWorld w;
    UserProfileData* record = w.profile->userProfileData();
    // Ids are stored as text, in catalogue order.
    EXPECT_EQ(record->_EnableTheme, (std::vector<std::string>{"0", "1", "7"}));
    EXPECT_EQ(record->_EnableAvatar, (std::vector<std::string>{"0", "1", "2", "3"}));
  }
  // A record written before the catalogue was handed in has neither list; it gets them once.
  UserProfileDataContext ctx;
  test::TempFolder folder("pel_catalogue_record_");
  ASSERT_TRUE(folder.made());
  ctx.folder = folder.path();
  // The record is given the context's address, and the lists filled in below still reach it, so
  // the context must outlive the record.
  UserProfileData old(true, &ctx);
  ASSERT_TRUE(old._EnableTheme.empty());
  // Each pair is an id and its product type. Types 0 and 1 are given for free, 2 and 3 are not:
  // themes 0 and 6 are added and 5 is left out, and of the avatars only 0 is added.
  ctx.themes = {{0, 0}, {5, 3}, {6, 1}};
  ctx.avatars = {{0, 0}, {2, 2}};
  EXPECT_TRUE(old.AddMissingFreeItems());
  EXPECT_EQ(old._EnableTheme, (std::vector<std::string>{"0", "6"}));
  EXPECT_EQ(old._EnableAvatar, (std::vector<std::string>{"0"}));
  // False means nothing was missing, so a repeated call adds no duplicates.
  EXPECT_FALSE(old.AddMissingFreeItems());
  // Nothing here saves the record explicitly, so finding the new ids in the file shows that
  // AddMissingFreeItems wrote them itself.
  auto back = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, ctx.folder);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->_EnableTheme, (std::vector<std::string>{"0", "6"}));
  std::filesystem::remove_all(ctx.folder);
}

}  // namespace
}  // namespace pel
