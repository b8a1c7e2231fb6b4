// The editor's pictures: see editor_art.h.
#include "editor/scene/editor_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdint>
#include <tuple>

#include "platform/ui/ui_system.h"

namespace pel::editor {
namespace {

constexpr int kPictureSize = 64;

// Whether (x, y) in 0..1 (y down) lies in triangle `code` of the square, and how far inside (for a
// soft edge), in the unit square's units.
float Inside(int code, float x, float y) {
  // Distances to the two cut lines and the square's sides; the rising diagonal is x + y = 1 (y down:
  // from the lower-left to the upper-right corner), the falling one x = y.
  const float rising = (1.0f - x - y) / std::sqrt(2.0f);   // > 0 above-left of the rising diagonal
  const float falling = (y - x) / std::sqrt(2.0f);         // > 0 below-left of the falling diagonal
  const float edge = std::min({x, y, 1.0f - x, 1.0f - y});
  switch (code) {
    case 0: return std::min(rising, edge);
    case 2: return std::min(-rising, edge);
    case 1: return std::min(falling, edge);
    default: return std::min(-falling, edge);
  }
}

// For the circle families: the slanted side becomes an arc about the right-angle corner.
float InsideRound(int code, float x, float y, float radius) {
  // The corner with the right angle of each triangle.
  const float cx = code == 0 || code == 1 ? 0.0f : 1.0f;
  const float cy = code == 0 || code == 3 ? 0.0f : 1.0f;
  const float d = radius - std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  const float edge = std::min({x, y, 1.0f - x, 1.0f - y});
  return std::min(d, edge);
}

Rgba8 White(float coverage) {
  const auto a = static_cast<std::uint8_t>(std::clamp(coverage, 0.0f, 1.0f) * 255.0f + 0.5f);
  return Rgba8{255, 255, 255, a};
}

}  // namespace

const std::array<Color, 21>& GroupColor() {
  static const std::array<Color, 21> palette = [] {
    std::array<Color, 21> p{};
    const float rgb[21][3] = {
        {0.93f, 0.33f, 0.31f}, {0.98f, 0.61f, 0.20f}, {0.99f, 0.84f, 0.25f}, {0.55f, 0.80f, 0.29f},
        {0.20f, 0.66f, 0.42f}, {0.18f, 0.74f, 0.78f}, {0.25f, 0.55f, 0.90f}, {0.38f, 0.35f, 0.82f},
        {0.65f, 0.38f, 0.84f}, {0.91f, 0.40f, 0.70f}, {0.62f, 0.42f, 0.30f}, {0.44f, 0.52f, 0.58f},
        {0.80f, 0.20f, 0.20f}, {0.85f, 0.50f, 0.10f}, {0.75f, 0.70f, 0.10f}, {0.35f, 0.60f, 0.15f},
        {0.10f, 0.50f, 0.45f}, {0.10f, 0.40f, 0.70f}, {0.45f, 0.20f, 0.60f}, {0.70f, 0.25f, 0.45f},
        {0.72f, 0.74f, 0.78f}};
    for (int i = 0; i < 21; ++i) p[static_cast<std::size_t>(i)] = Color{rgb[i][0], rgb[i][1], rgb[i][2], 1.0f};
    return p;
  }();
  return palette;
}

PixelImage TrianglePicture(int code, int family, int size) {
  PixelImage img(size, size, Rgba8{0, 0, 0, 0});
  const float soft = 1.5f / static_cast<float>(size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float x = (px + 0.5f) / size, y = (py + 0.5f) / size;
      float d;
      if (family == 1) {
        d = InsideRound(code, x, y, 1.0f);
      } else if (family == 2) {
        d = InsideRound(code, x, y, 0.86f);
      } else {
        d = Inside(code, x, y);
      }
      float k = std::clamp(0.5f + d / soft, 0.0f, 1.0f);
      if (k <= 0.0f) continue;
      Rgba8 c = White(k);
      if (family == 3) {
        // Metal: light grey with darker diagonal stripes, drawn in its own colours (shown untinted).
        const bool stripe = static_cast<int>((x + y) * 8.0f) % 2 == 0;
        const std::uint8_t v = stripe ? 150 : 196;
        c = Rgba8{v, v, static_cast<std::uint8_t>(v + 8), c.a};
      } else if (d < 0.06f) {
        // A slightly darker rim, so neighbouring triangles of one colour stay apart.
        c.r = c.g = c.b = 215;
      }
      img.Set(px, py, c);
    }
  }
  return img;
}

SpritePtr TriangleSprite(UiSystem& ui, int code, int family) {
  static std::map<std::tuple<std::uint64_t, int, int>, SpritePtr> cache;
  auto key = std::make_tuple(ui.textures().Serial(), code, family);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto s = std::make_shared<Sprite>();
  s->name = "triangle" + std::to_string(code) + "_" + std::to_string(family);
  s->sizePx = {static_cast<float>(kPictureSize), static_cast<float>(kPictureSize)};
  s->texture = ui.textures().Add(TrianglePicture(code, family, kPictureSize), TextureFilter::Bilinear);
  cache[key] = s;
  return s;
}

SpritePtr HalfFrameSprite(UiSystem& ui, bool firstHalf) {
  static std::map<std::pair<std::uint64_t, bool>, SpritePtr> cache;
  auto key = std::make_pair(ui.textures().Serial(), firstHalf);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  PixelImage img(kPictureSize, kPictureSize, Rgba8{0, 0, 0, 0});
  for (int py = 0; py < kPictureSize; ++py) {
    for (int px = 0; px < kPictureSize; ++px) {
      const float x = (px + 0.5f) / kPictureSize, y = (py + 0.5f) / kPictureSize;
      const float d = Inside(firstHalf ? 0 : 2, x, y);
      if (d < 0) continue;
      const bool rim = d < 0.03f;
      img.Set(px, py, rim ? Rgba8{255, 255, 255, 90} : Rgba8{255, 255, 255, 28});
    }
  }
  auto s = std::make_shared<Sprite>();
  s->name = firstHalf ? "halfFrame0" : "halfFrame1";
  s->sizePx = {static_cast<float>(kPictureSize), static_cast<float>(kPictureSize)};
  s->texture = ui.textures().Add(std::move(img), TextureFilter::Bilinear);
  cache[key] = s;
  return s;
}

}  // namespace pel::editor
