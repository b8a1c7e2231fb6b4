// The result windows' pictures (result_art.h).
#include "kit/art/result_art.h"

#include <algorithm>
#include <cmath>

#include "kit/art/display_art.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/ui_system.h"

namespace pel {
namespace {

// Draws the result pictures from signed distances and hands them to a window as sprites.
// CachedPicture rasterizes the whole set on first use, and ResultArt::Create uploads it to one UI
// system's texture store in enum order, so a picture's enum value is also its sprite index.
// AddResultPicture only tags an image; ResultArt::Apply later walks the tree and gives each tagged
// image its sprite. ResultArtHolder ties this to a window: create and apply on Awake, release on
// OnDestroy.
constexpr float kPi = 3.14159265f;

// A five-pointed star with outer radius r (point up), as a signed distance (inside negative).
float StarDistance(float x, float y, float r) {
  // Fold into one of ten sectors and measure against the edge from an outer to an inner point.
  const float inner = r * 0.45f;
  // The angle is 0 along negative y, where the top point lies. The fold brings it into 0..36
  // degrees, so one edge stands for all ten.
  float a = std::atan2(x, -y);
  const float sector = 2 * kPi / 10;
  a = std::fmod(a + 2 * kPi, 2 * sector);
  if (a > sector) a = 2 * sector - a;
  const float len = std::hypot(x, y);
  const float px = len * std::sin(a), py = len * std::cos(a);
  // Edge from the outer point (0, r) to the inner point at angle `sector`.
  const float ax = 0, ay = r, bx = inner * std::sin(sector), by = inner * std::cos(sector);
  const float ex = bx - ax, ey = by - ay;
  // Clamping keeps the nearest point on the edge itself. At the centre with r = 1, t is about
  // 1.34, clamps to 1, and the result is -0.45, the inner radius.
  const float t = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
  const float dist = std::hypot(px - ax - ex * t, py - ay - ey * t);
  const float side = (px - ax) * ey - (py - ay) * ex;  // positive on the centre's side
  return side > 0 ? -dist : dist;
}

// Signed distance to a box with half sizes hw and hh. Outside, the positive parts give the
// distance; inside, the larger negative one does: with 0.7 and 0.55 the centre gives -0.55.
float Box(float x, float y, float cx, float cy, float hw, float hh) {
  const float dx = std::abs(x - cx) - hw, dy = std::abs(y - cy) - hh;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

}  // namespace

PixelImage RasterizeResultPicture(ResultPicture picture, int size) {
  PixelImage img(size, size);
  switch (picture) {
    case ResultPicture::Star:
      // Order matters: the smaller star goes over the larger one, which stays visible as a rim.
      // Adding 0.06 to y puts the centre at y = -0.06.
      FillSdf(img, [](float x, float y) { return StarDistance(x, y + 0.06f, 0.95f); }, Rgba8{196, 132, 20, 255});
      FillSdf(img, [](float x, float y) { return StarDistance(x, y + 0.06f, 0.8f); }, Rgba8{255, 210, 60, 255});
      FillSdf(img, [](float x, float y) { return StarDistance(x + 0.12f, y + 0.2f, 0.3f); }, Rgba8{255, 240, 170, 200});
      break;
    case ResultPicture::StarSlot:
      FillSdf(img, [](float x, float y) { return StarDistance(x, y + 0.06f, 0.95f); }, Rgba8{255, 255, 255, 60});
      break;
    case ResultPicture::GiftBox:
      FillSdf(img, [](float x, float y) { return Box(x, y, 0, 0.3f, 0.7f, 0.55f); }, Rgba8{220, 60, 90, 255});
      FillSdf(img, [](float x, float y) { return Box(x, y, 0, -0.35f, 0.82f, 0.18f); }, Rgba8{240, 80, 110, 255});
      FillSdf(img, [](float x, float y) { return Box(x, y, 0, 0.15f, 0.12f, 0.72f); }, Rgba8{255, 210, 60, 255});
      // The smaller of two circle distances joins both loops of the bow into one shape.
      FillSdf(img, [](float x, float y) {
        return std::min(std::hypot(x + 0.25f, y + 0.68f) - 0.2f, std::hypot(x - 0.25f, y + 0.68f) - 0.2f);
      }, Rgba8{255, 210, 60, 255});
      break;
    case ResultPicture::Coin:
      img = RasterizeDisplayPicture(DisplayPicture::Coin, size);
      break;
    case ResultPicture::Count:
      break;
  }
  return img;
}

Image* AddResultPicture(GameObject* object, ResultPicture picture, Color tint) {
  Image* img = object->AddComponent<Image>();
  img->color = tint;
  img->raycastTarget = false;
  object->AddComponent<ResultPictureTag>()->picture = picture;
  return img;
}

namespace {
// The pictures are drawn once per run; each window only uploads them.
const PixelImage& CachedPicture(int k) {
  // The index must be below Count, as nothing checks it.
  static std::vector<PixelImage> pictures = [] {
    std::vector<PixelImage> v;
    for (int i = 0; i < static_cast<int>(ResultPicture::Count); ++i)
      v.push_back(RasterizeResultPicture(static_cast<ResultPicture>(i), ResultArt::kSize));
    return v;
  }();
  return pictures[static_cast<std::size_t>(k)];
}
}  // namespace

std::unique_ptr<ResultArt> ResultArt::Create(UiSystem& ui) {
  auto art = std::make_unique<ResultArt>();
  for (int k = 0; k < static_cast<int>(ResultPicture::Count); ++k) {
    auto s = std::make_shared<Sprite>();
    s->name = "Result_" + std::to_string(k);
    s->sizePx = {static_cast<float>(kSize), static_cast<float>(kSize)};
    s->texture = ui.textures().Add(CachedPicture(k), TextureFilter::Bilinear);
    art->sprites_.push_back(std::move(s));
  }
  return art;
}

// Needs the UI system given to Create, since the texture ids belong to its store. Get has nothing
// to index afterwards.
void ResultArt::Release(UiSystem& ui) {
  for (const SpritePtr& s : sprites_) ui.textures().Remove(s->texture);
  sprites_.clear();
}

void ResultArt::Apply(GameObject* o) const {
  if (auto* tag = o->GetComponent<ResultPictureTag>())
    if (Image* img = o->GetComponent<Image>()) img->sprite = Get(tag->picture);
  for (std::size_t i = 0; i < o->childCount(); ++i) Apply(o->GetChild(i));
}

void ResultArtHolder::Awake() {
  UiSystem* ui = UiSystem::Of(engine());
  // Without a UI system art_ stays null, and OnDestroy then has nothing to release.
  if (!ui) return;
  art_ = ResultArt::Create(*ui);
  art_->Apply(gameObject());
}

void ResultArtHolder::OnDestroy() {
  if (!art_) return;
  // ResultArt has no destructor that removes its textures, so they must be released before the
  // pointer is dropped.
  if (UiSystem* ui = UiSystem::Of(engine())) art_->Release(*ui);
  art_.reset();
}

}  // namespace pel
