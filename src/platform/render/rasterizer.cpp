// Software rasterizer (see rasterizer.h). Coverage is decided with integer edge functions on positions snapped
// to 1/256 pixel; colours and texture coordinates are planes evaluated in 16.16 fixed point, stepped by exact
// integer increments along each row, so a frame depends only on its draw list and textures.
#include "platform/render/rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace pel {
namespace {

constexpr int kSub = 256;  // sub-pixel steps per pixel

inline std::uint32_t Div255(std::uint32_t x) {  // round(x / 255) for x <= 255 * 255
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  std::int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}
// std::llround (halves away from zero) without the library call.
inline std::int64_t RoundToInt(double x) {
  auto t = static_cast<std::int64_t>(x);  // toward zero
  if (x >= 0) {
    if (x - static_cast<double>(t) >= 0.5) ++t;
  } else if (static_cast<double>(t) - x >= 0.5) {
    --t;
  }
  return t;
}
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

struct Edge {
  std::int64_t dx, dy;  // b - a, fixed
  std::int64_t ax, ay;
  std::int64_t bias;    // 0 for top-left edges, 1 otherwise
  // Value at the centre of pixel (x, y).
  std::int64_t At(int x, int y) const {
    std::int64_t px = static_cast<std::int64_t>(x) * kSub + kSub / 2;
    std::int64_t py = static_cast<std::int64_t>(y) * kSub + kSub / 2;
    return dx * (py - ay) - dy * (px - ax);
  }
};

Edge MakeEdge(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  Edge e{bx - ax, by - ay, ax, ay, 1};
  bool topLeft = (e.dy == 0 && e.dx > 0) || e.dy < 0;
  e.bias = topLeft ? 0 : 1;
  return e;
}

// An attribute plane a(x, y) = a0 + gx (x - x0) + gy (y - y0) in pixel units.
struct Plane {
  double a0 = 0, gx = 0, gy = 0, x0 = 0, y0 = 0;
  std::int64_t FixedAt(double px, double py) const {
    return RoundToInt((a0 + gx * (px - x0) + gy * (py - y0)) * 65536.0);
  }
  std::int64_t FixedStep() const { return RoundToInt(gx * 65536.0); }
};

Plane MakePlane(const double x[3], const double y[3], double a0, double a1, double a2) {
  double area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  Plane p;
  p.a0 = a0;
  p.x0 = x[0];
  p.y0 = y[0];
  p.gx = ((a1 - a0) * (y[2] - y[0]) - (a2 - a0) * (y[1] - y[0])) / area;
  p.gy = ((a2 - a0) * (x[1] - x[0]) - (a1 - a0) * (x[2] - x[0])) / area;
  return p;
}

inline std::uint8_t ClampChannel(std::int64_t fixed) {
  std::int64_t v = (fixed + 32768) >> 16;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
}

// Writes through a 32-bit word so the compiler need not assume a byte store changed other variables.
inline void BlendPixel(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  if (a == 0) return;
  std::uint32_t out;
  if (a == 255) {
    std::uint8_t px[4] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                          255};
    std::memcpy(&out, px, 4);
  } else {
    std::uint8_t dst[4];
    std::memcpy(dst, d, 4);
    const std::uint32_t ia = 255 - a;
    std::uint8_t px[4] = {static_cast<std::uint8_t>(Div255(r * a + dst[0] * ia)),
                          static_cast<std::uint8_t>(Div255(g * a + dst[1] * ia)),
                          static_cast<std::uint8_t>(Div255(b * a + dst[2] * ia)),
                          static_cast<std::uint8_t>(a + Div255(dst[3] * ia))};
    std::memcpy(&out, px, 4);
  }
  std::memcpy(d, &out, 4);
}

// Four 8-bit channels in four 16-bit lanes of a 64-bit word ("lanes"): lane k holds channel k (r, g, b, a).
// Every lane operation below equals the scalar formula above channel by channel.
// Byte 0 of the pixel in the low byte of the word, on any byte order (one load or store on little-endian).
inline std::uint32_t Load32(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void Store32(std::uint8_t* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
    return;
  }
  std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  std::memcpy(p, b, 4);
}
inline std::uint64_t Spread(std::uint32_t v) {
  std::uint64_t x = v;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}
inline std::uint32_t Gather(std::uint64_t x) {  // lanes <= 255
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>((x | (x >> 16)) & 0xFFFFFFFFull);
}
inline std::uint64_t Div255x4(std::uint64_t x) {  // Div255 per lane, lanes <= 255 * 255
  x += 0x0080008000800080ull;
  return ((x + ((x >> 8) & 0x00FF00FF00FF00FFull)) >> 8) & 0x00FF00FF00FF00FFull;
}
constexpr std::uint64_t kRgbLanes = 0x0000FFFFFFFFFFFFull;
constexpr std::uint64_t kAlphaLane255 = 255ull << 48;

