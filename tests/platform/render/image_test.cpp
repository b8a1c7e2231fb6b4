// Images: PNG round trip, decode errors, the decode limits (bytes, width, height, read from the header before
// any pixel), bilinear resize values, JPEG decode, byte reversal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/render/image.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

// Round-trips small generated pictures through the encoders and decoders and compares what comes
// back with the source: pixel for pixel for PNG, within a tolerance for JPEG. Pattern makes the
// source pictures, and ClaimSize rewrites the size a PNG header states. Limits are given in the
// order bytes, width, height, so kSmall allows 4096 bytes and 64 x 64 pixels. Decoding returns a
// result that holds either a picture or an error, so the tests check ok() before they read the
// picture.
constexpr ImageLimits kSmall{4096, 64, 64};

// Each channel changes at its own rate, so swapped axes or channels show up in a comparison. The
// casts wrap modulo 256: red at x = 7 is 259, stored as 3. Alpha falls by 9 per column, so round
// trips cover translucent pixels too.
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
  // Must come first and stop the test, since the next line indexes into the bytes. The PNG
  // signature is 8 bytes long with 'P' as its second.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = DecodeImage(png, kSmall);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, img);
}

TEST(PixelImage, PngFileRoundTrip) {
  PixelImage img = Pattern(3, 9);
  test::TempFolder folder("pelmora-png-");
  const std::string path = folder / "round_trip.png";
  ASSERT_TRUE(SavePngFile(img, path).ok());
  auto back = LoadImageFile(path);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, img);
  std::remove(path.c_str());
}

TEST(PixelImage, DecodeFailures) {
  EXPECT_FALSE(DecodeImage({}, kSmall).ok());
  const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_FALSE(DecodeImage(junk, kSmall).ok());
  std::vector<std::uint8_t> png = EncodePng(Pattern(4, 4));
  png.resize(png.size() / 2);  // truncated file
  EXPECT_FALSE(DecodeImage(png, kSmall).ok());
  EXPECT_FALSE(LoadImageFile("/nonexistent/dir/x.png").ok());
  // The folder is one other tests write to, so it is the empty picture that has to make the save
  // fail, not the path.
  EXPECT_FALSE(SavePngFile(PixelImage(), std::string(PELMORA_BINARY_DIR) + "/empty.png").ok());
}

// Overwrites the width and height of a PNG's IHDR chunk (bytes 16..23, big-endian) without fixing its
// checksum: stb reads the header's size before it looks at any checksum, as a hostile file would have it.
std::vector<std::uint8_t> ClaimSize(std::vector<std::uint8_t> png, std::uint32_t w, std::uint32_t h) {
  // Writes the most significant byte first. For w = 16000 (0x3E80) the shifts 24, 16, 8, 0 store
  // 0, 0, 0x3E, 0x80. The input needs at least 24 bytes; it is taken by value, so the caller's
  // picture keeps its real size.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
  }
  return png;
}

TEST(PixelImage, DecodeRefusesWhatIsOverItsLimits) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ImageLimits limits;
    bool decodes;
  };
  const std::vector<std::uint8_t> png = EncodePng(Pattern(20, 10));
  const std::vector<std::uint8_t> jpg = EncodeJpeg(Pattern(20, 10), 90);
  // The "one over" rows for the PNG lower a single limit by one from the exact fit, so a wrong
  // result points at that limit. The claimed-size rows allow 1 MiB of bytes, far more than the
  // file has, which leaves the stated dimensions as the reason to refuse.
  const Case cases[] = {
      {"exactly at every limit", png, {png.size(), 20, 10}, true},
      {"one byte over", png, {png.size() - 1, 20, 10}, false},
      {"one column over", png, {png.size(), 19, 10}, false},
      {"one row over", png, {png.size(), 20, 9}, false},
      {"a jpeg within", jpg, {jpg.size(), 20, 10}, true},
      {"a jpeg one column over", jpg, {jpg.size(), 19, 64}, false},
      // A few hundred bytes that claim a 16000 x 16000 picture (1 GB of pixels, within what the decoder
      // itself would allocate): refused from the header.
      {"a tiny file claiming a huge picture", ClaimSize(png, 16000, 16000), {1u << 20, 256, 256}, false},
      {"a tiny file claiming a wide strip", ClaimSize(png, 1u << 20, 1), {1u << 20, 256, 256}, false},
  };
  for (const Case& c : cases) {
    auto r = DecodeImage(c.bytes, c.limits);
    EXPECT_EQ(r.ok(), c.decodes) << c.what << (r.ok() ? "" : ": " + r.error());
    if (r.ok()) {
      EXPECT_LE(r->width, c.limits.maxWidth) << c.what;
      EXPECT_LE(r->height, c.limits.maxHeight) << c.what;
    }
  }
  // Width and height differ here so that a reader that swaps them is caught. No limits are passed,
  // so the oversized claim is reported rather than refused.
  auto header = ReadImageHeader(ClaimSize(png, 16000, 15000));
  ASSERT_TRUE(header.ok()) << header.error();
  EXPECT_EQ(header->width, 16000);
  EXPECT_EQ(header->height, 15000);
  EXPECT_FALSE(ReadImageHeader({}).ok());
}

