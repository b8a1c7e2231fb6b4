// Cell pictures from geometry: see cell_art.h.
#include "kit/art/cell_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/ui/ui_system.h"

namespace pel {
namespace {

struct P {
  float x, y;
};

float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }

// Exact signed distance to a convex polygon given clockwise or anticlockwise.
float ConvexDistance(const P* v, int n, P p) {
  float inside = -1e9f;
  float outside = 1e9f;
  bool isOutside = false;
  // Orientation: the sign of the area.
  float area = 0;
  for (int i = 0; i < n; ++i) area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
  const float s = area > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < n; ++i) {
    const P a = v[i], b = v[(i + 1) % n];
    const P e{b.x - a.x, b.y - a.y};
    const float len = std::sqrt(Dot(e, e));
    // Outward normal.
    const P nrm{s * e.y / len, -s * e.x / len};
    const P ap{p.x - a.x, p.y - a.y};
    const float d = Dot(ap, nrm);
    inside = std::max(inside, d);
    if (d > 0) isOutside = true;
    const float t = std::clamp(Dot(ap, e) / (len * len), 0.0f, 1.0f);
    const P q{a.x + e.x * t - p.x, a.y + e.y * t - p.y};
    outside = std::min(outside, std::sqrt(Dot(q, q)));
  }
  return isOutside ? outside : inside;
}

// The corners of straight triangle t in the unit square (y down).
std::array<P, 3> Triangle(int t) {
  switch (t) {
    case 0: return {P{0, 0}, P{1, 0}, P{0, 1}};
    case 1: return {P{0, 0}, P{1, 1}, P{0, 1}};
    case 2: return {P{1, 0}, P{1, 1}, P{0, 1}};
    default: return {P{0, 0}, P{1, 0}, P{1, 1}};
  }
}

float SquareDistance(P p) {
  const P sq[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  return ConvexDistance(sq, 4, p);
}

// The curved cut: a circle through the two corners of the cut whose centre lies outside the square
// beyond the corner of the convex half, so the halves meet along a gentle arc.
constexpr float kArcOffset = 0.5f;
float ArcRadius() { return std::sqrt(kArcOffset * kArcOffset + (1 + kArcOffset) * (1 + kArcOffset)); }
float ArcDistance(int t, P p) {
  // Cut 0/2 runs from (0,1) to (1,0); half 0 is convex. Cut 1/3 from (0,0) to (1,1); half 3 is convex.
  const P c = (t == 0 || t == 2) ? P{-kArcOffset, -kArcOffset} : P{1 + kArcOffset, -kArcOffset};
  const float d = std::hypot(p.x - c.x, p.y - c.y) - ArcRadius();
  return (t == 0 || t == 3) ? d : -d;
}

// Rounded tile: the triangle shrunk about its incentre, then grown back by the corner radius.
constexpr float kTileInset = 0.035f;
constexpr float kTileRadius = 0.09f;
float RoundedTileDistance(int t, P p) {
  const auto v = Triangle(t);
  // Incentre of a right isosceles triangle with legs 1: weights are the opposite side lengths.
  const float a = std::hypot(v[1].x - v[2].x, v[1].y - v[2].y);
  const float b = std::hypot(v[0].x - v[2].x, v[0].y - v[2].y);
  const float c = std::hypot(v[0].x - v[1].x, v[0].y - v[1].y);
  const float per = a + b + c;
  const P in{(a * v[0].x + b * v[1].x + c * v[2].x) / per, (a * v[0].y + b * v[1].y + c * v[2].y) / per};
  const float s = per / 2;
  const float inradius = std::sqrt((s - a) * (s - b) * (s - c) / s);
  const float k = (inradius - kTileInset - kTileRadius) / inradius;
  P shrunk[3];
  for (int i = 0; i < 3; ++i) shrunk[i] = {in.x + (v[i].x - in.x) * k, in.y + (v[i].y - in.y) * k};
  return ConvexDistance(shrunk, 3, p) - kTileRadius;
}

template <class F>
PixelImage Paint(int size, F&& pixel) {
  PixelImage img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.Set(x, y, pixel(P{(static_cast<float>(x) + 0.5f) / static_cast<float>(size), (static_cast<float>(y) + 0.5f) / static_cast<float>(size)}));
  return img;
}

// Coverage of a pixel by the region sd < 0 (sd in unit-square units, `size` pixels across).
float Coverage(float sd, int size) { return std::clamp(0.5f - sd * static_cast<float>(size), 0.0f, 1.0f); }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void SetPicture(Sprite& s, const PixelImage& img) {
  s.sizePx = {static_cast<float>(img.width), static_cast<float>(img.height)};
  s.pixelsPerUnit = static_cast<float>(img.width);
}

// The pictures at `size`, in sprite order; made once per process per size.
const std::vector<PixelImage>& PicturesAt(int size) {
  static std::mutex mutex;
  static std::map<int, std::vector<PixelImage>> bySize;
  std::lock_guard lock(mutex);
  std::vector<PixelImage>& pictures = bySize[size];
  if (pictures.empty()) {
    for (int i = 0; i < kCellShapeCount; ++i) pictures.push_back(RasterizeCellShape(i, size));
    for (int t = 0; t < 4; ++t) pictures.push_back(RasterizeGridPattern(t, size));
    for (int t = 0; t < 4; ++t) pictures.push_back(RasterizeMetalPattern(t, size));
    for (int t = 0; t < 4; ++t) pictures.push_back(RasterizeTrayBack(t, size));
    pictures.push_back(RasterizeRoundLine(size));
  }
  return pictures;  // std::map never moves its elements, and a filled entry is never changed
}

int ClampSize(int size) { return std::clamp(size, CellArt::kMinSize, CellArt::kMaxSize); }

}  // namespace

