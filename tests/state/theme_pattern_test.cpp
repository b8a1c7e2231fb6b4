// A theme's pattern picture is made once: reading the same theme again shares the picture already made
// (pixel-equal to making it afresh), while another size, seed or colour makes its own. The picture, made
// with only the rings near each pixel, equals the plain formula over every ring at every pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/prng.h"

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

// The pattern as its formula says: diagonal bands, then each of the 14 rings at every pixel.
PixelImage PlainPattern(int size, std::uint64_t seed, Color light, Color shade) {
  Prng prng(seed);
  struct Ring {
    float x, y, r, w, k;
  };
  std::vector<Ring> rings;
  const float n = static_cast<float>(size);
  for (int i = 0; i < 14; ++i) {
    const float r = prng.Range(0.08f, 0.3f) * n;
    rings.push_back({prng.Range(0.0f, 1.0f) * n, prng.Range(0.0f, 1.0f) * n, r, prng.Range(0.012f, 0.035f) * n,
                     prng.Range(0.25f, 0.6f)});
  }
  PixelImage img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      float t = 0.18f * (0.5f + 0.5f * std::sin((fx + fy) / n * 6.2831853f * 3.0f));
      for (const Ring& ring : rings) {
        float dx = std::fabs(fx - ring.x), dy = std::fabs(fy - ring.y);
        dx = std::min(dx, n - dx);
        dy = std::min(dy, n - dy);
        const float d = std::fabs(std::sqrt(dx * dx + dy * dy) - ring.r) - ring.w * 0.5f;
        t = std::max(t, ring.k * std::clamp(0.5f - d / 1.5f, 0.0f, 1.0f));
      }
      img.Set(x, y, ToRgba8(Lerp(light, shade, t)));
    }
  return img;
}

TEST(ThemePattern, EqualsTheFormulaOverEveryRingAtEveryPixel) {
  const struct {
    int size;
    std::uint64_t seed;
  } cases[] = {{8, 1}, {9, 7}, {64, 12345}, {127, 0xdeadbeef}, {256, 99}, {512, 3}};
  const Color light = *ParseHexColor("#F4EEDD"), shade = *ParseHexColor("#8899AA");
  for (const auto& c : cases)
    EXPECT_EQ(MakeThemePattern(c.size, c.seed, light, shade).pixels, PlainPattern(c.size, c.seed, light, shade).pixels)
        << "size " << c.size << ", seed " << c.seed;
}

}  // namespace
}  // namespace pel