// BlendPixel on lanes: rgb from `src` (its alpha lane is ignored), alpha `a`. The alpha lane computes
// Div255(255 a + dst.a (255 - a)), which equals a + Div255(dst.a (255 - a)).
inline void BlendLanes(std::uint8_t* d, std::uint64_t src, std::uint32_t a) {
  if (a == 0) return;
  const std::uint64_t s = (src & kRgbLanes) | kAlphaLane255;
  if (a == 255) {
    Store32(d, Gather(s));
    return;
  }
  Store32(d, Gather(Div255x4(s * a + Spread(Load32(d)) * (255 - a))));
}

// For each texture row, the first and last column whose texel is not fully clear (first > last: the whole
// row is clear). A pixel whose bilinear texels all lie outside its two rows' extents has alpha 0 and draws
// nothing, so a span can be cut to the columns that can show.
struct RowExtent {
  std::int32_t first, last;
};
using RowExtents = std::vector<RowExtent>;

RowExtents MakeRowExtents(const PixelImage& img) {
  RowExtents rows(static_cast<std::size_t>(img.height), RowExtent{img.width, -1});
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* row = img.pixels.data() + static_cast<std::size_t>(y) * img.width * 4;
    RowExtent& e = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < img.width; ++x)
      if (row[x * 4 + 3] != 0) {
        e.first = x;
        break;
      }
    for (int x = img.width - 1; x >= e.first; --x)
      if (row[x * 4 + 3] != 0) {
        e.last = x;
        break;
      }
  }
  return rows;
}

struct Sampler {
  const PixelImage* img = nullptr;
  bool bilinear = false;
  bool white = true;
  const RowExtents* rows = nullptr;  // set for small bilinear textures

  // u, v in 16.16 texel units (u * width, v * height).
  inline void Fetch(std::int64_t u, std::int64_t v, std::uint32_t out[4]) const {
    const int w = img->width, h = img->height;
    const std::uint8_t* px = img->pixels.data();
    if (!bilinear) {
      std::int64_t ix = std::clamp<std::int64_t>(u >> 16, 0, w - 1);
      std::int64_t iy = std::clamp<std::int64_t>(v >> 16, 0, h - 1);
      const std::uint8_t* t = px + (iy * w + ix) * 4;
      out[0] = t[0];
      out[1] = t[1];
      out[2] = t[2];
      out[3] = t[3];
      return;
    }
    std::int64_t su = u - 32768, sv = v - 32768;  // texel centres
    std::int64_t x0 = su >> 16, y0 = sv >> 16;
    std::uint32_t fx = static_cast<std::uint32_t>((su >> 8) & 255);
    std::uint32_t fy = static_cast<std::uint32_t>((sv >> 8) & 255);
    std::int64_t x1 = std::clamp<std::int64_t>(x0 + 1, 0, w - 1);
    std::int64_t y1 = std::clamp<std::int64_t>(y0 + 1, 0, h - 1);
    x0 = std::clamp<std::int64_t>(x0, 0, w - 1);
    y0 = std::clamp<std::int64_t>(y0, 0, h - 1);
    const std::uint8_t* a = px + (y0 * w + x0) * 4;
    if (fx == 0 && fy == 0) {
      out[0] = a[0];
      out[1] = a[1];
      out[2] = a[2];
      out[3] = a[3];
      return;
    }
    const std::uint8_t* b = px + (y0 * w + x1) * 4;
    const std::uint8_t* c = px + (y1 * w + x0) * 4;
    const std::uint8_t* d = px + (y1 * w + x1) * 4;
    for (int k = 0; k < 4; ++k) {
      std::uint32_t top = a[k] * (256 - fx) + b[k] * fx;
      std::uint32_t bot = c[k] * (256 - fx) + d[k] * fx;
      out[k] = (top * (256 - fy) + bot * fy + 32768) >> 16;
    }
  }
};

struct SpanArgs {
  std::uint8_t* d;
  int n;
  std::int64_t u, uStep, v, vStep;
  std::int64_t c[4], cStep[4];
  Rgba8 flat;
  const Sampler* s;
};