float CellShapeDistance(int index, float x, float y) {
  const int family = std::clamp(index, 0, kCellShapeCount - 1) / 4;
  const int t = std::clamp(index, 0, kCellShapeCount - 1) % 4;
  const P p{x, y};
  if (family == 0) {
    const auto v = Triangle(t);
    return ConvexDistance(v.data(), 3, p);
  }
  if (family == 1) return std::max(SquareDistance(p), ArcDistance(t, p));
  return RoundedTileDistance(t, p);
}

PixelImage RasterizeCellShape(int index, int size) {
  return Paint(size, [&](P p) { return Rgba8{255, 255, 255, Byte(Coverage(CellShapeDistance(index, p.x, p.y), size))}; });
}

PixelImage RasterizeGridPattern(int triangle, int size) {
  // A thin light line just inside the triangle's edges, and a faint inner glow towards the edges.
  constexpr float kLine = 0.018f;
  return Paint(size, [&](P p) {
    const float sd = CellShapeDistance(triangle, p.x, p.y);
    const float line = Coverage(std::fabs(sd + kLine * 1.5f) - kLine * 0.5f, size);
    const float glow = sd < 0 ? 0.12f * std::clamp(1.0f + sd / 0.12f, 0.0f, 1.0f) : 0.0f;
    const float a = std::max(line * 0.45f, glow) * Coverage(sd, size);
    return Rgba8{255, 255, 255, Byte(a)};
  });
}

