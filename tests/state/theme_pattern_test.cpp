// A theme's pattern picture is made once: reading the same theme again shares the picture already made
// (pixel-equal to making it afresh), while another size, seed or colour makes its own.
#include <gtest/gtest.h>

#include <string>

#include "state/profile/customise_theme.h"

namespace pel {
namespace {

std::string Theme(int size, int seed, const std::string& light = "#F4EEDD") {
  return R"({"Id": 3, "BoardBGColor": "#202830", "BackgroundColor": "#101418", "GroupColor": ["#FF0000"],
             "GroupBoarderColor": ["#000000"], "PatterntTexture": {"size": )" +
         std::to_string(size) + R"(, "seed": )" + std::to_string(seed) + R"(, "light": ")" + light +
         R"(", "shade": "#8899AA"}})";
}

TEST(ThemePattern, AThemeReadAgainSharesItsPatternAndOtherArgumentsMakeTheirOwn) {
  auto first = ReadThemeAsset(Theme(64, 7));
  auto again = ReadThemeAsset(Theme(64, 7));
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(again.ok()) << again.error();
  const auto& picture = first->ThemeImageData.PatterntTexture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(again->ThemeImageData.PatterntTexture.get(), picture.get()) << "made once, shared";
  const PixelImage fresh = MakeThemePattern(64, 7, *ParseHexColor("#F4EEDD"), *ParseHexColor("#8899AA"));
  EXPECT_EQ(picture->pixels, fresh.pixels);
  for (const std::string& other : {Theme(32, 7), Theme(64, 8), Theme(64, 7, "#F4EEDE")}) {
    auto t = ReadThemeAsset(other);
    ASSERT_TRUE(t.ok()) << t.error();
    EXPECT_NE(t->ThemeImageData.PatterntTexture.get(), picture.get());
  }
}

}  // namespace
}  // namespace pel
