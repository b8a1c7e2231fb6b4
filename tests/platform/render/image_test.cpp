// Images: PNG round trip, decode errors, bilinear resize values, JPEG decode, byte reversal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/render/image.h"

namespace pel {
namespace {

PixelImage Pattern(int w, int h) {
  PixelImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.Set(x, y, Rgba8{static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                          static_cast<std::uint8_t>((x + y) * 11), static_cast<std::uint8_t>(255 - x * 9)});
  return img;
}

TEST(PixelImage, PngRoundTripIsPixelEqual) {
  PixelImage img = Pattern(7, 5);
  std::vector<std::uint8_t> png = EncodePng(img);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = DecodeImage(png);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, img);
}

TEST(PixelImage, PngFileRoundTrip) {
  PixelImage img = Pattern(3, 9);
  std::string path = std::string(PELMORA_BINARY_DIR) + "/image_test_round_trip.png";
  ASSERT_TRUE(SavePngFile(img, path).ok());
  auto back = LoadImageFile(path);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, img);
  std::remove(path.c_str());
}

TEST(PixelImage, DecodeFailures) {
  EXPECT_FALSE(DecodeImage({}).ok());
  const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_FALSE(DecodeImage(junk).ok());
  std::vector<std::uint8_t> png = EncodePng(Pattern(4, 4));
  png.resize(png.size() / 2);  // truncated file
  EXPECT_FALSE(DecodeImage(png).ok());
  EXPECT_FALSE(LoadImageFile("/nonexistent/dir/x.png").ok());
  EXPECT_FALSE(SavePngFile(PixelImage(), std::string(PELMORA_BINARY_DIR) + "/empty.png").ok());
}

TEST(PixelImage, JpegEncodesAndDecodesClose) {
  PixelImage img(16, 16, Rgba8{200, 40, 40, 255});
  auto jpg = EncodeJpeg(img, 95);
  ASSERT_FALSE(jpg.empty());
  auto back = DecodeImage(jpg);
  ASSERT_TRUE(back.ok());
  Rgba8 c = back->At(8, 8);
  EXPECT_NEAR(c.r, 200, 4);
  EXPECT_NEAR(c.g, 40, 4);
  EXPECT_EQ(c.a, 255);
}

TEST(PixelImage, ReversedFileDecodesAfterReversal) {
  PixelImage img = Pattern(4, 3);
  std::vector<std::uint8_t> png = EncodePng(img);
  std::vector<std::uint8_t> reversed = ReverseBytes(png);
  EXPECT_EQ(reversed.front(), png.back());
  EXPECT_FALSE(DecodeImage(reversed).ok());
  auto back = DecodeImage(ReverseBytes(reversed));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, img);
}

TEST(PixelImage, BilinearResize) {
  PixelImage two(2, 1);
  two.Set(0, 0, Rgba8{0, 0, 0, 255});
  two.Set(1, 0, Rgba8{255, 100, 0, 255});
  PixelImage four = ResizeBilinear(two, 4, 1);
  const int want[4] = {0, 64, 191, 255};  // texel coordinates -0.25, 0.25, 0.75, 1.25; edges clamp
  for (int x = 0; x < 4; ++x) EXPECT_EQ(four.At(x, 0).r, want[x]) << x;
  EXPECT_EQ(four.At(1, 0).g, 25);
  PixelImage p = Pattern(5, 4);
  EXPECT_EQ(ResizeBilinear(p, 5, 4), p);  // same size is the identity
  PixelImage half = ResizeBilinear(PixelImage(4, 4, Rgba8{9, 8, 7, 6}), 2, 2);
  EXPECT_EQ(half, PixelImage(2, 2, Rgba8{9, 8, 7, 6}));
  EXPECT_TRUE(ResizeBilinear(p, 0, 3).Empty());
}

}  // namespace
}  // namespace pel