PixelImage RasterizeMetalPattern(int triangle, int size) {
  // Brushed steel: a diagonal sheen with fine streaks, a darker rim and two rivets.
  const auto v = Triangle(triangle);
  const P centre{(v[0].x + v[1].x + v[2].x) / 3, (v[0].y + v[1].y + v[2].y) / 3};
  const P rivets[2] = {{centre.x + (v[0].x - centre.x) * 0.45f, centre.y + (v[0].y - centre.y) * 0.45f},
                       {centre.x + (v[1].x - centre.x) * 0.45f, centre.y + (v[1].y - centre.y) * 0.45f}};
  return Paint(size, [&](P p) {
    const float sd = CellShapeDistance(triangle, p.x, p.y);
    float g = 0.62f + 0.18f * std::sin((p.x + p.y) * 3.1f) + 0.035f * std::sin((p.x - p.y) * 160.0f);
    if (sd > -0.06f) g *= 0.78f;
    for (const P& r : rivets) {
      const float d = std::hypot(p.x - r.x, p.y - r.y) - 0.035f;
      const float k = Coverage(d, size);
      const float shade = 0.9f - 0.35f * std::clamp((p.y - r.y + 0.035f) / 0.07f, 0.0f, 1.0f);
      g = g * (1 - k) + shade * k;
    }
    const std::uint8_t c = Byte(g);
    return Rgba8{c, c, Byte(g * 1.03f), Byte(Coverage(sd, size))};
  });
}

PixelImage RasterizeTrayBack(int triangle, int size) {
  // The straight shape, a little smaller, with a soft dark rim: a socket the group came from.
  return Paint(size, [&](P p) {
    const float sd = CellShapeDistance(triangle, p.x, p.y) + 0.02f;
    const float rim = sd > -0.05f ? 1.0f : 0.7f;
    const std::uint8_t c = Byte(rim);
    return Rgba8{c, c, c, Byte(Coverage(sd, size))};
  });
}

PixelImage RasterizeRoundLine(int size) {
  constexpr float kHalfWidth = 0.02f;
  return Paint(size, [&](P p) {
    const float d = std::fabs(ArcDistance(3, p)) - kHalfWidth;
    return Rgba8{255, 255, 255, Byte(Coverage(d, size) * Coverage(SquareDistance(p) - kHalfWidth, size))};
  });
}

int CellArt::SizeFor(float cellPixels) {
  if (!(cellPixels > 0) || !std::isfinite(cellPixels)) return kMinSize;
  int size = kMinSize;
  while (size < kMaxSize && static_cast<float>(size) < cellPixels) size *= 2;
  return size;
}

std::unique_ptr<CellArt> CellArt::Create(UiSystem& ui, int size) {
  size = ClampSize(size);
  const std::vector<PixelImage>& pictures = PicturesAt(size);
  auto art = std::make_unique<CellArt>();
  art->size_ = size;
  std::size_t k = 0;
  auto add = [&](std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    SetPicture(*s, pictures[k]);
    s->texture = ui.textures().Add(pictures[k++], TextureFilter::Bilinear);
    art->owned_.push_back(s);
    return SpritePtr(s);
  };
  for (int i = 0; i < kCellShapeCount; ++i) art->imgSpriteType[i] = add("CellShape_" + std::to_string(i));
  for (int t = 0; t < 4; ++t) art->imgGreedPattern[t] = add("GridPattern_" + std::to_string(t));
  for (int t = 0; t < 4; ++t) art->imgMetal[t] = add("Metal_" + std::to_string(t));
  for (int t = 0; t < 4; ++t) art->imgSpriteTypeBack[t] = add("CellBack_" + std::to_string(t));
  art->lineRound = add("LineRound");
  return art;
}

bool CellArt::Resize(UiSystem& ui, int size) {
  size = ClampSize(size);
  if (size == size_ || owned_.empty()) return false;
  const std::vector<PixelImage>& pictures = PicturesAt(size);
  for (std::size_t k = 0; k < owned_.size() && k < pictures.size(); ++k) {
    ui.textures().Update(owned_[k]->texture, pictures[k]);
    SetPicture(*owned_[k], pictures[k]);
  }
  size_ = size;
  return true;
}

void CellArt::Release(UiSystem& ui) {
  auto drop = [&ui](SpritePtr& s) {
    if (s) ui.textures().Remove(s->texture);
    s.reset();
  };
  owned_.clear();
  for (auto& s : imgSpriteType) drop(s);
  for (auto& s : imgGreedPattern) drop(s);
  for (auto& s : imgMetal) drop(s);
  for (auto& s : imgSpriteTypeBack) drop(s);
  drop(lineRound);
}

}  // namespace pel
