// Level pictures as plain functions: the fit of a board into the 244 x 200 picture, the cell picture a
// cell takes, whitening, the cache file (a PNG with its bytes in reverse order) and its path, and the map
// queue's rule of which levels get a picture. Not responsible for drawing (thumbnails.h).
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/render/image.h"

namespace pel {

inline constexpr int kThumbnailWidth = 244;
inline constexpr int kThumbnailHeight = 200;

// The grid a board is built into: W = 100 * (columns / 2) + 50, H = 100 * rows + 50, scaled by
// s = min(240 / W, 200 / H) in every direction.
struct ThumbnailFit {
  float width = 0, height = 0, scale = 1;
};
ThumbnailFit FitBoard(int rows, int columns);

// The cell picture of a cell: the index of the cell shape (0..11: family * 4 + triangle, the shapes of
// the level window's cells) chosen by its sprite number and triangle text, or none for the template's
// own picture (a sprite number other than 0, 1 and 2).
std::optional<int> CellShapeFor(int spriteNo, std::string_view visibleNo);

// Every pixel whose alpha is not 0 becomes opaque white; the others stay as they are.
void Whiten(PixelImage& image);

// A PNG of `image` (8-bit RGBA), empty for an image whose pixels do not match its size.
std::vector<std::uint8_t> EncodePngFast(const PixelImage& image);
// The cache file's bytes: the PNG of `image` with every byte in reverse order.
std::vector<std::uint8_t> EncodeCacheFile(const PixelImage& image);
// What a cache file may hold: the pictures this map writes are kThumbnailWidth x kThumbnailHeight, so a
// larger file in the persistent folder is refused (and drawn again) instead of decoded.
inline constexpr ImageLimits kThumbnailImageLimits{1u << 20, kThumbnailWidth, kThumbnailHeight};
// The picture of a cache file's bytes (reversed back, then PNG or JPEG, within kThumbnailImageLimits); an
// error for anything else.
Result<PixelImage> DecodeCacheFile(std::span<const std::uint8_t> bytes);
// persistent + "/" + folder + "/" + name + ".png".
std::string CacheFilePath(std::string_view persistent, std::string_view folder, std::string_view name);

// Whether the map asks for level n's picture: n < F + N (N from the remote value, default 1).
bool WantsPicture(int level, int frontier, int afterFrontier);

// The map's queue: requests in arrival order; the next job takes the newest (last in, first out).
class PictureQueue {
 public:
  void Push(int level) { levels_.push_back(level); }
  void Remove(int level);
  std::optional<int> Next() const;  // the newest, none when empty
  bool empty() const { return levels_.empty(); }
  void Clear() { levels_.clear(); }
  const std::vector<int>& levels() const { return levels_; }

 private:
  std::vector<int> levels_;
};

}  // namespace pel
