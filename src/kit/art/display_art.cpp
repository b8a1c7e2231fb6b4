// The display's pictures (display_art.h).
#include "kit/art/display_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/game_object.h"
#include "platform/ui/ui_system.h"

namespace pel {
namespace {

// Coordinates: the picture spans -1..1 on both axes, y down. A distance is negative inside.
using Sdf = std::function<float(float, float)>;

// Builds each display icon from layered signed distances and keeps the results as sprites in one
// texture store. RasterizeDisplayPicture paints the layers back to front through FillSdf; min
// joins shapes, max intersects them, and max with a negated distance cuts a hole.
// DisplayArt::Create makes the sprites in enum order, which Get relies on as its index, and
// ApplyDisplayPictures hands them to the tagged images of an object tree. DisplayArtHolder ties
// this to a component: Awake creates and applies, OnDestroy releases.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Box(float x, float y, float cx, float cy, float hw, float hh) {
  const float dx = std::abs(x - cx) - hw, dy = std::abs(y - cy) - hh;
  // The first term is the distance outside, the second the depth inside; one of them is zero at
  // any point. With dx 0.3 and dy 0.4 the result is 0.5; at the centre of a 0.6 by 0.16 box it is
  // -0.16.
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}
// Shrinks the box by r and grows it back, so the outer size stays hw by hh; r must not exceed
// either. The video icon's 0.9 by 0.65 has a core of 0.68 by 0.43.
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  return Box(x, y, cx, cy, hw - r, hh - r) - r;
}
// Distance to the segment a-b, minus half the width.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // The clamp gives the line round ends. The two ends must differ, or this divides by zero.
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}
// A triangle pointing right (the play mark).
float PlayMark(float x, float y, float cx, float cy, float s) {
  const float u = x - cx, v = y - cy;
  const float k = 0.8660254f;
  // The left edge and two slanted edges, the latter folded into one by abs(v). With s = 0.7 the
  // left edge is at u = -0.35 and the tip at u = 0.7. Past the corners the value is less than the
  // true distance, but its sign is right.
  return std::max({-u - s * 0.5f, (u * 0.5f + std::abs(v) * k) - s * 0.5f});
}

struct Painter {
  PixelImage img;
  explicit Painter(int size) : img(size, size) {}
  void Fill(const Sdf& d, Rgba8 c) { FillSdf(img, d, c); }
};

constexpr Rgba8 kRed{222, 60, 60, 255};
constexpr Rgba8 kSteel{214, 220, 230, 255};
constexpr Rgba8 kGold{247, 193, 52, 255};
constexpr Rgba8 kGoldDark{196, 132, 20, 255};
constexpr Rgba8 kInk{40, 46, 66, 255};

}  // namespace

void FillSdf(PixelImage& img, const std::function<float(float, float)>& d, Rgba8 c) {
  // One pixel in picture units, 2 / 96 or about 0.021 at the usual size. The same step serves y,
  // so the image must be square for the shape to fill it.
  const float px = 2.0f / static_cast<float>(img.width);
  for (int j = 0; j < img.height; ++j) {
    for (int i = 0; i < img.width; ++i) {
      const float x = (static_cast<float>(i) + 0.5f) * px - 1, y = (static_cast<float>(j) + 0.5f) * px - 1;
      // Dividing by px turns the distance into pixels: half coverage on the edge, full from half a
      // pixel inside. The colour's alpha then scales it, so the eye's highlight with alpha 230
      // reaches about 0.9.
      const float cover = std::clamp(0.5f - d(x, y) / px, 0.0f, 1.0f) * (static_cast<float>(c.a) / 255.0f);
      // Also keeps oa above zero for the division in mix.
      if (cover <= 0) continue;
      const Rgba8 under = img.At(i, j);
      const float ua = static_cast<float>(under.a) / 255.0f;
      const float oa = cover + ua * (1 - cover);
      auto mix = [&](std::uint8_t top, std::uint8_t bottom) {
        // Weights each layer by its alpha, as the stored colours are unmultiplied. White at half
        // cover over an opaque 60 gives 157.5, rounded to 158.
        const float v = (static_cast<float>(top) * cover + static_cast<float>(bottom) * ua * (1 - cover)) / oa;
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      };
      img.Set(i, j, Rgba8{mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b),
                          static_cast<std::uint8_t>(std::lround(oa * 255))});
    }
  }
}

