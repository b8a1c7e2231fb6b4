// The offscreen SDL window the presenter tests draw into, and the tolerance they share: the SDL frame of a
// draw list may differ from the software rasterizer's by more than 8 in a channel in at most 1 % of its
// pixels (GPU-free rounding of edge coverage and bilinear weights moves a few edge pixels).
// Header only: each SDL test program links the SDL front end itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/render/rasterizer.h"
#include "platform/sdl/sdl_window.h"

namespace pel {

inline std::unique_ptr<SdlWindow> OffscreenSdlWindow(int w, int h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlWindowOptions o;
  o.width = w;
  o.height = h;
  o.hidden = true;
  auto win = SdlWindow::Create(o);
  EXPECT_TRUE(win.ok()) << (win.ok() ? "" : win.error());
  return win.ok() ? std::move(*win) : nullptr;
}

struct SdlFrameComparison {
  PixelImage sdl;
  int far = 0;      // pixels more than 8 apart in a channel
  int largest = 0;  // the largest channel difference
  int pixels = 0;
};

// Presents the list in `win`, reads the frame back and compares it with the software rasterizer's frame.
inline ::testing::AssertionResult SdlFrameNearSoftware(SdlWindow& win, const DrawList& list,
                                                       const TextureStore& textures,
                                                       SdlFrameComparison* out = nullptr) {
  const PixelImage soft = RasterizeToImage(list, textures);
  auto sdl = win.PresentAndRead(list, textures);
  if (!sdl.ok()) return ::testing::AssertionFailure() << "no SDL frame: " << sdl.error();
  if (sdl->width != soft.width || sdl->height != soft.height)
    return ::testing::AssertionFailure() << "SDL frame is " << sdl->width << "x" << sdl->height << ", not "
                                         << soft.width << "x" << soft.height;
  SdlFrameComparison c;
  c.pixels = soft.width * soft.height;
  for (int y = 0; y < soft.height; ++y)
    for (int x = 0; x < soft.width; ++x) {
      const Rgba8 a = soft.At(x, y), b = sdl->At(x, y);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      c.largest = std::max(c.largest, d);
      if (d > 8) ++c.far;
    }
  c.sdl = std::move(*sdl);
  const bool near = c.far * 100 <= c.pixels;
  const int far = c.far, pixels = c.pixels, largest = c.largest;
  if (out) *out = std::move(c);
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << far << " of " << pixels << " pixels differ by more than 8 (largest "
                                       << largest << ") on renderer " << win.RendererName();
}

}  // namespace pel
