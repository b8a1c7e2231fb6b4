// Catalogue pictures and their shared sprites: see customise_art.h.
#include "kit/art/customise_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/base/log.h"
#include "platform/ui/ui_system.h"

namespace pel {
namespace {

float Soft(float d) { return std::clamp(0.5f - d / 1.5f, 0.0f, 1.0f); }

// Paints `c` over the pixel with coverage `k` (0..1).
void Blend(PixelImage& img, int x, int y, Color c, float k) {
  if (k <= 0) return;
  const Rgba8 under = img.At(x, y);
  const float a = std::clamp(k * c.a, 0.0f, 1.0f);
  const float ua = under.a / 255.0f;
  // Colours are stored unmultiplied, so the mix weights each layer by its alpha and divides by the
  // combined alpha. Half coverage over an opaque pixel gives 0.5 + 1 * 0.5 = 1; where the pixel
  // below has alpha 0, the top colour comes through unchanged and soft edges get no dark fringe.
  const float outA = a + ua * (1 - a);
  auto mix = [&](float top, std::uint8_t bottom) {
    return outA <= 0 ? 0.0f : (top * a + bottom / 255.0f * ua * (1 - a)) / outA;
  };
  img.Set(x, y, ToRgba8(Color{mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), outA}));
}

// Twice the signed area of a, b, p; the sign tells on which side of the line a-b the point lies.
// With y down, a (0,0), b (1,0), p (0,1) gives +1.
float Cross(float ax, float ay, float bx, float by, float px, float py) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); }

// Signed distance (negative inside) to a triangle, for soft edges.
float TriangleDistance(const float* t, float px, float py) {
  float best = 1e9f;
  bool inside = true;
  // Takes the winding out of the side test below, so the corners may come in either order.
  const float sign = Cross(t[0], t[1], t[2], t[3], t[4], t[5]) < 0 ? -1.0f : 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float ax = t[i * 2], ay = t[i * 2 + 1], bx = t[(i * 2 + 2) % 6], by = t[(i * 2 + 3) % 6];
    if (sign * Cross(ax, ay, bx, by, px, py) < 0) inside = false;
    const float ex = bx - ax, ey = by - ay;
    const float len2 = ex * ex + ey * ey;
    // Clamping to the edge's ends makes the distance near a corner run to the corner itself. Two
    // equal corners give length 0, where u = 0 avoids dividing zero by zero.
    const float u = len2 > 0 ? std::clamp(((px - ax) * ex + (py - ay) * ey) / len2, 0.0f, 1.0f) : 0.0f;
    const float dx = px - (ax + u * ex), dy = py - (ay + u * ey);
    best = std::min(best, std::sqrt(dx * dx + dy * dy));
  }
  return inside ? -best : best;
}

// The hue counts in turns and only its fraction matters. Hsv(0.728, 0.45, 0.9) falls in sector 4
// with f about 0.37, giving roughly {0.64, 0.50, 0.90}, a violet.
Color Hsv(float h, float s, float v) {
  h = h - std::floor(h);
  const float i = std::floor(h * 6), f = h * 6 - i;
  const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  // A tiny negative hue can round up to exactly 1 and give sector 6; the remainder brings it back
  // to sector 0.
  switch (static_cast<int>(i) % 6) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

// Texture ids belong to one store, so its serial is part of the key. Pictures made from an id
// leave source null and carry the id in what; pictures owned by a look are told apart by address.
struct CacheKey {
  std::uint64_t store;
  std::string what;
  const void* source;
  auto operator<=>(const CacheKey&) const = default;
};
// Holding the picture keeps its address from being reused by another one, which would then match
// this key and get the wrong sprite.
struct CacheEntry {
  std::shared_ptr<const void> keepAlive;  // the picture the key's pointer names
  SpritePtr sprite;
};
std::map<CacheKey, CacheEntry>& Cache() {
  static std::map<CacheKey, CacheEntry> cache;
  return cache;
}

SpritePtr MakeSprite(UiSystem& ui, PixelImage image, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  // Has to be read before the image is moved into the store on the next line.
  s->sizePx = {static_cast<float>(image.width), static_cast<float>(image.height)};
  s->texture = ui.textures().Add(std::move(image), TextureFilter::Bilinear);
  return s;
}

}  // namespace

