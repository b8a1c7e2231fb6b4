// Level pictures' rules (thumbnail_rules.h).
#include "kit/art/thumbnail_rules.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include <zlib.h>

namespace pel {

// Holds the arithmetic and file format behind level pictures, without any drawing. Here two
// columns share 100 units of width, so 8 rows by 16 columns give 850 x 850 and a scale of
// min(0.282, 0.235) = 0.235; negative counts are taken as 0. EncodeCacheFile and DecodeCacheFile
// are inverses around a PNG built by the chunk helpers. PictureQueue only stores level numbers,
// and its Next leaves the level in place until Remove is called.
ThumbnailFit FitBoard(int rows, int columns) {
  ThumbnailFit f;
  f.width = 100.0f * static_cast<float>(std::max(0, columns) / 2) + 50.0f;
  f.height = 100.0f * static_cast<float>(std::max(0, rows)) + 50.0f;
  f.scale = std::min(240.0f / f.width, 200.0f / f.height);
  return f;
}

std::optional<int> CellShapeFor(int spriteNo, std::string_view visibleNo) {
  if (spriteNo < 0 || spriteNo > 2) return std::nullopt;
  int v = 0;
  const char* end = visibleNo.data() + visibleNo.size();
  auto [p, ec] = std::from_chars(visibleNo.data(), end, v);
  // Text that is not wholly a number, or overflows, counts as 0 and so ends as triangle 1. The
  // exact text still decides below: "0" gives 0, "1" gives 1, "2" gives 2, "3" gives 3, but "02"
  // also gives 3.
  if (visibleNo.empty() || ec != std::errc() || p != end) v = 0;
  int triangle = 0;
  if (v < 2) {
    triangle = visibleNo == "0" ? 0 : 1;
  } else {
    triangle = visibleNo == "2" ? 2 : 3;
  }
  return spriteNo * 4 + triangle;
}

void Whiten(PixelImage& image) {
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    // Even alpha 1 becomes 255, so soft edges turn hard.
    if (image.pixels[i + 3] == 0) continue;
    image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = image.pixels[i + 3] = 255;
  }
}

namespace {

// Highest byte first, as PNG requires: 244 is written as 0, 0, 0, 244.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  // The checksum covers the type and data but not the length before them, hence the remembered
  // start and size + 4.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// A plain PNG (8-bit RGBA, no filtering, one IDAT) compressed by zlib at its fastest level: the pictures
// are mostly runs of transparent and white pixels, which the fastest level packs about as well as any.
std::vector<std::uint8_t> EncodePngFast(const PixelImage& image) {
  std::vector<std::uint8_t> out;
  // The copy below reads width * height * 4 bytes, so a mismatched image must be turned away here.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u)
    return out;
  const std::size_t row = static_cast<std::size_t>(image.width) * 4u;
  std::vector<std::uint8_t> raw;
  // Each row carries one extra filter byte: a 244 x 200 picture needs 977 * 200 = 195400 bytes.
  raw.reserve((row + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    const std::uint8_t* src = image.pixels.data() + row * static_cast<std::size_t>(y);
    raw.insert(raw.end(), src, src + row);
  }
  // This is the worst-case size. compress2 overwrites it with the real one, so the IDAT chunk must
  // use packedSize and not packed.size().
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK) return out;
  static constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<std::uint8_t> ihdr;
  PutU32(ihdr, static_cast<std::uint32_t>(image.width));
  PutU32(ihdr, static_cast<std::uint32_t>(image.height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
  PutChunk(out, "IDAT", packed.data(), packedSize);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

std::vector<std::uint8_t> EncodeCacheFile(const PixelImage& image) {
  std::vector<std::uint8_t> png = EncodePngFast(image);
  std::reverse(png.begin(), png.end());
  return png;
}

Result<PixelImage> DecodeCacheFile(std::span<const std::uint8_t> bytes) {
  // Checked before the bytes are reversed, so an oversized file is never copied. Exactly 1048576
  // bytes still pass.
  if (bytes.size() > kThumbnailImageLimits.maxBytes) return Result<PixelImage>::Fail("picture: the cache file is too large");
  return DecodeImage(ReverseBytes(bytes), kThumbnailImageLimits);
}

std::string CacheFilePath(std::string_view persistent, std::string_view folder, std::string_view name) {
  return std::string(persistent) + "/" + std::string(folder) + "/" + std::string(name) + ".png";
}

bool WantsPicture(int level, int frontier, int afterFrontier) {
  // Widened so that the sum cannot overflow an int. With frontier 10 and 1 after it, level 10
  // qualifies and 11 does not.
  return static_cast<long long>(level) < static_cast<long long>(frontier) + afterFrontier;
}

// Takes out the oldest match only, so a level pushed twice stays queued once; an absent level
// changes nothing.
void PictureQueue::Remove(int level) {
  auto it = std::find(levels_.begin(), levels_.end(), level);
  if (it != levels_.end()) levels_.erase(it);
}

std::optional<int> PictureQueue::Next() const {
  if (levels_.empty()) return std::nullopt;
  return levels_.back();
}

}  // namespace pel
