// Composing two-texture fills (see masked_fill.h). Texture positions are computed in double precision and
// rounded to 16.16 fixed point once per texel; sampling, blending and shading are integer operations, so a
// fill's picture depends only on its description and its textures.
#include "platform/render/masked_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pel {
namespace {

inline std::uint32_t Div255(std::uint32_t x) {  // round(x / 255) for x <= 255 * 255
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline std::int64_t ToFixed(double v) {
  if (!(v > -1.0e9 && v < 1.0e9)) return 0;  // NaN or absurd: the first texel
  return static_cast<std::int64_t>(std::floor(v * 65536.0 + 0.5));
}

// Samples a texture at (u, v) in 16.16 texel units from its top-left corner, nearest or bilinear as the
// texture says, edges clamped (the same weights as the rasterizer's sampler).
struct Source {
  const PixelImage* img = nullptr;
  bool bilinear = false;
  FillTexture slot;

  Rgba8 At(double s, double t) const {
    if (img == nullptr) return kWhite;
    const double U = s * slot.scaleX + slot.offsetX, V = t * slot.scaleY + slot.offsetY;
    const std::int64_t u = ToFixed(U * img->width), v = ToFixed((1.0 - V) * img->height);
    const int w = img->width, h = img->height;
    const std::uint8_t* px = img->pixels.data();
    if (!bilinear) {
      const std::int64_t ix = std::clamp<std::int64_t>(u >> 16, 0, w - 1);
      const std::int64_t iy = std::clamp<std::int64_t>(v >> 16, 0, h - 1);
      const std::uint8_t* p = px + (iy * w + ix) * 4;
      return Rgba8{p[0], p[1], p[2], p[3]};
    }
    const std::int64_t su = u - 32768, sv = v - 32768;
    std::int64_t x0 = su >> 16, y0 = sv >> 16;
    const std::uint32_t fx = static_cast<std::uint32_t>((su >> 8) & 255);
    const std::uint32_t fy = static_cast<std::uint32_t>((sv >> 8) & 255);
    const std::int64_t x1 = std::clamp<std::int64_t>(x0 + 1, 0, w - 1);
    const std::int64_t y1 = std::clamp<std::int64_t>(y0 + 1, 0, h - 1);
    x0 = std::clamp<std::int64_t>(x0, 0, w - 1);
    y0 = std::clamp<std::int64_t>(y0, 0, h - 1);
    const std::uint8_t* a = px + (y0 * w + x0) * 4;
    const std::uint8_t* b = px + (y0 * w + x1) * 4;
    const std::uint8_t* c = px + (y1 * w + x0) * 4;
    const std::uint8_t* d = px + (y1 * w + x1) * 4;
    std::uint8_t out[4];
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t top = a[k] * (256 - fx) + b[k] * fx;
      const std::uint32_t bot = c[k] * (256 - fx) + d[k] * fx;
      out[k] = static_cast<std::uint8_t>((top * (256 - fy) + bot * fy + 32768) >> 16);
    }
    return Rgba8{out[0], out[1], out[2], out[3]};
  }
};

Source SourceFor(const FillTexture& slot, const TextureStore& textures) {
  Source s;
  s.slot = slot;
  if (slot.texture == kWhiteTexture) return s;
  const Texture* t = textures.Find(slot.texture);
  if (t == nullptr || t->image.Empty()) return s;
  s.img = &t->image;
  s.bilinear = t->filter == TextureFilter::Bilinear;
  return s;
}

inline std::uint8_t Mul(std::uint32_t a, std::uint32_t b) { return static_cast<std::uint8_t>(Div255(a * b)); }

// Opacity 0..1 as a factor 0..255.
inline std::uint32_t AlphaFactor(float alpha) {
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<std::uint32_t>(std::lround(alpha * 255.0f));
}

// The texels of the shape (mask alpha at least half) that lie within `radius` pixels of a texel outside it
// or of the picture's border.
std::vector<bool> EdgeBand(const std::vector<std::uint8_t>& cover, int w, int h, float radius) {
  std::vector<bool> band(cover.size(), false);
  const int r = static_cast<int>(std::ceil(radius));
  const double r2 = static_cast<double>(radius) * radius;
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && cover[y * w + x] >= 128; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inside(x, y)) continue;
      bool near = false;
      for (int dy = -r; dy <= r && !near; ++dy)
        for (int dx = -r; dx <= r && !near; ++dx)
          if (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy <= r2 && !inside(x + dx, y + dy))
            near = true;
      band[y * w + x] = near;
    }
  return band;
}

struct Bevel {
  std::uint8_t edge;
  double ax, ay, bx, by;  // the edge, in picture pixels (y down), inside on the right of a -> b
  bool light;             // lightened (facing up) or darkened (facing down)
  std::uint32_t strength; // the shading at the edge itself, of 256
};

