// The pictures of the in-level display, drawn by our own code from signed distances (antialiased edges)
// in colour: the hint's magnet, the preview's eye, the video icon, the coin, the theme palette, the
// badge disc and "+" (white, tinted by their images), and the clock face with its ring and hand.
// DisplayArt registers them as sprites of one UI system's texture store for the level window's life.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/image.h"
#include "platform/ui/graphic.h"

namespace pel {

class UiSystem;

enum class DisplayPicture { Magnet, Eye, Video, Coin, Palette, Disc, Plus, ClockFace, ClockRing, ClockHand,
                            GiftBox1, GiftBox2, GiftBox3, Count };

// Paints `c` where the signed distance d(x, y) is below 0 (the picture spans -1..1 on both axes, y down),
// antialiased over one pixel and composited over what is there.
void FillSdf(PixelImage& img, const std::function<float(float, float)>& d, Rgba8 c);

// The picture, `size` x `size` pixels.
PixelImage RasterizeDisplayPicture(DisplayPicture picture, int size);

// Marks an image of the display template with the picture it shows; the display gives it the sprite.
class DisplayPictureTag : public ComponentT<DisplayPictureTag> {
 public:
  DisplayPicture picture = DisplayPicture::Disc;
};

class DisplayArt;
// Gives every image under `root` marked with a DisplayPictureTag its sprite from `art`.
void ApplyDisplayPictures(GameObject* root, const DisplayArt& art);

class DisplayArt {
 public:
  static constexpr int kSize = 96;
  static std::unique_ptr<DisplayArt> Create(UiSystem& ui);
  void Release(UiSystem& ui);
  SpritePtr Get(DisplayPicture p) const { return sprites_[static_cast<int>(p)]; }

 private:
  std::vector<SpritePtr> sprites_;
};

// Holds the display's pictures for its object's life (made in Awake, given to the marked images under
// the object, released in OnDestroy), for a window other than the level's that shows them.
class DisplayArtHolder : public ComponentT<DisplayArtHolder> {
 public:
  DisplayArtHolder() = default;
  DisplayArtHolder(const DisplayArtHolder&) {}  // a copy makes its own pictures
  void Awake() override;
  void OnDestroy() override;
  const DisplayArt* art() const { return art_.get(); }

 private:
  std::shared_ptr<DisplayArt> art_;
};

}  // namespace pel
