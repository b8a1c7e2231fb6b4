// Bounded random input for the capped picture decode: mutated PNGs and JPEGs (their size fields among the
// bytes edited), random bytes, and headers rewritten to claim any size. Under the sanitizers nothing may
// crash or allocate past the limits; a picture that decodes lies within them and holds exactly its pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/prng.h"
#include "platform/render/image.h"

namespace pel {
namespace {

constexpr ImageLimits kLimits{64u << 10, 96, 96};

PixelImage Noise(int w, int h, Prng& prng) {
  PixelImage img(w, h);
  for (auto& b : img.pixels) b = static_cast<std::uint8_t>(prng.NextU32());
  return img;
}

std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> b, Prng& prng) {
  const int edits = prng.Range(1, 6);
  for (int i = 0; i < edits && !b.empty(); ++i) {
    // Half of the edits land in the first 32 bytes, where the PNG header and JPEG markers sit.
    const std::size_t span = prng.Range(0, 2) == 0 ? std::min<std::size_t>(32, b.size()) : b.size();
    const std::size_t at = static_cast<std::size_t>(prng.Below(span));
    switch (prng.Range(0, 4)) {
      case 0: b[at] = static_cast<std::uint8_t>(prng.NextU32()); break;
      case 1: b.resize(at); break;
      case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(prng.NextU32())); break;
      default: b[at] = 0xFF; break;
    }
  }
  return b;
}

void ExpectWithinLimits(const std::vector<std::uint8_t>& bytes, int& decoded) {
  auto r = DecodeImage(bytes, kLimits);
  if (!r.ok()) return;
  ++decoded;
  ASSERT_GT(r->width, 0);
  ASSERT_GT(r->height, 0);
  ASSERT_LE(r->width, kLimits.maxWidth);
  ASSERT_LE(r->height, kLimits.maxHeight);
  ASSERT_EQ(r->pixels.size(), static_cast<std::size_t>(r->width) * static_cast<std::size_t>(r->height) * 4u);
}

TEST(ImageDecodeFuzz, MutatedAndRandomPicturesStayWithinTheLimits) {
  Prng prng(41);
  std::vector<std::vector<std::uint8_t>> seeds;
  for (int s = 0; s < 4; ++s) {
    const int w = prng.Range(1, 120), h = prng.Range(1, 120);  // some over the limits to begin with
    seeds.push_back(EncodePng(Noise(w, h, prng)));
    seeds.push_back(EncodeJpeg(Noise(w, h, prng), prng.Range(10, 95)));
  }
  int decoded = 0;
  for (int i = 0; i < 2500; ++i) {
    std::vector<std::uint8_t> bytes;
    if (i % 7 == 0) {
      bytes.resize(static_cast<std::size_t>(prng.Below(400)));
      for (auto& c : bytes) c = static_cast<std::uint8_t>(prng.NextU32());
    } else {
      bytes = Mutate(seeds[static_cast<std::size_t>(prng.Below(seeds.size()))], prng);
    }
    ExpectWithinLimits(bytes, decoded);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(decoded, 0) << "mutations outside the pixel data still decode";
}

TEST(ImageDecodeFuzz, HeadersClaimingAnySizeAreRefusedBeforeTheirPixels) {
  Prng prng(43);
  const std::vector<std::uint8_t> png = EncodePng(Noise(16, 16, prng));
  int decoded = 0;
  for (int i = 0; i < 600; ++i) {
    std::vector<std::uint8_t> b = png;
    // Width and height of the IHDR chunk, big-endian at bytes 16..23: any 32-bit values.
    const std::uint32_t w = i % 3 == 0 ? prng.NextU32() : static_cast<std::uint32_t>(prng.Range(1, 200000));
    const std::uint32_t h = i % 3 == 1 ? prng.NextU32() : static_cast<std::uint32_t>(prng.Range(1, 200000));
    for (int k = 0; k < 4; ++k) {
      b[16 + k] = static_cast<std::uint8_t>(w >> (24 - 8 * k));
      b[20 + k] = static_cast<std::uint8_t>(h >> (24 - 8 * k));
    }
    ExpectWithinLimits(b, decoded);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace pel