PixelImage MakeThemePreviewPicture(const ThemeData& look, int width, int height) {
  width = std::clamp(width, 16, 1024);
  height = std::clamp(height, 16, 1024);
  PixelImage img(width, height, ToRgba8(look.BackgroundColor));
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The board: a rounded square of the board colour.
  const float m = std::min(w, h) * 0.1f, r = std::min(w, h) * 0.08f;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      // The nearest point of the board's inner core; the distance to it minus r gives the rounded
      // corners. At 192 pixels m is 19.2 and r 15.36, so the core runs from 34.56 to 157.44.
      const float cx = std::clamp(fx, m + r, w - m - r), cy = std::clamp(fy, m + r, h - m - r);
      const float d = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy)) - r;
      Blend(img, x, y, look.BoardBGColor, Soft(d));
    }
  // A 3 x 3 grid of squares cut into two triangles, each of a group colour with its outline colour.
  const float cell = (std::min(w, h) - 2 * m) / 3.0f, ox = (w - 3 * cell) / 2, oy = (h - 3 * cell) / 2;
  // The shorter list sets the count, so one index is valid in both.
  const std::size_t groups = std::min(look.GroupColor.size(), look.GroupBoarderColor.size());
  for (int gy = 0; gy < 3; ++gy)
    for (int gx = 0; gx < 3; ++gx)
      for (int half = 0; half < 2; ++half) {
        if (groups == 0) break;
        // The extra gx shifts the colours along a row: with five groups the top row takes 0 1, 3
        // 4, 1 2.
        const std::size_t g = static_cast<std::size_t>(gy * 6 + gx * 2 + half + gx) % groups;
        // Three pixels off each side leave a gap of six between neighbouring squares.
        const float x0 = ox + gx * cell + 3, y0 = oy + gy * cell + 3, x1 = x0 + cell - 6, y1 = y0 + cell - 6;
        const float tri[2][6] = {{x0, y0, x1, y0, x0, y1}, {x1, y0, x1, y1, x0, y1}};
        const float* t = tri[half];
        const int bx0 = static_cast<int>(x0) - 2, bx1 = static_cast<int>(x1) + 2;
        const int by0 = static_cast<int>(y0) - 2, by1 = static_cast<int>(y1) + 2;
        for (int y = std::max(0, by0); y < std::min(height, by1); ++y)
          for (int x = std::max(0, bx0); x < std::min(width, bx1); ++x) {
            const float d = TriangleDistance(t, x + 0.5f, y + 0.5f);
            // The outline colour goes first and the fill covers its middle. Their half-coverage
            // lines lie 1 and 3 pixels inside the triangle, which leaves an outline about 2 pixels
            // wide.
            Blend(img, x, y, look.GroupBoarderColor[g], Soft(d + 1.0f));
            Blend(img, x, y, look.GroupColor[g], Soft(d + 3.0f));
          }
      }
  return img;
}

PixelImage MakeAvatarPicture(int id, int size) {
  size = std::clamp(size, 16, 1024);
  PixelImage img(size, size);
  const float n = static_cast<float>(size), c = n / 2;
  // The disc and the face: colours by id (golden-ratio steps round the hue circle).
  const float hue = id == 0 ? 0.6f : 0.11f + static_cast<float>(id) * 0.618034f;
  const Color disc = id == 0 ? Color{0.55f, 0.6f, 0.7f, 1} : Hsv(hue, 0.45f, 0.9f);
  const Color skinTones[4] = {{0.98f, 0.84f, 0.7f, 1}, {0.87f, 0.68f, 0.5f, 1}, {0.66f, 0.46f, 0.32f, 1}, {0.45f, 0.3f, 0.2f, 1}};
  const Color face = id == 0 ? Color{0.85f, 0.88f, 0.93f, 1} : skinTones[id % 4];
  const Color hair = id == 0 ? face : Hsv(hue + 0.5f, 0.55f, 0.35f + 0.1f * static_cast<float>(id % 3));
  const Color ink{0.15f, 0.15f, 0.2f, 1};
  const float headR = n * 0.24f, headY = c - n * 0.06f;
  const int style = id % 4;  // 0 short hair, 1 bun, 2 cap, 3 none
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      // The radius stops one pixel short of the border, so the soft edge, 0.75 pixels wide
      // outward, fits in the picture.
      const float dDisc = std::hypot(fx - c, fy - c) - (c - 1);
      Blend(img, x, y, disc, Soft(dDisc));
      // Clips everything painted below to the disc.
      if (dDisc > 0) continue;
      // Shoulders: a wide half disc at the bottom, clipped by the outer disc.
      const float dBody = std::hypot((fx - c) * 0.8f, fy - (n * 0.98f)) - n * 0.36f;
      Blend(img, x, y, id == 0 ? face : Hsv(hue + 0.25f, 0.5f, 0.6f), Soft(dBody));
      if (style != 3 && id != 0) {
        // A circle slightly larger and higher than the head. The head is painted over it, so only
        // a rim shows, about 7.6 pixels thick at the top for size 128.
        const float dHair = std::hypot(fx - c, fy - (headY - n * 0.04f)) - headR * 1.08f;
        Blend(img, x, y, hair, Soft(dHair) * (fy < headY + n * 0.02f ? 1.0f : 0.0f));
      }
      const float dHead = std::hypot(fx - c, fy - headY) - headR;
      Blend(img, x, y, face, Soft(dHead));
      if (style == 1 && id != 0) Blend(img, x, y, hair, Soft(std::hypot(fx - c, fy - (headY - headR * 1.15f)) - n * 0.08f));
      if (style == 2 && id != 0) {
        const bool brim = fy > headY - headR * 0.55f && fy < headY - headR * 0.35f && std::fabs(fx - c) < headR * 1.3f;
        const float dCap = std::hypot(fx - c, fy - (headY - headR * 0.4f)) - headR * 1.02f;
        // Cutting the cap off here keeps it above the eyes. The brim is a plain rectangle with
        // hard edges, wider than the head.
        if (fy < headY - headR * 0.35f) Blend(img, x, y, hair, std::max(Soft(dCap), brim ? 1.0f : 0.0f));
      }
      if (id != 0) {
        for (float side : {-1.0f, 1.0f})
          Blend(img, x, y, ink, Soft(std::hypot(fx - (c + side * headR * 0.4f), fy - (headY + headR * 0.05f)) - n * 0.028f));
        // The mouth: a short arc below the eyes.
        const float dm = std::fabs(std::hypot(fx - c, fy - (headY + headR * 0.1f)) - headR * 0.5f) - n * 0.012f;
        // Keeps only the bottom of a ring around a point just below the head's centre, which
        // leaves a smile.
        Blend(img, x, y, ink, Soft(dm) * (fy > headY + headR * 0.45f ? 1.0f : 0.0f));
      }
    }
  return img;
}