// One row of a triangle. The variants only skip work whose result is known (white texel, flat colour,
// texture row fixed along the span); every variant computes the same values as the general one.
template <bool kWhite, bool kFlat, bool kBilinear, bool kConstV>
void DrawSpan(SpanArgs& a) {
  std::uint8_t* d = a.d;
  std::int64_t u = a.u, v = a.v;
  const std::int64_t uStep = a.uStep, vStep = a.vStep;
  std::int64_t c[4] = {a.c[0], a.c[1], a.c[2], a.c[3]};
  const std::int64_t cStep[4] = {a.cStep[0], a.cStep[1], a.cStep[2], a.cStep[3]};
  int n = a.n;
  const Sampler sampler = *a.s;
  std::uint32_t cr = a.flat.r, cg = a.flat.g, cb = a.flat.b, ca = a.flat.a;
  const PixelImage* img = a.s->img;
  const int w = img->width, h = img->height;

  // With the texture row fixed along the span (v constant), texels come from one or two rows:
  //  Nearest: row iy, column clamp(u >> 16).
  //  Aligned: bilinear with both weights 0 and one texel per pixel: texel (x0 + i, y0), clamped.
  //  Columns: bilinear; each touched column's vertical blend V = row0 (256 - fy) + row1 fy is made once, then
  //           t = (V(x0) (256 - fx) + V(x1) fx + 2^15) >> 16, which is the general bilinear sum regrouped.
  //  TwoRows: the same sums with V made per pixel for its two columns, when the span skips over columns (a
  //           texture drawn smaller than its size) and making every touched column once would cost more.
  enum class Mode { General, Nearest, Aligned, Columns, TwoRows };
  Mode mode = Mode::General;
  const std::uint8_t* row0 = nullptr;
  const std::uint8_t* row1 = nullptr;
  std::uint64_t fy = 0;
  std::uint64_t colRG[258], colBA[258];  // V of (r, g) and (b, a) in two 32-bit lanes
  std::int64_t colFirst = 0, alignedX = 0;
  if constexpr (kConstV) {
    if constexpr (!kBilinear) {
      mode = Mode::Nearest;
      row0 = img->pixels.data() + std::clamp<std::int64_t>(v >> 16, 0, h - 1) * w * 4;
    } else {
      const std::int64_t sv = v - 32768;
      std::int64_t y0 = sv >> 16;
      fy = static_cast<std::uint64_t>((sv >> 8) & 255);
      const std::int64_t y1 = std::clamp<std::int64_t>(y0 + 1, 0, h - 1);
      y0 = std::clamp<std::int64_t>(y0, 0, h - 1);
      row0 = img->pixels.data() + y0 * w * 4;
      row1 = img->pixels.data() + y1 * w * 4;
      if (sampler.rows != nullptr && uStep > 0) {
        // Cut the span to the pixels whose texels can be non-clear: pixel i reads columns k and k + 1
        // (clamped), k = (u - 1/2 + i uStep) >> 16, which rise with i, so those pixels are one run.
        const RowExtent& e0 = (*sampler.rows)[static_cast<std::size_t>(y0)];
        const RowExtent& e1 = (*sampler.rows)[static_cast<std::size_t>(y1)];
        const std::int64_t lo = std::min(e0.first, e1.first), hi = std::max(e0.last, e1.last);
        if (lo > hi) return;
        const std::int64_t su0 = u - 32768;
        const auto shows = [&](std::int64_t i) {
          const std::int64_t k = (su0 + i * uStep) >> 16;
          return std::clamp<std::int64_t>(k, 0, w - 1) <= hi && std::clamp<std::int64_t>(k + 1, 0, w - 1) >= lo;
        };
        std::int64_t first = std::clamp<std::int64_t>(CeilDiv(((lo - 1) << 16) - su0, uStep), 0, n);
        while (first > 0 && shows(first - 1)) --first;
        while (first < n && !shows(first)) ++first;
        if (first == n) return;
        std::int64_t last =
            std::clamp<std::int64_t>(CeilDiv(((hi + 1) << 16) - su0, uStep) - 1, first, n - 1);
        while (last < n - 1 && shows(last + 1)) ++last;
        while (last > first && !shows(last)) --last;
        d += first * 4;
        u += first * uStep;
        if constexpr (!kFlat)
          for (int k = 0; k < 4; ++k) c[k] += first * cStep[k];
        n = static_cast<int>(last - first + 1);
      }
      const std::int64_t su = u - 32768;
      const std::int64_t uEnd = u + uStep * (n - 1);
      const std::int64_t first = std::clamp<std::int64_t>((std::min(u, uEnd) - 32768) >> 16, 0, w - 1);
      const std::int64_t last = std::clamp<std::int64_t>(((std::max(u, uEnd) - 32768) >> 16) + 1, 0, w - 1);
      if (fy == 0 && uStep == 65536 && (su & 0xFF00) == 0) {
        mode = Mode::Aligned;
        alignedX = su >> 16;
      } else if (last - first + 1 > 2 * static_cast<std::int64_t>(n)) {
        mode = Mode::TwoRows;
      } else if (last - first + 1 <= 258) {
        mode = Mode::Columns;
        colFirst = first;
        for (std::int64_t x = first; x <= last; ++x) {
          const std::uint8_t* p0 = row0 + x * 4;
          const std::uint8_t* p1 = row1 + x * 4;
          std::uint64_t vr = p0[0] * (256 - fy) + p1[0] * fy, vg = p0[1] * (256 - fy) + p1[1] * fy;
          std::uint64_t vb = p0[2] * (256 - fy) + p1[2] * fy, va = p0[3] * (256 - fy) + p1[3] * fy;
          colRG[x - first] = vr | vg << 32;
          colBA[x - first] = vb | va << 32;
        }
      }
    }
  }
  const bool plainTint = cr == 255 && cg == 255 && cb == 255 && ca == 255;
  if constexpr (kFlat) {
    if (ca == 0) return;  // a fully transparent colour draws nothing
  }
  if constexpr (kWhite && kFlat) {
    if (ca == 255) {  // opaque: every pixel becomes the colour
      const std::uint32_t px = Gather(static_cast<std::uint64_t>(cr) | static_cast<std::uint64_t>(cg) << 16 |
                                      static_cast<std::uint64_t>(cb) << 32 | kAlphaLane255);
      for (int i = 0; i < n; ++i, d += 4) Store32(d, px);
      return;
    }
  }
  for (int i = 0; i < n; ++i, d += 4) {
    if constexpr (!kFlat) {
      cr = ClampChannel(c[0]);
      cg = ClampChannel(c[1]);
      cb = ClampChannel(c[2]);
      ca = ClampChannel(c[3]);
      for (int k = 0; k < 4; ++k) c[k] += cStep[k];
    }
    if constexpr (kWhite) {
      BlendLanes(d, static_cast<std::uint64_t>(cr) | static_cast<std::uint64_t>(cg) << 16 |
                        static_cast<std::uint64_t>(cb) << 32, ca);
    } else {
      std::uint32_t t[4];
      if (mode == Mode::Nearest) {
        const std::uint8_t* p = row0 + std::clamp<std::int64_t>(u >> 16, 0, w - 1) * 4;
        t[0] = p[0];
        t[1] = p[1];
        t[2] = p[2];
        t[3] = p[3];
      } else if (mode == Mode::Aligned) {
        const std::uint8_t* p = row0 + std::clamp<std::int64_t>(alignedX + i, 0, w - 1) * 4;
        t[0] = p[0];
        t[1] = p[1];
        t[2] = p[2];
        t[3] = p[3];
      } else if (mode == Mode::Columns) {
        const std::int64_t su = u - 32768;
        const std::uint64_t fx = static_cast<std::uint64_t>((su >> 8) & 255);
        const std::int64_t x0 = std::clamp<std::int64_t>(su >> 16, 0, w - 1) - colFirst;
        const std::int64_t x1 = std::clamp<std::int64_t>((su >> 16) + 1, 0, w - 1) - colFirst;
        constexpr std::uint64_t kHalf = 0x0000800000008000ull, kByte = 0x000000FF000000FFull;
        const std::uint64_t rg = ((colRG[x0] * (256 - fx) + colRG[x1] * fx + kHalf) >> 16) & kByte;
        const std::uint64_t ba = ((colBA[x0] * (256 - fx) + colBA[x1] * fx + kHalf) >> 16) & kByte;
        t[0] = static_cast<std::uint32_t>(rg);
        t[1] = static_cast<std::uint32_t>(rg >> 32);
        t[2] = static_cast<std::uint32_t>(ba);
        t[3] = static_cast<std::uint32_t>(ba >> 32);
      } else if (mode == Mode::TwoRows) {
        const std::int64_t su = u - 32768;
        const std::uint64_t fx = static_cast<std::uint64_t>((su >> 8) & 255);
        const std::int64_t x0 = std::clamp<std::int64_t>(su >> 16, 0, w - 1);
        const std::int64_t x1 = std::clamp<std::int64_t>((su >> 16) + 1, 0, w - 1);
        constexpr std::uint64_t kHalf = 0x0000800000008000ull, kByte = 0x000000FF000000FFull;
        const auto column = [&](std::int64_t x, std::uint64_t& rg, std::uint64_t& ba) {
          const std::uint8_t* p0 = row0 + x * 4;
          const std::uint8_t* p1 = row1 + x * 4;
          rg = (p0[0] * (256 - fy) + p1[0] * fy) | (p0[1] * (256 - fy) + p1[1] * fy) << 32;
          ba = (p0[2] * (256 - fy) + p1[2] * fy) | (p0[3] * (256 - fy) + p1[3] * fy) << 32;
        };
        const std::uint8_t* a0 = row0 + x0 * 4;
        const std::uint8_t* a1 = row1 + x0 * 4;
        const std::uint8_t* b0 = row0 + x1 * 4;
        const std::uint8_t* b1 = row1 + x1 * 4;
        if ((a0[3] | a1[3] | b0[3] | b1[3]) == 0) {  // all four texels clear: nothing to blend
          u += uStep;
          continue;
        }
        std::uint64_t rg0, ba0, rg1, ba1;
        column(x0, rg0, ba0);
        column(x1, rg1, ba1);
        const std::uint64_t rg = ((rg0 * (256 - fx) + rg1 * fx + kHalf) >> 16) & kByte;
        const std::uint64_t ba = ((ba0 * (256 - fx) + ba1 * fx + kHalf) >> 16) & kByte;
        t[0] = static_cast<std::uint32_t>(rg);
        t[1] = static_cast<std::uint32_t>(rg >> 32);
        t[2] = static_cast<std::uint32_t>(ba);
        t[3] = static_cast<std::uint32_t>(ba >> 32);
      } else {
        sampler.Fetch(u, v, t);
      }
      u += uStep;
      if constexpr (!kConstV) v += vStep;
      if (t[3] == 0) continue;
      if constexpr (kFlat) {
        if (plainTint) {  // an untinted, opaque colour leaves the texel as it is
          BlendLanes(d, static_cast<std::uint64_t>(t[0]) | static_cast<std::uint64_t>(t[1]) << 16 |
                            static_cast<std::uint64_t>(t[2]) << 32, t[3]);
          continue;
        }
      }
      const std::uint64_t m = Div255x4(static_cast<std::uint64_t>(t[0] * cr) |
                                       static_cast<std::uint64_t>(t[1] * cg) << 16 |
                                       static_cast<std::uint64_t>(t[2] * cb) << 32 |
                                       static_cast<std::uint64_t>(t[3] * ca) << 48);
      BlendLanes(d, m, static_cast<std::uint32_t>(m >> 48));
    }
  }
}