TEST(PixelImage, LoadImageFileChecksTheFileSizeFirst) {
  const std::vector<std::uint8_t> png = EncodePng(Pattern(8, 8));
  std::string path = std::string(PELMORA_BINARY_DIR) + "/image_test_limits.png";
  {
    // The inner scope closes the stream, which flushes the bytes to disk before the file is
    // loaded. Binary mode keeps newline translation from altering them.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  EXPECT_TRUE(LoadImageFile(path, {png.size(), 8, 8}).ok());
  auto over = LoadImageFile(path, {png.size() - 1, 8, 8});
  ASSERT_FALSE(over.ok());
  // The message shows which check refused the file; a decoder error would also make ok() false.
  EXPECT_NE(over.error().find("over the limit"), std::string::npos) << over.error();
  EXPECT_FALSE(LoadImageFile(path, {png.size(), 7, 8}).ok());
  std::remove(path.c_str());
}

TEST(PixelImage, JpegEncodesAndDecodesClose) {
  PixelImage img(16, 16, Rgba8{200, 40, 40, 255});
  auto jpg = EncodeJpeg(img, 95);
  ASSERT_FALSE(jpg.empty());
  auto back = DecodeImage(jpg, kSmall);
  ASSERT_TRUE(back.ok());
  Rgba8 c = back->At(8, 8);
  // JPEG is lossy, so the colours only have to be near. It stores no alpha, so the decoded pixel
  // must come back fully opaque.
  EXPECT_NEAR(c.r, 200, 4);
  EXPECT_NEAR(c.g, 40, 4);
  EXPECT_EQ(c.a, 255);
}

TEST(PixelImage, ReversedFileDecodesAfterReversal) {
  PixelImage img = Pattern(4, 3);
  std::vector<std::uint8_t> png = EncodePng(img);
  std::vector<std::uint8_t> reversed = ReverseBytes(png);
  EXPECT_EQ(reversed.front(), png.back());
  // Reversed, the data no longer starts with the PNG signature, so it must not decode; the second
  // reversal restores the original order.
  EXPECT_FALSE(DecodeImage(reversed, kSmall).ok());
  auto back = DecodeImage(ReverseBytes(reversed), kSmall);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, img);
}

TEST(PixelImage, BilinearResize) {
  PixelImage two(2, 1);
  two.Set(0, 0, Rgba8{0, 0, 0, 255});
  two.Set(1, 0, Rgba8{255, 100, 0, 255});
  PixelImage four = ResizeBilinear(two, 4, 1);
  // Output x maps to (x + 0.5) * 2 / 4 - 0.5. For x = 1 that is 0.25, giving 255 * 0.25 = 63.75,
  // rounded to 64; x = 2 gives 191.25, rounded to 191.
  const int want[4] = {0, 64, 191, 255};  // texel coordinates -0.25, 0.25, 0.75, 1.25; edges clamp
  for (int x = 0; x < 4; ++x) EXPECT_EQ(four.At(x, 0).r, want[x]) << x;
  EXPECT_EQ(four.At(1, 0).g, 25);
  PixelImage p = Pattern(5, 4);
  EXPECT_EQ(ResizeBilinear(p, 5, 4), p);  // same size is the identity
  PixelImage half = ResizeBilinear(PixelImage(4, 4, Rgba8{9, 8, 7, 6}), 2, 2);
  EXPECT_EQ(half, PixelImage(2, 2, Rgba8{9, 8, 7, 6}));
  // A zero target width gives an empty picture instead of an error.
  EXPECT_TRUE(ResizeBilinear(p, 0, 3).Empty());
}

}  // namespace
}  // namespace pel
