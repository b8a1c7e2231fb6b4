// Golden images: a picture compared with the committed PNG tests/golden/<name>.png.
// On a mismatch the actual picture and a diff (differing pixels in red over a dimmed copy) are written to
// <build>/golden-out/<name>.actual.png and <name>.diff.png, and the failure says where.
// PELMORA_WRITE_GOLDEN=1 in the environment rewrites the golden instead (the test is then skipped, so an
// accepted image is always looked at before it is committed).
//
// Text is drawn by FreeType, whose hinting and anti-aliasing change between releases. Goldens that show
// text are made with the version in tests/golden/freetype-version.txt; under another version they are
// skipped with a message naming both versions (rewriting them also rewrites the pinned version).
#pragma once
#include <string>

#include "platform/render/image.h"

namespace pel::test {

struct GoldenOptions {
  int tolerance = 0;       // largest difference of one channel (0..255) a pixel may have and still match
  bool drawsText = false;  // made with the pinned FreeType version
};

// The folder of the committed goldens and the folder failures are written to.
std::string GoldenFolder();
std::string GoldenOutputFolder();
// The FreeType version this build runs ("2.12.1") and the one the text goldens were made with.
std::string FreeTypeVersion();
std::string PinnedFreeTypeVersion();

// The per-pixel comparison, for the helper and its own tests: pixels whose largest channel difference is
// above `tolerance`, their bounding box, and the diff picture.
struct GoldenDiff {
  bool sizeDiffers = false;
  int differing = 0;
  int largest = 0;  // largest channel difference seen
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  PixelImage picture;
};
GoldenDiff CompareImages(const PixelImage& actual, const PixelImage& expected, int tolerance);

// Fails the running test (or skips it, see above) unless `image` matches the golden `name`.
void ExpectGolden(const PixelImage& image, const std::string& name, GoldenOptions options = {});

}  // namespace pel::test