// Runs one span with the variant that fits it.
void RunSpan(SpanArgs& a, const Sampler& s, bool flatColor, bool constV) {
  if (s.white) {
    if (flatColor) DrawSpan<true, true, false, false>(a);
    else DrawSpan<true, false, false, false>(a);
  } else if (s.bilinear) {
    if (constV) {
      if (flatColor) DrawSpan<false, true, true, true>(a);
      else DrawSpan<false, false, true, true>(a);
    } else {
      if (flatColor) DrawSpan<false, true, true, false>(a);
      else DrawSpan<false, false, true, false>(a);
    }
  } else {
    if (constV) {
      if (flatColor) DrawSpan<false, true, false, true>(a);
      else DrawSpan<false, false, false, true>(a);
    } else {
      if (flatColor) DrawSpan<false, true, false, false>(a);
      else DrawSpan<false, false, false, false>(a);
    }
  }
}

// The pixels a redraw may write (exclusive ends). Spans start where the command's clip alone starts them
// and are then cut to the region with exact integer steps, so a region's pixels equal a whole frame's.
struct Region {
  int x0, y0, x1, y1;
};

void DrawTriangle(const DrawVertex& va, const DrawVertex& vb, const DrawVertex& vc, const Sampler& s,
                  int clipX0, int clipY0, int clipX1, int clipY1, const Region& rg, PixelImage& target) {
  const DrawVertex* v[3] = {&va, &vb, &vc};
  std::int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y)) return;
    double fx = std::clamp(static_cast<double>(v[i]->x), -1.0e6, 1.0e6);
    double fy = std::clamp(static_cast<double>(v[i]->y), -1.0e6, 1.0e6);
    X[i] = std::llround(fx * kSub);
    Y[i] = std::llround(fy * kSub);
  }
  std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {  // make the winding positive; both windings are drawn
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(v[1], v[2]);
  }
  Edge e0 = MakeEdge(X[1], Y[1], X[2], Y[2]);
  Edge e1 = MakeEdge(X[2], Y[2], X[0], Y[0]);
  Edge e2 = MakeEdge(X[0], Y[0], X[1], Y[1]);

  std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  // Pixels whose centre can be inside: centre = (i + 0.5) * kSub in [min, max].
  int x0 = static_cast<int>(std::max<std::int64_t>(clipX0, CeilDiv(minX - kSub / 2, kSub)));
  int x1 = static_cast<int>(std::min<std::int64_t>(clipX1 - 1, FloorDiv(maxX - kSub / 2, kSub)));
  int y0 = static_cast<int>(std::max<std::int64_t>(clipY0, CeilDiv(minY - kSub / 2, kSub)));
  int y1 = static_cast<int>(std::min<std::int64_t>(clipY1 - 1, FloorDiv(maxY - kSub / 2, kSub)));
  if (x0 > x1 || y0 > y1) return;
  if (std::max(x0, rg.x0) > std::min(x1, rg.x1 - 1)) return;
  const int rowFirst = std::max(y0, rg.y0), rowLast = std::min(y1, rg.y1 - 1);
  if (rowFirst > rowLast) return;

  double px[3], py[3];
  for (int i = 0; i < 3; ++i) {
    px[i] = static_cast<double>(X[i]) / kSub;
    py[i] = static_cast<double>(Y[i]) / kSub;
  }
  const bool flatColor = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
  Plane pc[4];
  if (!flatColor) {
    pc[0] = MakePlane(px, py, v[0]->color.r, v[1]->color.r, v[2]->color.r);
    pc[1] = MakePlane(px, py, v[0]->color.g, v[1]->color.g, v[2]->color.g);
    pc[2] = MakePlane(px, py, v[0]->color.b, v[1]->color.b, v[2]->color.b);
    pc[3] = MakePlane(px, py, v[0]->color.a, v[1]->color.a, v[2]->color.a);
  }
  Plane pu, pv;
  if (!s.white) {
    double w = s.img->width, h = s.img->height;
    pu = MakePlane(px, py, v[0]->u * w, v[1]->u * w, v[2]->u * w);
    pv = MakePlane(px, py, v[0]->v * h, v[1]->v * h, v[2]->v * h);
  }
  const Rgba8 flat = v[0]->color;
  const std::int64_t s0 = -e0.dy * kSub, s1 = -e1.dy * kSub, s2 = -e2.dy * kSub;
  const Edge* edges[3] = {&e0, &e1, &e2};
  const std::int64_t steps[3] = {s0, s1, s2};
  const std::int64_t uStep = s.white ? 0 : pu.FixedStep();
  const std::int64_t vStep = s.white ? 0 : pv.FixedStep();
  std::int64_t cStep[4] = {0, 0, 0, 0};
  if (!flatColor)
    for (int k = 0; k < 4; ++k) cStep[k] = pc[k].FixedStep();

  for (int y = rowFirst; y <= rowLast; ++y) {
    // The span of this row inside all three edges: e(x) = e(x0) + (x - x0) * step >= bias.
    std::int64_t lo = x0, hi = x1;
    for (int k = 0; k < 3 && lo <= hi; ++k) {
      std::int64_t ev = edges[k]->At(x0, y);
      std::int64_t need = edges[k]->bias - ev;  // (x - x0) * step >= need
      std::int64_t st = steps[k];
      if (st > 0) {
        lo = std::max(lo, x0 + CeilDiv(need, st));
      } else if (st < 0) {
        hi = std::min(hi, x0 + FloorDiv(-need, -st));
      } else if (need > 0) {
        hi = lo - 1;
      }
    }
    if (lo > hi) continue;
    const double cy = y + 0.5, cx = static_cast<double>(lo) + 0.5;
    std::int64_t u = 0, vv = 0;
    if (!s.white) {
      u = pu.FixedAt(cx, cy);
      vv = pv.FixedAt(cx, cy);
    }
    std::int64_t c[4] = {0, 0, 0, 0};
    if (!flatColor)
      for (int k = 0; k < 4; ++k) c[k] = pc[k].FixedAt(cx, cy);
    // Cut to the region: the values at its first pixel are the span's, stepped there.
    const std::int64_t cutLo = std::max<std::int64_t>(lo, rg.x0), cutHi = std::min<std::int64_t>(hi, rg.x1 - 1);
    if (cutLo > cutHi) continue;
    const std::int64_t skip = cutLo - lo;
    u += skip * uStep;
    vv += skip * vStep;
    if (!flatColor)
      for (int k = 0; k < 4; ++k) c[k] += skip * cStep[k];
    lo = cutLo;
    hi = cutHi;
    std::uint8_t* d = &target.pixels[(static_cast<std::size_t>(y) * target.width + lo) * 4];
    SpanArgs a{d, static_cast<int>(hi - lo + 1), u, uStep, vv, vStep, {c[0], c[1], c[2], c[3]},
               {cStep[0], cStep[1], cStep[2], cStep[3]}, flat, &s};
    RunSpan(a, s, flatColor, vStep == 0);
  }
}

