// The golden-image helper: which pixels count as differing under a tolerance, and what a mismatch reports
// and writes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "support/golden.h"

namespace pel::test {
namespace {

// Compares pictures pixel by pixel, first in memory with CompareImages and then against a stored
// golden with ExpectGolden, which also writes files on a mismatch. The second test alters copies
// of the golden and catches the failures this raises, so they count as passes. It clears old
// output first and tries the matching picture before the changed ones, because it checks that a
// match leaves no diff file.
TEST(GoldenHelper, ComparisonCountsPixelsBeyondTheTolerance) {
  struct Case {
    const char* what;
    Rgba8 changed;  // pixel (3, 1) of a 6x4 grey picture
    int tolerance;
    int differing;
    // The largest channel difference found, reported even when the tolerance forgives it: off by 3
    // under tolerance 3 gives 0 differing but 3 here.
    int largest;
  };
  const Rgba8 grey{100, 100, 100, 255};
  // A pixel differs when a channel is off by more than the tolerance, in either direction; alpha
  // counts too, 255 - 200 = 55.
  const Case kCases[] = {
      {"identical", grey, 0, 0, 0},
      {"red off by 3, exact", Rgba8{103, 100, 100, 255}, 0, 1, 3},
      {"red off by 3, tolerance 2", Rgba8{103, 100, 100, 255}, 2, 1, 3},
      {"red off by 3, tolerance 3", Rgba8{103, 100, 100, 255}, 3, 0, 3},
      {"blue lower by 40", Rgba8{100, 100, 60, 255}, 8, 1, 40},
      {"alpha only", Rgba8{100, 100, 100, 200}, 8, 1, 55},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PixelImage expected(6, 4, grey);
    PixelImage actual = expected;
    actual.Set(3, 1, c.changed);
    const GoldenDiff d = CompareImages(actual, expected, c.tolerance);
    EXPECT_FALSE(d.sizeDiffers);
    EXPECT_EQ(d.differing, c.differing);
    EXPECT_EQ(d.largest, c.largest);
    if (c.differing > 0) {
      EXPECT_EQ((std::array{d.minX, d.minY, d.maxX, d.maxY}), (std::array{3, 1, 3, 1}));
      EXPECT_EQ(d.picture.At(3, 1), (Rgba8{255, 0, 0, 255})) << "differing pixels are red in the diff";
      EXPECT_NE(d.picture.At(0, 0), (Rgba8{255, 0, 0, 255}));
    }
  }
  // Both pictures hold 24 pixels and tolerance 255 forgives any colour, so only the shape can tell
  // them apart.
  EXPECT_TRUE(CompareImages(PixelImage(6, 4), PixelImage(4, 6), 255).sizeDiffers);
}

TEST(GoldenHelper, MismatchFailsAndWritesTheActualAndDiffPictures) {
  if (std::getenv("PELMORA_WRITE_GOLDEN") != nullptr) GTEST_SKIP() << "would rewrite a golden with a wrong picture";
  auto golden = LoadImageFile(GoldenFolder() + "/window_tree.png");
  ASSERT_TRUE(golden.ok()) << golden.error();
  const std::string diff = GoldenOutputFolder() + "/window_tree.diff.png";
  const std::string actual = GoldenOutputFolder() + "/window_tree.actual.png";
  // Files left by an earlier run would upset the existence checks below; removing a missing file
  // is no error.
  std::filesystem::remove(diff);
  std::filesystem::remove(actual);
  ExpectGolden(*golden, "window_tree");  // the golden itself matches
  EXPECT_FALSE(std::filesystem::exists(diff));

  PixelImage changed = *golden;
  changed.Set(10, 20, Rgba8{255, 255, 0, 255});
  changed.Set(12, 25, Rgba8{255, 255, 0, 255});
  // The macro wants exactly one failure containing the text, so each fragment needs its own call.
  // The box includes both ends: (10, 20) and (12, 25) give x 10..12, y 20..25.
  EXPECT_NONFATAL_FAILURE(ExpectGolden(changed, "window_tree"), "2 pixels differ");
  EXPECT_NONFATAL_FAILURE(ExpectGolden(changed, "window_tree"), "x 10..12, y 20..25");
  auto written = LoadImageFile(actual);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_TRUE(*written == changed);
  EXPECT_TRUE(std::filesystem::exists(diff));
  EXPECT_NONFATAL_FAILURE(ExpectGolden(PixelImage(3, 3), "window_tree"), "size 3x3, golden 180x320");
  EXPECT_FATAL_FAILURE(ExpectGolden(PixelImage(2, 2), "no_such_golden"), "PELMORA_WRITE_GOLDEN=1");
}

}  // namespace
}  // namespace pel::test