PixelImage RasterizeDisplayPicture(DisplayPicture picture, int size) {
  Painter p(size);
  switch (picture) {
    case DisplayPicture::Magnet: {
      // A horseshoe: the upper half of a thick ring and two legs, steel tips at the bottom.
      p.Fill([](float x, float y) {
        // Taking abs of the circle's distance makes a band from radius 0.35 to 0.75, the same x
        // range as the legs, so the arch runs straight into them.
        const float ring = std::abs(Circle(x, y, 0, -0.05f, 0.55f)) - 0.2f;
        const float arch = std::max(ring, y + 0.05f);
        const float legs = std::min(Box(x, y, -0.55f, 0.25f, 0.2f, 0.3f), Box(x, y, 0.55f, 0.25f, 0.2f, 0.3f));
        return std::min(arch, legs);
      }, kRed);
      p.Fill([](float x, float y) {
        // The tips start at y = 0.54 while the legs end at 0.55; this small overlap hides any
        // seam.
        return std::min(Box(x, y, -0.55f, 0.68f, 0.2f, 0.14f), Box(x, y, 0.55f, 0.68f, 0.2f, 0.14f));
      }, kSteel);
      break;
    }
    case DisplayPicture::Eye: {
      // The overlap of two large circles makes the almond shape: 1.2 - 0.75 = 0.45 high each way
      // and about 0.94 wide each way, so the iris of radius 0.36 fits inside.
      p.Fill([](float x, float y) { return std::max(Circle(x, y, 0, 0.75f, 1.2f), Circle(x, y, 0, -0.75f, 1.2f)); },
             Rgba8{250, 250, 252, 255});
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.36f); }, Rgba8{60, 130, 220, 255});
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.16f); }, kInk);
      p.Fill([](float x, float y) { return Circle(x, y, 0.12f, -0.12f, 0.07f); }, Rgba8{255, 255, 255, 230});
      break;
    }
    case DisplayPicture::Video: {
      p.Fill([](float x, float y) { return RoundBox(x, y, 0, 0, 0.9f, 0.65f, 0.22f); }, Rgba8{230, 64, 90, 255});
      p.Fill([](float x, float y) { return PlayMark(x, y, 0.08f, 0, 0.7f); }, Rgba8{255, 255, 255, 255});
      break;
    }
    case DisplayPicture::Coin: {
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.92f); }, kGoldDark);
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.78f); }, kGold);
      p.Fill([](float x, float y) { return std::abs(Circle(x, y, 0, 0, 0.55f)) - 0.06f; }, kGoldDark);
      p.Fill([](float x, float y) { return Box(x, y, 0, 0, 0.1f, 0.3f); }, kGoldDark);
      break;
    }
    case DisplayPicture::Palette: {
      p.Fill([](float x, float y) {
        // The thumb hole has no coverage, so the pixels there stay as they were.
        return std::max(Circle(x, y, 0, 0, 0.9f), -Circle(x, y, 0.35f, 0.4f, 0.22f));
      }, Rgba8{238, 226, 204, 255});
      const Rgba8 dots[] = {{222, 60, 60, 255}, {60, 160, 90, 255}, {60, 110, 220, 255}, {247, 193, 52, 255}};
      const float at[][2] = {{-0.45f, -0.25f}, {-0.05f, -0.55f}, {0.4f, -0.35f}, {-0.45f, 0.3f}};
      for (int k = 0; k < 4; ++k) {
        const float cx = at[k][0], cy = at[k][1];
        p.Fill([cx, cy](float x, float y) { return Circle(x, y, cx, cy, 0.2f); }, dots[k]);
      }
      break;
    }
    case DisplayPicture::Disc:
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.95f); }, kWhite);
      break;
    case DisplayPicture::Plus:
      p.Fill([](float x, float y) { return std::min(Box(x, y, 0, 0, 0.6f, 0.16f), Box(x, y, 0, 0, 0.16f, 0.6f)); },
             kWhite);
      break;
    case DisplayPicture::ClockFace: {
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.95f); }, Rgba8{52, 60, 90, 255});
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.62f); }, Rgba8{245, 246, 250, 255});
      for (int k = 0; k < 12; ++k) {
        // Steps of 30 degrees. With y down, the point (s, -c) starts at the top and runs
        // clockwise: k = 3 lies to the right.
        const float a = static_cast<float>(k) * 0.5235988f;
        // Every third mark starts nearer the centre and is twice as long, 0.16 against 0.08.
        const float s = std::sin(a), c = std::cos(a), inner = k % 3 == 0 ? 0.4f : 0.48f;
        p.Fill([s, c, inner](float x, float y) { return Capsule(x, y, s * inner, -c * inner, s * 0.56f, -c * 0.56f, 0.035f); },
               kInk);
      }
      break;
    }
    case DisplayPicture::ClockRing:
      // A band from 0.65 to 0.93, which fits on the clock face's dark rim between 0.62 and 0.95.
      p.Fill([](float x, float y) { return std::abs(Circle(x, y, 0, 0, 0.79f)) - 0.14f; }, kWhite);
      break;
    case DisplayPicture::ClockHand:
      // Pointing up from the centre; the hand's image turns about the picture's centre.
      p.Fill([](float x, float y) { return Capsule(x, y, 0, 0, 0, -0.5f, 0.06f); }, kInk);
      p.Fill([](float x, float y) { return Circle(x, y, 0, 0, 0.1f); }, kInk);
      break;
    case DisplayPicture::GiftBox1:
    case DisplayPicture::GiftBox2:
    case DisplayPicture::GiftBox3: {
      // A wrapped box with its lid and bow; the wrapping warms and the lid lifts as the gift bar fills.
      const int stage = static_cast<int>(picture) - static_cast<int>(DisplayPicture::GiftBox1);
      const Rgba8 wraps[] = {{70, 140, 220, 255}, {160, 80, 210, 255}, {236, 90, 70, 255}};
      const Rgba8 lids[] = {{50, 110, 190, 255}, {130, 60, 180, 255}, {205, 60, 50, 255}};
      // Subtracted from y, which moves things up. The lid's lower edge goes from -0.18 to -0.34
      // while the box top stays at -0.25, so a gap opens; the bow's top reaches -0.95, still in
      // the picture. The lid, its ribbon and the bow must use the same lift.
      const float lift = 0.08f * static_cast<float>(stage);
      p.Fill([](float x, float y) { return RoundBox(x, y, 0, 0.3f, 0.7f, 0.55f, 0.06f); }, wraps[stage]);
      p.Fill([lift](float x, float y) { return RoundBox(x, y, 0, -0.34f - lift, 0.82f, 0.16f, 0.05f); }, lids[stage]);
      p.Fill([](float x, float y) { return Box(x, y, 0, 0.3f, 0.12f, 0.55f); }, kGold);
      p.Fill([lift](float x, float y) { return Box(x, y, 0, -0.34f - lift, 0.12f, 0.16f); }, kGold);
      p.Fill([lift](float x, float y) {
        return std::min(Circle(x, y, -0.2f, -0.62f - lift, 0.17f), Circle(x, y, 0.2f, -0.62f - lift, 0.17f));
      }, kGoldDark);
      break;
    }
    case DisplayPicture::Count:
      break;
  }
  // A member is not moved out by a plain return, so without the move the pixels would be copied.
  return std::move(p.img);
}