// Two triangles (a, b, c), (a, c, d) forming an axis-aligned rectangle whose u follows x and v follows y, in one
// colour: drawn row by row as one span. Its coverage is the pair's under the top-left rule (pixel centres in
// [left, right) x [top, bottom)); its texture planes equal the pair's mathematically but are rounded on their
// own, so a texel weight can differ by one 1/256 step from the triangle path (values within 1).
bool IsPlainRect(const DrawVertex& A, const DrawVertex& B, const DrawVertex& C, const DrawVertex& D) {
  if (!(A.color == B.color && A.color == C.color && A.color == D.color)) return false;
  for (const DrawVertex* v : {&A, &B, &C, &D})
    if (!std::isfinite(v->x) || !std::isfinite(v->y) || std::fabs(v->x) > 1.0e6f || std::fabs(v->y) > 1.0e6f)
      return false;
  if (A.x == C.x || A.y == C.y) return false;
  const bool horizontalFirst = A.y == B.y && B.x == C.x && C.y == D.y && D.x == A.x && A.v == B.v &&
                               C.v == D.v && B.u == C.u && D.u == A.u;
  const bool verticalFirst = A.x == B.x && B.y == C.y && C.x == D.x && D.y == A.y && A.u == B.u && C.u == D.u &&
                             B.v == C.v && D.v == A.v;
  return horizontalFirst || verticalFirst;
}