// Lights from above: the top edge brightest, the bottom one darkest.
std::vector<Bevel> HexagonBevels(double w, double h) {
  const double L[2] = {0, h / 2}, TL[2] = {w / 4, 0}, TR[2] = {3 * w / 4, 0}, R[2] = {w, h / 2},
               BR[2] = {3 * w / 4, h}, BL[2] = {w / 4, h};
  return {
      {kHexTop, TL[0], TL[1], TR[0], TR[1], true, 115},
      {kHexTopRight, TR[0], TR[1], R[0], R[1], true, 45},
      {kHexBottomRight, R[0], R[1], BR[0], BR[1], false, 75},
      {kHexBottom, BR[0], BR[1], BL[0], BL[1], false, 115},
      {kHexBottomLeft, BL[0], BL[1], L[0], L[1], false, 45},
      {kHexTopLeft, L[0], L[1], TL[0], TL[1], true, 75},
  };
}

}  // namespace

PixelImage ComposeFill(const MaskedFill& fill, const TextureStore& textures) {
  const int w = std::clamp(fill.width, 1, 2048), h = std::clamp(fill.height, 1, 2048);
  PixelImage out(w, h);
  const Source main = SourceFor(fill.main, textures), mask = SourceFor(fill.mask, textures);
  const std::uint32_t fade = AlphaFactor(fill.alpha);
  std::vector<std::uint8_t> cover(static_cast<std::size_t>(w) * h);
  std::vector<Rgba8> colour(cover.size());
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const double s = (i + 0.5) / w, t = 1.0 - (j + 0.5) / h;
      cover[j * w + i] = mask.At(s, t).a;
      colour[j * w + i] = main.At(s, t);
    }
  if (fill.shape == FillShape::Cell) {
    const bool outlined = fill.outlineWidth > 0.0f;
    const std::vector<bool> band = outlined ? EdgeBand(cover, w, h, std::min(fill.outlineWidth, 256.0f))
                                            : std::vector<bool>();
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const std::size_t k = static_cast<std::size_t>(j) * w + i;
        const Rgba8 m = colour[k];
        Rgba8 c;
        if (outlined && band[k]) {
          c = fill.outlineColor;
          c.a = Mul(Mul(Mul(c.a, cover[k]), fill.tint.a), fade);
        } else {
          c = Rgba8{Mul(m.r, fill.tint.r), Mul(m.g, fill.tint.g), Mul(m.b, fill.tint.b),
                    Mul(Mul(Mul(m.a, fill.tint.a), cover[k]), fade)};
        }
        out.Set(i, j, c.a == 0 ? kTransparent : c);
      }
    return out;
  }
  const std::vector<Bevel> bevels = HexagonBevels(w, h);
  const double bw = std::clamp(static_cast<double>(fill.bevelWidth), 0.0, 1024.0);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * w + i;
      Rgba8 c = colour[k];
      if (fill.tinted) c = Rgba8{Mul(c.r, fill.tint.r), Mul(c.g, fill.tint.g), Mul(c.b, fill.tint.b), Mul(c.a, fill.tint.a)};
      c.a = Mul(Mul(c.a, cover[k]), fade);
      if (c.a == 0) {
        out.Set(i, j, kTransparent);
        continue;
      }
      if (bw > 0) {
        // The nearest edge decides; its bevel fades linearly from the edge to `bw` inside.
        const double px = i + 0.5, py = j + 0.5;
        const Bevel* nearest = nullptr;
        double best = 0;
        for (const Bevel& b : bevels) {
          const double dx = b.bx - b.ax, dy = b.by - b.ay, len = std::sqrt(dx * dx + dy * dy);
          const double d = len > 0 ? (dx * (py - b.ay) - dy * (px - b.ax)) / len : 0;
          if (nearest == nullptr || d < best) {
            nearest = &b;
            best = d;
          }
        }
        if (nearest != nullptr && (fill.bevelEdges & nearest->edge) && best < bw) {
          const double f = 1.0 - std::max(0.0, best) / bw;
          const auto wgt = static_cast<std::uint32_t>(std::lround(f * nearest->strength));
          auto shade = [&](std::uint8_t v) -> std::uint8_t {
            if (nearest->light) return static_cast<std::uint8_t>(v + (((255u - v) * wgt + 128u) >> 8));
            return static_cast<std::uint8_t>(v - ((v * wgt + 128u) >> 8));
          };
          c.r = shade(c.r);
          c.g = shade(c.g);
          c.b = shade(c.b);
        }
      }
      out.Set(i, j, c);
    }
  return out;
}

}  // namespace pel
