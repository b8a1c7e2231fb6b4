// The hand and the bubble pictures (help_art.h).
#include "kit/help/help_art.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/ui_system.h"

namespace pel {
namespace {

// Paints the hand and the bubble by measuring, for each pixel, the signed distance to a union of
// simple shapes. The shape functions return negative values inside, MakeHand and MakeBubble
// combine them with a minimum, and Paint turns the result into an outlined, antialiased picture.
// HelpArtPicture keeps both pictures for the process, while each HelpArtImage uploads its own
// texture and holds it until destroyed.
struct P {
  float x, y;
};

float Length(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Distance to the segment a-b minus r (a capsule).
float Capsule(P p, P a, P b, float r) {
  const P pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
  // Projects p onto the segment and clamps to its ends, which makes the ends round. The two points
  // must differ, or this divides by zero.
  const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
  return Length(P{pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

// Distance to a box of half size (hx, hy) centred at c with corners rounded by r.
float RoundBox(P p, P c, float hx, float hy, float r) {
  // hx and hy are the outer half sizes, so rounding does not enlarge the box; r should not exceed
  // either. On the bubble's right edge, qx is 0.14 and qy is -0.24, giving 0.14 - 0.14 = 0.
  const float qx = std::abs(p.x - c.x) - hx + r, qy = std::abs(p.y - c.y) - hy + r;
  return Length(P{std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance to the triangle a, b, c (negative inside).
float Triangle(P p, P a, P b, P c) {
  auto edge = [&](P e0, P e1) {
    const P e{e1.x - e0.x, e1.y - e0.y}, w{p.x - e0.x, p.y - e0.y};
    const float h = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
    return Length(P{w.x - e.x * h, w.y - e.y * h});
  };
  const float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
  auto side = [&](P e0, P e1) { return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x); };
  const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
  // Both sign patterns are accepted, so the corners may be given in either turning direction.
  const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

// Clamping comes before the cast, which would otherwise wrap values outside 0..255. An input of
// 0.5 gives 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Fills `fill` inside, `line` in a band of `outline` (unit lengths) along the edge, antialiased.
template <class F>
PixelImage Paint(int w, int h, float unit, F distance, Rgba8 fill, Rgba8 line, float outline) {
  PixelImage img(w, h);
  const float px = 1.0f / unit;  // one pixel in unit lengths
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Samples at the pixel's centre. Coordinates run to w / unit, so the 256-wide bubble with
      // unit 128 spans 0..2.
      const P p{(static_cast<float>(x) + 0.5f) / unit, (static_cast<float>(y) + 0.5f) / unit};
      const float d = distance(p);
      // Coverage falls from 1 to 0 across one pixel centred on the edge: 0.5 at distance 0, full
      // from half a pixel inside.
      const float cover = std::clamp(0.5f - d / px, 0.0f, 1.0f);
      if (cover <= 0) continue;
      // The same ramp moved inwards by the outline's width; for the hand, 0.03 * 128 is about 3.8
      // pixels.
      const float inner = std::clamp(0.5f - (d + outline) / px, 0.0f, 1.0f);  // 1 well inside the line
      const auto mix = [&](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) * (1 - inner) + static_cast<float>(b) * inner));
      };
      // Only coverage sets the alpha; the alpha of `fill` and `line` is not used.
      img.Set(x, y, Rgba8{mix(line.r, fill.r), mix(line.g, fill.g), mix(line.b, fill.b), Byte(cover)});
    }
  }
  return img;
}

PixelImage MakeHand() {
  constexpr int kSize = 128;
  auto d = [](P p) {
    const float finger = Capsule(p, {0.47f, 0.1f}, {0.47f, 0.55f}, 0.085f);
    const float palm = RoundBox(p, {0.56f, 0.72f}, 0.2f, 0.17f, 0.09f);
    const float knuckles = Capsule(p, {0.58f, 0.52f}, {0.74f, 0.56f}, 0.075f);
    const float thumb = Capsule(p, {0.38f, 0.7f}, {0.24f, 0.55f}, 0.065f);
    // Where parts overlap, the minimum takes the distance of the one the point lies deepest in.
    return std::min({finger, palm, knuckles, thumb});
  };
  return Paint(kSize, kSize, kSize, d, Rgba8{255, 222, 190, 255}, Rgba8{70, 45, 30, 255}, 0.03f);
}

PixelImage MakeBubble() {
  constexpr int kW = 256, kH = 128;
  // Units: the height is 1, the width 2.
  auto d = [](P p) {
    const float panel = RoundBox(p, {1.0f, 0.42f}, 0.96f, 0.38f, 0.14f);
    // The tail's base at 0.78 lies above the panel's lower edge at 0.80, so the overlap leaves no
    // gap.
    const float tail = Triangle(p, {0.86f, 0.78f}, {1.14f, 0.78f}, {1.0f, 0.97f});
    return std::min(panel, tail);
  };
  return Paint(kW, kH, kH, d, Rgba8{255, 255, 255, 255}, Rgba8{60, 70, 100, 255}, 0.025f);
}

}  // namespace

const PixelImage& HelpArtPicture(HelpArtKind kind) {
  static const PixelImage hand = MakeHand();
  static const PixelImage bubble = MakeBubble();
  return kind == HelpArtKind::Hand ? hand : bubble;
}

void HelpArtImage::OnEnable() {
  // Enabling again must not register a second texture. If the UI system or image is absent,
  // nothing is stored and the next enable tries again.
  if (sprite_) return;
  UiSystem* ui = UiSystem::Of(engine());
  Image* image = gameObject()->GetComponent<Image>();
  if (!ui || !image) return;
  const PixelImage& picture = HelpArtPicture(kind);
  texture_ = ui->textures().Add(picture, TextureFilter::Bilinear);
  auto s = std::make_shared<Sprite>();
  s->name = kind == HelpArtKind::Hand ? "HelpHand" : "HelpBubble";
  s->texture = texture_;
  s->sizePx = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
  s->pixelsPerUnit = 100.0f;
  sprite_ = s;
  image->sprite = sprite_;
}

void HelpArtImage::OnDestroy() {
  // sprite_ also records that texture_ was added by this object. Without that, texture_ is still
  // the shared white texture, which must not be removed.
  if (!sprite_) return;
  if (UiSystem* ui = UiSystem::Of(engine())) ui->textures().Remove(texture_);
  sprite_.reset();
}

}  // namespace pel