void DrawRect(const DrawVertex& A, const DrawVertex& C, const Sampler& s, int clipX0, int clipY0, int clipX1,
              int clipY1, const Region& rg, PixelImage& target) {
  const std::int64_t XA = std::llround(static_cast<double>(A.x) * kSub), XC = std::llround(static_cast<double>(C.x) * kSub);
  const std::int64_t YA = std::llround(static_cast<double>(A.y) * kSub), YC = std::llround(static_cast<double>(C.y) * kSub);
  if (XA == XC || YA == YC) return;
  const std::int64_t left = std::min(XA, XC), right = std::max(XA, XC);
  const std::int64_t top = std::min(YA, YC), bottom = std::max(YA, YC);
  const int x0 = static_cast<int>(std::max<std::int64_t>(clipX0, CeilDiv(left - kSub / 2, kSub)));
  const int x1 = static_cast<int>(std::min<std::int64_t>(clipX1, CeilDiv(right - kSub / 2, kSub)));  // exclusive
  const int y0 = static_cast<int>(std::max<std::int64_t>(clipY0, CeilDiv(top - kSub / 2, kSub)));
  const int y1 = static_cast<int>(std::min<std::int64_t>(clipY1, CeilDiv(bottom - kSub / 2, kSub)));
  if (x0 >= x1 || y0 >= y1) return;
  const double xa = static_cast<double>(XA) / kSub, xc = static_cast<double>(XC) / kSub;
  const double ya = static_cast<double>(YA) / kSub, yc = static_cast<double>(YC) / kSub;
  std::int64_t u = 0, uStep = 0;
  double va = 0, dvdy = 0;
  if (!s.white) {
    const double w = s.img->width, h = s.img->height;
    const double dudx = (static_cast<double>(C.u) - A.u) * w / (xc - xa);
    dvdy = (static_cast<double>(C.v) - A.v) * h / (yc - ya);
    va = static_cast<double>(A.v) * h;
    u = RoundToInt((A.u * w + (x0 + 0.5 - xa) * dudx) * 65536.0);
    uStep = RoundToInt(dudx * 65536.0);
  }
  // Cut to the region: u at its first column is the row's u stepped there.
  const int cx0 = std::max(x0, rg.x0), cx1 = std::min(x1, rg.x1);
  if (cx0 >= cx1) return;
  u += static_cast<std::int64_t>(cx0 - x0) * uStep;
  for (int y = std::max(y0, rg.y0); y < std::min(y1, rg.y1); ++y) {
    const std::int64_t v = s.white ? 0 : RoundToInt((va + (y + 0.5 - ya) * dvdy) * 65536.0);
    std::uint8_t* d = &target.pixels[(static_cast<std::size_t>(y) * target.width + cx0) * 4];
    SpanArgs a{d, cx1 - cx0, u, uStep, v, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, A.color, &s};
    RunSpan(a, s, true, true);
  }
}

}  // namespace

