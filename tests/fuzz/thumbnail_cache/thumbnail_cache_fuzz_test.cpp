// Bounded random input for the level pictures: mutated cache files and random bytes through the cache
// reader, and mutated level documents in the persistent folder drawn by the map's jobs. Under the
// sanitizers nothing may crash; a decoded picture holds its pixels, a job gives a picture or none and the
// queue goes on.
#include <gtest/gtest.h>

#include "kit/art/thumbnail_rules.h"
#include "map/thumbnails.h"
#include "map/map_world.h"
#include "platform/base/prng.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

// Works on its own copy, so the caller's valid seed stays intact for the next round. Editing stops
// once nothing is left to index.
std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> b, Prng& prng) {
  const int edits = prng.Range(1, 6);
  for (int i = 0; i < edits && !b.empty(); ++i) {
    const std::size_t at = static_cast<std::size_t>(prng.Below(b.size()));
    switch (prng.Range(0, 4)) {
      case 0: b[at] = static_cast<std::uint8_t>(prng.NextU32()); break;
      case 1: b.resize(at); break;
      case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(prng.NextU32())); break;
      default: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
    }
  }
  return b;
}

TEST(ThumbnailCacheFuzz, MutatedAndRandomCacheFilesNeverCrashTheReader) {
  PixelImage img;
  img.width = kThumbnailWidth;
  img.height = kThumbnailHeight;
  img.pixels.assign(static_cast<std::size_t>(img.width * img.height * 4), 0);
  // Draws a white shape with a slanted left edge on a fully zero background: row 40 starts at x =
  // 40 and row 159 at x = 30 + 39 = 69. This gives the encoder rows that differ from one another.
  for (int y = 40; y < 160; ++y)
    for (int x = 30 + y / 4; x < 200; ++x) img.Set(x, y, Rgba8{255, 255, 255, 255});
  const std::vector<std::uint8_t> good = EncodeCacheFile(img);
  Prng prng(17);
  int decoded = 0;
  for (int i = 0; i < 1500; ++i) {
    std::vector<std::uint8_t> bytes;
    if (i % 5 == 0) {
      bytes.resize(static_cast<std::size_t>(prng.Below(300)));
      for (auto& c : bytes) c = static_cast<std::uint8_t>(prng.NextU32());
    } else {
      bytes = Mutate(good, prng);
    }
    auto r = DecodeCacheFile(bytes);
    if (!r.ok()) continue;
    ++decoded;
    // Each side is widened before multiplying, so a large width and height from a damaged file
    // cannot overflow int in the check itself.
    ASSERT_EQ(r->pixels.size(), static_cast<std::size_t>(r->width) * static_cast<std::size_t>(r->height) * 4u);
  }
  EXPECT_GT(decoded, 0) << "some mutations (in the PNG's ancillary parts) still decode";
}

TEST(ThumbnailCacheFuzz, MutatedLevelDocumentsGiveAPictureOrNoneAndTheQueueGoesOn) {
  test::MapWorld m;
  Prng prng(23);
  const std::string seed = WriteLevelFile(GenerateLevel("Levels", "7", {0.5, 0}));
  constexpr int kLevels = 12;
  // All the levels start from the same generated document but get different damage, since one
  // generator runs through the loop. They are stored before the map opens, so its jobs find them
  // in place.
  for (int n = 1; n <= kLevels; ++n) {
    std::vector<std::uint8_t> bytes(seed.begin(), seed.end());
    bytes = Mutate(std::move(bytes), prng);
    m.w.PersistentLevel("Levels", std::to_string(n), std::string(bytes.begin(), bytes.end()));
  }
  EpisodeScreen* map = m.Open(GameModes::ClassicMode, kLevels + 1);
  ASSERT_NE(map, nullptr);
  auto* pictures = map->gameObject()->GetComponent<LevelThumbnails>();
  // The time step comes before the wait because a queue that has not been filled yet looks just
  // like a finished one to the condition below.
  m.w.Advance(0.3);
  ASSERT_TRUE(m.w.RunUntil([pictures] { return !pictures->isLoadHexaPuzzleCalled && pictures->LoadLevelNoList.empty(); }, 60));
  int shown = 0;
  for (int n = 1; n <= kLevels; ++n) {
    GameObject* b = m.Button(n);
    ASSERT_NE(b, nullptr);
    if (b->Find("img_frame")->GetComponent<Image>()->sprite) ++shown;
  }
  // Ties the counter to the screen: each picture counted as drawn must show on a button, while
  // levels damaged beyond drawing leave their button without a sprite.
  EXPECT_EQ(shown, pictures->drawn);
  EXPECT_LE(shown, kLevels);
}

}  // namespace
}  // namespace pel