// Walks the whole tree; a tagged object without an Image is passed over, but its children are
// still visited. Get does not check its index, so the art must be created and not yet released.
void ApplyDisplayPictures(GameObject* o, const DisplayArt& art) {
  if (auto* tag = o->GetComponent<DisplayPictureTag>()) {
    if (Image* img = o->GetComponent<Image>()) img->sprite = art.Get(tag->picture);
  }
  for (std::size_t i = 0; i < o->childCount(); ++i) ApplyDisplayPictures(o->GetChild(i), art);
}

std::unique_ptr<DisplayArt> DisplayArt::Create(UiSystem& ui) {
  auto art = std::make_unique<DisplayArt>();
  for (int k = 0; k < static_cast<int>(DisplayPicture::Count); ++k) {
    auto s = std::make_shared<Sprite>();
    s->name = "Display_" + std::to_string(k);
    s->sizePx = {static_cast<float>(kSize), static_cast<float>(kSize)};
    s->texture = ui.textures().Add(RasterizeDisplayPicture(static_cast<DisplayPicture>(k), kSize), TextureFilter::Bilinear);
    art->sprites_.push_back(std::move(s));
  }
  return art;
}

// Needs the same UI system that Create used, because the texture ids belong to its store. Clearing
// the list makes a second call harmless, but Get must not be used afterwards.
void DisplayArt::Release(UiSystem& ui) {
  for (const SpritePtr& s : sprites_) ui.textures().Remove(s->texture);
  sprites_.clear();
}

void DisplayArtHolder::Awake() {
  UiSystem* ui = UiSystem::Of(engine());
  // Leaves art_ null, which OnDestroy accepts.
  if (!ui) return;
  art_ = DisplayArt::Create(*ui);
  ApplyDisplayPictures(gameObject(), *art_);
}

void DisplayArtHolder::OnDestroy() {
  if (!art_) return;
  // If the UI system can no longer be found, the removal is skipped and only the sprites are
  // dropped.
  if (UiSystem* ui = UiSystem::Of(engine())) art_->Release(*ui);
  art_.reset();
}

}  // namespace pel