void Rasterize(const DrawList& list, const TextureStore& textures, PixelImage& target) {
  ComposedFills fills;  // composes each distinct fill of this list once
  Rasterize(list, textures, target, fills);
}

namespace {

// Draws every command into `target` (already the list's size), writing only pixels inside `rg`.
// Per command, the pixels it can touch (x0, y0, x1, y1; every pixel whose centre its vertices can reach, a
// pixel to spare), so that a region can pass over the commands that miss it without looking at their pieces.
struct CommandArea {
  int x0, y0, x1, y1;
};

std::vector<CommandArea> CommandAreas(const DrawList& list) {
  std::vector<CommandArea> out;
  out.reserve(list.commands.size());
  const std::size_t nv = list.vertices.size();
  for (const DrawCommand& cmd : list.commands) {
    const std::size_t end =
        std::min<std::size_t>(list.indices.size(), static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount);
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    bool finite = true;
    for (std::size_t i = cmd.firstIndex; i < end; ++i) {
      if (list.indices[i] >= nv) continue;
      const DrawVertex& v = list.vertices[list.indices[i]];
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) finite = false;
      minX = std::min(minX, v.x);
      minY = std::min(minY, v.y);
      maxX = std::max(maxX, v.x);
      maxY = std::max(maxY, v.y);
    }
    CommandArea a{0, 0, list.width, list.height};
    if (finite && minX <= maxX && minY <= maxY) {
      const auto lo = [](float f) { return static_cast<int>(std::clamp(std::floor(static_cast<double>(f)) - 1.0, -1.0, 1e9)); };
      const auto hi = [](float f) { return static_cast<int>(std::clamp(std::ceil(static_cast<double>(f)) + 1.0, -1.0, 1e9)); };
      a = CommandArea{lo(minX), lo(minY), hi(maxX), hi(maxY)};
    } else if (finite) {
      a = CommandArea{0, 0, 0, 0};  // no vertex: nothing drawn
    }
    out.push_back(a);
  }
  return out;
}

