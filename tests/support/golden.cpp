// The golden-image helper: compare, report, write the actual and diff pictures, rewrite on request.
#include "support/golden.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pel::test {

namespace fs = std::filesystem;

// Judges a rendered picture against a stored PNG and turns the outcome into a gtest result.
// ExpectGolden first settles the cases that need no comparison (a rewrite, a FreeType version
// other than the pinned one, a golden that fails to load). Then CompareImages fills a GoldenDiff,
// which decides between a silent return and a report with pictures.
std::string GoldenFolder() { return std::string(PELMORA_SOURCE_DIR) + "/tests/golden"; }
std::string GoldenOutputFolder() { return std::string(PELMORA_BINARY_DIR) + "/golden-out"; }

std::string FreeTypeVersion() {
  FT_Library lib = nullptr;
  // "unknown" equals no pinned version number, so text goldens are skipped when FreeType cannot
  // start.
  if (FT_Init_FreeType(&lib) != 0) return "unknown";
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(lib, &major, &minor, &patch);
  FT_Done_FreeType(lib);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// A missing file leaves the string empty, which FreeTypeVersion never returns, so text goldens are
// then skipped.
std::string PinnedFreeTypeVersion() {
  std::ifstream in(GoldenFolder() + "/freetype-version.txt");
  std::string v;
  std::getline(in, v);
  return v;
}

GoldenDiff CompareImages(const PixelImage& actual, const PixelImage& expected, int tolerance) {
  GoldenDiff d;
  if (actual.width != expected.width || actual.height != expected.height) {
    // differing stays 0 and the picture empty here, so callers must check sizeDiffers before
    // reading a count of 0 as a match.
    d.sizeDiffers = true;
    return d;
  }
  d.picture = PixelImage(actual.width, actual.height);
  // The box starts inside out (max is -1) so the first differing pixel sets every side: if only x
  // = 3 differs in a width of 10, min(10, 3) and max(-1, 3) both give 3.
  d.minX = actual.width;
  d.minY = actual.height;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const Rgba8 a = actual.At(x, y);
      const Rgba8 e = expected.At(x, y);
      const int diff = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
      // Updated before the tolerance test, so passing pixels count too: channel differences 2, 0,
      // 5, 0 give 5, a match at tolerance 5 but not at 4.
      d.largest = std::max(d.largest, diff);
      if (diff > tolerance) {
        ++d.differing;
        d.minX = std::min(d.minX, x);
        d.minY = std::min(d.minY, y);
        d.maxX = std::max(d.maxX, x);
        d.maxY = std::max(d.maxY, y);
        d.picture.Set(x, y, Rgba8{255, 0, 0, 255});
      } else {
        d.picture.Set(x, y, Rgba8{static_cast<std::uint8_t>(a.r / 4), static_cast<std::uint8_t>(a.g / 4),
                                  static_cast<std::uint8_t>(a.b / 4), 255});
      }
    }
  }
  if (d.differing == 0) d.minX = d.minY = 0;
  return d;
}

// The ASSERT and SKIP macros return from this function only, so the calling test runs on after
// them.
void ExpectGolden(const PixelImage& image, const std::string& name, GoldenOptions options) {
  const std::string golden = GoldenFolder() + "/" + name + ".png";
  if (std::getenv("PELMORA_WRITE_GOLDEN") != nullptr) {
    ASSERT_TRUE(SavePngFile(image, golden).ok()) << golden;
    if (options.drawsText) std::ofstream(GoldenFolder() + "/freetype-version.txt") << FreeTypeVersion() << "\n";
    GTEST_SKIP() << "golden written to " << golden << " (look at it before committing)";
  }
  if (options.drawsText && PinnedFreeTypeVersion() != FreeTypeVersion()) {
    GTEST_SKIP() << "golden '" << name << "' shows text made with FreeType " << PinnedFreeTypeVersion()
                 << "; this build runs FreeType " << FreeTypeVersion()
                 << " (rewrite with PELMORA_WRITE_GOLDEN=1 and review the images)";
  }
  auto expected = LoadImageFile(golden);
  ASSERT_TRUE(expected.ok()) << "golden '" << name << "': " << expected.error()
                             << " (make it with PELMORA_WRITE_GOLDEN=1)";
  const GoldenDiff d = CompareImages(image, *expected, options.tolerance);
  if (!d.sizeDiffers && d.differing == 0) return;
  std::error_code ec;
  // The error code keeps a folder that cannot be made from throwing, so the mismatch is still
  // reported below.
  fs::create_directories(GoldenOutputFolder(), ec);
  const std::string actualPath = GoldenOutputFolder() + "/" + name + ".actual.png";
  const std::string diffPath = GoldenOutputFolder() + "/" + name + ".diff.png";
  (void)SavePngFile(image, actualPath);
  std::ostringstream why;
  if (d.sizeDiffers) {
    why << "size " << image.width << "x" << image.height << ", golden " << expected->width << "x"
        << expected->height;
  } else {
    (void)SavePngFile(d.picture, diffPath);
    why << d.differing << " pixels differ by more than " << options.tolerance << " (largest " << d.largest
        << ") in x " << d.minX << ".." << d.maxX << ", y " << d.minY << ".." << d.maxY << "; diff " << diffPath;
  }
  ADD_FAILURE() << "golden '" << name << "' does not match: " << why.str() << "; actual " << actualPath;
}

}  // namespace pel::test
