// Level pictures' rules as tables: the fit of a board, the cell pictures, whitening, the cache file's
// round trip and its reversed bytes, which levels get a picture (N = 1 and 3) and the newest-first queue.
#include <gtest/gtest.h>

#include "kit/art/thumbnail_rules.h"

namespace pel {
namespace {

TEST(ThumbnailRules, BoardsFitThePictureByTheirRowsAndHalfTheirColumns) {
  struct Row {
    int rows, columns;
    float w, h, s;
  };
  const Row rows[] = {{2, 4, 250, 250, 0.8f},        {1, 2, 150, 150, 200.0f / 150},
                      {9, 18, 950, 950, 200.0f / 950}, {3, 12, 650, 350, 240.0f / 650},
                      {3, 13, 650, 350, 240.0f / 650}};  // an odd column count rounds down
  for (const Row& r : rows) {
    const ThumbnailFit f = FitBoard(r.rows, r.columns);
    EXPECT_FLOAT_EQ(f.width, r.w) << r.rows << "x" << r.columns;
    EXPECT_FLOAT_EQ(f.height, r.h) << r.rows << "x" << r.columns;
    EXPECT_FLOAT_EQ(f.scale, r.s) << r.rows << "x" << r.columns;
  }
}

TEST(ThumbnailRules, CellPicturesBySpriteNumberAndTriangle) {
  struct Row {
    int spriteNo;
    const char* visibleNo;
    std::optional<int> shape;
  };
  const Row rows[] = {{0, "0", 0},  {0, "1", 1},  {0, "2", 2},  {0, "3", 3},  {1, "0", 4},  {1, "3", 7},
                      {2, "1", 9},  {2, "2", 10}, {0, "x", 1},  {1, "02", 7}, {2, "-5", 9},
                      {3, "0", std::nullopt}, {-1, "2", std::nullopt}};
  for (const Row& r : rows) EXPECT_EQ(CellShapeFor(r.spriteNo, r.visibleNo), r.shape) << r.spriteNo << " " << r.visibleNo;
}

PixelImage Pattern() {
  PixelImage img;
  img.width = 4;
  img.height = 2;
  img.pixels = {0, 0, 0, 0,    10, 20, 30, 1,  200, 0, 0, 255, 5, 5, 5, 0,
                9, 9, 9, 128,  0, 0, 0, 0,     1, 2, 3, 4,     0, 0, 0, 0};
  return img;
}

TEST(ThumbnailRules, WhiteningMakesEveryCoveredPixelOpaqueWhiteAndLeavesTheRest) {
  PixelImage img = Pattern();
  Whiten(img);
  const std::vector<std::uint8_t> want = {0, 0, 0, 0,   255, 255, 255, 255, 255, 255, 255, 255, 5, 5, 5, 0,
                                          255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0};
  EXPECT_EQ(img.pixels, want);
}

TEST(ThumbnailRules, TheCacheFileIsAReversedPngThatReadsBack) {
  PixelImage img = Pattern();
  Whiten(img);
  const std::vector<std::uint8_t> file = EncodeCacheFile(img);
  ASSERT_GE(file.size(), 8u);
  // The file ends with the PNG signature reversed; read without reversing it is no picture.
  const std::vector<std::uint8_t> tail(file.end() - 4, file.end());
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{71, 78, 80, 137}));
  EXPECT_FALSE(DecodeImage(file, kOwnFileImageLimits).ok());
  auto back = DecodeCacheFile(file);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->width, 4);
  EXPECT_EQ(back->pixels, img.pixels);
  for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3},
                                              std::vector<std::uint8_t>(file.begin(), file.end() - 1)})
    EXPECT_FALSE(DecodeCacheFile(bad).ok()) << bad.size();
  // A cache file larger than the map's own pictures is refused, not decoded.
  EXPECT_TRUE(DecodeCacheFile(EncodeCacheFile(PixelImage(kThumbnailWidth, kThumbnailHeight, kWhite))).ok());
  EXPECT_FALSE(DecodeCacheFile(EncodeCacheFile(PixelImage(kThumbnailWidth + 1, kThumbnailHeight, kWhite))).ok());
  EXPECT_FALSE(DecodeCacheFile(EncodeCacheFile(PixelImage(kThumbnailWidth, kThumbnailHeight + 1, kWhite))).ok());
  EXPECT_EQ(CacheFilePath("/p", "LevelsIcon", "68_h"), "/p/LevelsIcon/68_h.png");
  // A full-size picture round-trips too, and a picture whose pixels do not match its size gives no file.
  PixelImage big;
  big.width = kThumbnailWidth;
  big.height = kThumbnailHeight;
  big.pixels.assign(static_cast<std::size_t>(big.width * big.height * 4), 0);
  for (int y = 20; y < 180; ++y)
    for (int x = y; x < 230; ++x) big.Set(x, y, Rgba8{255, 255, 255, 255});
  auto bigBack = DecodeCacheFile(EncodeCacheFile(big));
  ASSERT_TRUE(bigBack.ok()) << bigBack.error();
  EXPECT_EQ(bigBack->pixels, big.pixels);
  big.pixels.pop_back();
  EXPECT_TRUE(EncodeCacheFile(big).empty());
}

TEST(ThumbnailRules, PicturesGoToLevelsBelowFrontierPlusNNewestRequestFirst) {
  struct Row {
    int level, frontier, n;
    bool wanted;
  };
  const Row rows[] = {{56, 57, 1, true}, {57, 57, 1, true}, {58, 57, 1, false},
                      {58, 57, 3, true}, {59, 57, 3, true}, {60, 57, 3, false}, {1, 1, 0, false}};
  for (const Row& r : rows) EXPECT_EQ(WantsPicture(r.level, r.frontier, r.n), r.wanted) << r.level << " N " << r.n;

  PictureQueue q;
  for (int n : {3, 4, 5, 6}) q.Push(n);
  q.Remove(3);  // the first request's job took it
  std::vector<int> order;
  while (auto n = q.Next()) {
    order.push_back(*n);
    q.Remove(*n);
  }
  EXPECT_EQ(order, (std::vector<int>{6, 5, 4}));
  EXPECT_TRUE(q.empty());
}

}  // namespace
}  // namespace pel