void RunCommands(const DrawList& list, const TextureStore& textures, PixelImage& target, ComposedFills& fills,
                 const Region& rg, const std::vector<CommandArea>* areas = nullptr) {
  const auto compose = [](const MaskedFill& f, const TextureStore& t, bool&) { return ComposeFill(f, t); };
  std::unordered_map<const PixelImage*, RowExtents> extents;  // made once per image per frame
  const auto extentsOf = [&](const PixelImage* img) -> const RowExtents* {
    if (img->width > 1024 || static_cast<std::int64_t>(img->width) * img->height > 65536) return nullptr;
    auto it = extents.find(img);
    if (it == extents.end()) it = extents.emplace(img, MakeRowExtents(*img)).first;
    return &it->second;
  };
  for (std::size_t ci = 0; ci < list.commands.size(); ++ci) {
    const DrawCommand& cmd = list.commands[ci];
    if (areas != nullptr) {
      const CommandArea& a = (*areas)[ci];
      if (std::max(a.x0, rg.x0) >= std::min(a.x1, rg.x1) || std::max(a.y0, rg.y0) >= std::min(a.y1, rg.y1)) continue;
    }
    int cx0 = 0, cy0 = 0, cx1 = target.width, cy1 = target.height;
    if (!cmd.clip.IsFull()) {
      cx0 = std::max(cx0, cmd.clip.x);
      cy0 = std::max(cy0, cmd.clip.y);
      cx1 = std::min(cx1, cmd.clip.x + cmd.clip.w);
      cy1 = std::min(cy1, cmd.clip.y + cmd.clip.h);
    }
    if (cx0 >= cx1 || cy0 >= cy1) continue;
    if (std::max(cx0, rg.x0) >= std::min(cx1, rg.x1) || std::max(cy0, rg.y0) >= std::min(cy1, rg.y1)) continue;
    Sampler s;
    if (cmd.fill >= 0) {
      // A two-texture fill: its composed picture, sampled bilinearly like the presenter's copy of it.
      if (static_cast<std::size_t>(cmd.fill) >= list.fills.size()) continue;
      s.img = fills.Get(list.fills[cmd.fill], textures, compose);
      s.white = false;
      s.bilinear = true;
    } else {
      const Texture* tex = textures.Find(cmd.texture);
      if (tex == nullptr || tex->image.Empty()) continue;
      s.img = &tex->image;
      s.white = cmd.texture == kWhiteTexture;
      s.bilinear = tex->filter == TextureFilter::Bilinear;
    }
    if (s.bilinear && !s.white) s.rows = extentsOf(s.img);
    ForEachPiece(list, cmd, [&](std::uint32_t first, std::uint32_t count) {
      const std::uint32_t* ix = &list.indices[first];
      if (count == 6) {
        DrawRect(list.vertices[ix[0]], list.vertices[ix[2]], s, cx0, cy0, cx1, cy1, rg, target);
      } else {
        DrawTriangle(list.vertices[ix[0]], list.vertices[ix[1]], list.vertices[ix[2]], s, cx0, cy0, cx1, cy1, rg,
                     target);
      }
    });
  }
}

}  // namespace

void ForEachPiece(const DrawList& list, const DrawCommand& cmd,
                  const std::function<void(std::uint32_t first, std::uint32_t count)>& piece) {
  const std::size_t end =
      std::min<std::size_t>(list.indices.size(), static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount);
  const std::size_t nv = list.vertices.size();
  for (std::size_t i = cmd.firstIndex; i + 3 <= end; i += 3) {
    const std::uint32_t a = list.indices[i], b = list.indices[i + 1], c = list.indices[i + 2];
    if (a >= nv || b >= nv || c >= nv) continue;
    if (i + 6 <= end && list.indices[i + 3] == a && list.indices[i + 4] == c && list.indices[i + 5] < nv) {
      const DrawVertex& d = list.vertices[list.indices[i + 5]];
      if (IsPlainRect(list.vertices[a], list.vertices[b], list.vertices[c], d)) {
        piece(static_cast<std::uint32_t>(i), 6);
        i += 3;
        continue;
      }
    }
    piece(static_cast<std::uint32_t>(i), 3);
  }
}

void Rasterize(const DrawList& list, const TextureStore& textures, PixelImage& target, ComposedFills& fills) {
  if (target.width != list.width || target.height != list.height) target = PixelImage(list.width, list.height);
  target.Fill(list.clearColor);
  if (target.Empty()) return;
  RunCommands(list, textures, target, fills, Region{0, 0, target.width, target.height});
  fills.EndFrame();
}

void RasterizeRegions(const DrawList& list, const TextureStore& textures, PixelImage& target, ComposedFills& fills,
                      const std::vector<ClipRect>& regions) {
  if (target.width != list.width || target.height != list.height) {
    Rasterize(list, textures, target, fills);
    return;
  }
  const std::vector<CommandArea> areas = CommandAreas(list);
  for (const ClipRect& r : regions) {
    const Region rg{std::max(0, r.x), std::max(0, r.y), std::min(target.width, r.x + r.w),
                    std::min(target.height, r.y + r.h)};
    if (rg.x0 >= rg.x1 || rg.y0 >= rg.y1) continue;
    for (int y = rg.y0; y < rg.y1; ++y)
      for (int x = rg.x0; x < rg.x1; ++x) target.Set(x, y, list.clearColor);
    RunCommands(list, textures, target, fills, rg, &areas);
  }
  // The fills of commands outside every region were not drawn this frame but stay on the screen: keep them.
  for (const DrawCommand& cmd : list.commands)
    if (cmd.fill >= 0 && static_cast<std::size_t>(cmd.fill) < list.fills.size()) fills.Keep(list.fills[cmd.fill], textures);
  fills.EndFrame();
}

PixelImage RasterizeToImage(const DrawList& list, const TextureStore& textures) {
  PixelImage img;
  Rasterize(list, textures, img);
  return img;
}

}  // namespace pel