std::string AvatarPictureName(int id) { return id == 0 ? "profile" : std::to_string(id); }

std::shared_ptr<const CustomiseThemeChanger> ThemeLook(int id) {
  static std::map<int, std::shared_ptr<const CustomiseThemeChanger>> looks;
  auto it = looks.find(id);
  if (it != looks.end()) return it->second;
  std::shared_ptr<const CustomiseThemeChanger> look;
  if (auto loaded = LoadThemeAsset(id)) {
    look = std::make_shared<const CustomiseThemeChanger>(std::move(*loaded));
  } else {
    LogWarning("Customise", loaded.error());
  }
  // Stored even when null, so a look that fails to load is logged once and not tried again.
  looks[id] = look;
  return look;
}

SpritePtr ThemeImageSprite(UiSystem& ui, int themeId) {
  const CacheKey key{ui.textures().Serial(), "theme" + std::to_string(themeId), nullptr};
  // Inserts an empty entry on the first request; a null sprite means not made yet. Map nodes do
  // not move, so the reference stays good. The grey fallback is cached like a real picture.
  auto& entry = Cache()[key];
  if (!entry.sprite) {
    const auto look = ThemeLook(themeId);
    PixelImage picture = look ? MakeThemePreviewPicture(look->ThemeImageData, 192, 192) : PixelImage(192, 192, Rgba8{128, 128, 128, 255});
    entry.sprite = MakeSprite(ui, std::move(picture), "Theme_" + std::to_string(themeId));
  }
  return entry.sprite;
}

SpritePtr AvatarImageSprite(UiSystem& ui, int avatarId) {
  const CacheKey key{ui.textures().Serial(), "avatar" + std::to_string(avatarId), nullptr};
  auto& entry = Cache()[key];
  if (!entry.sprite) entry.sprite = MakeSprite(ui, MakeAvatarPicture(avatarId, 128), AvatarPictureName(avatarId));
  return entry.sprite;
}

SpritePtr ThemeSlotSprite(UiSystem& ui, const ThemeData& look, int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= look.ThemeItemSprite.size()) return nullptr;
  const auto& picture = look.ThemeItemSprite[static_cast<std::size_t>(slot)];
  if (!picture) return nullptr;
  // Keyed by the picture and not by the slot, so looks sharing one picture share a sprite, named
  // after the slot that asked first.
  const CacheKey key{ui.textures().Serial(), "slot", picture.get()};
  auto& entry = Cache()[key];
  if (!entry.sprite) {
    entry.keepAlive = picture;
    // Passes a copy, since the look still owns its pixels.
    entry.sprite = MakeSprite(ui, *picture, "slot" + std::to_string(slot));
  }
  return entry.sprite;
}

TextureId ThemePatternTexture(UiSystem& ui, const ThemeData& look) {
  if (!look.PatterntTexture) return kWhiteTexture;
  const CacheKey key{ui.textures().Serial(), "pattern", look.PatterntTexture.get()};
  auto& entry = Cache()[key];
  if (!entry.sprite) {
    entry.keepAlive = look.PatterntTexture;
    entry.sprite = MakeSprite(ui, *look.PatterntTexture, "pattern");
  }
  return entry.sprite->texture;
}

}  // namespace pel
