// Level pictures' rules (thumbnail_rules.h).
#include "map/thumbnail_rules.h"

#include <algorithm>
#include <charconv>

namespace pel {

// Sizes a board for its picture, picks cell shapes, whitens drawn pixels, and handles the cache
// format and the list of waiting levels. FitBoard scales by the tighter side: 8 rows and 10
// columns give 550 by 850 and a scale of 200 / 850, about 0.235. EncodeCacheFile and
// DecodeCacheFile must change together, because one undoes the other's byte reversal.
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
  // Unreadable text counts as 0 here, but the test below compares the text itself, so it gives
  // triangle 1 and only "0" gives 0.
  if (visibleNo.empty() || ec != std::errc() || p != end) v = 0;
  int triangle = 0;
  if (v < 2) {
    triangle = visibleNo == "0" ? 0 : 1;
  } else {
    triangle = visibleNo == "2" ? 2 : 3;
  }
  // Four shapes per sprite: sprite 1 with "2" gives 6.
  return spriteNo * 4 + triangle;
}

void Whiten(PixelImage& image) {
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    // Fully transparent pixels stay as they are, while a faint edge pixel becomes solid white.
    if (image.pixels[i + 3] == 0) continue;
    image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = image.pixels[i + 3] = 255;
  }
}

std::vector<std::uint8_t> EncodeCacheFile(const PixelImage& image) {
  std::vector<std::uint8_t> png = EncodePng(image);
  std::reverse(png.begin(), png.end());
  return png;
}

Result<PixelImage> DecodeCacheFile(std::span<const std::uint8_t> bytes) {
  return DecodeImage(ReverseBytes(bytes));
}

std::string CacheFilePath(std::string_view persistent, std::string_view folder, std::string_view name) {
  return std::string(persistent) + "/" + std::string(folder) + "/" + std::string(name) + ".png";
}

bool WantsPicture(int level, int frontier, int afterFrontier) {
  return static_cast<long long>(level) < static_cast<long long>(frontier) + afterFrontier;
}

void PictureQueue::Remove(int level) {
  auto it = std::find(levels_.begin(), levels_.end(), level);
  if (it != levels_.end()) levels_.erase(it);
}

std::optional<int> PictureQueue::Next() const {
  if (levels_.empty()) return std::nullopt;
  // The entry stays listed until the job calls Remove.
  return levels_.back();
}

}  // namespace pel
