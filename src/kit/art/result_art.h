// The pictures of the result windows, drawn by our own code from signed distances: the star (lit and its
// empty slot), the gift box, the coin, and the bar's end mark. ResultArt registers them as sprites of one
// UI system's texture store for the life of the window that made it.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/image.h"
#include "platform/ui/graphic.h"

namespace pel {

class UiSystem;
class GameObject;

enum class ResultPicture { Star, StarSlot, GiftBox, Coin, Count };

PixelImage RasterizeResultPicture(ResultPicture picture, int size);

// Marks an image of a result template with the picture it shows.
class ResultPictureTag : public ComponentT<ResultPictureTag> {
 public:
  ResultPicture picture = ResultPicture::Star;
};

// Gives the object an image marked with `picture` (white, so its colour tints it).
Image* AddResultPicture(GameObject* object, ResultPicture picture, Color tint = Color::White());

class ResultArt {
 public:
  static constexpr int kSize = 96;
  static std::unique_ptr<ResultArt> Create(UiSystem& ui);
  void Release(UiSystem& ui);
  SpritePtr Get(ResultPicture p) const { return sprites_[static_cast<int>(p)]; }
  // Gives every marked image under `root` its sprite.
  void Apply(GameObject* root) const;

 private:
  std::vector<SpritePtr> sprites_;
};

// Holds a window's ResultArt: made when the window wakes, applied to its tree, released when it goes.
class ResultArtHolder : public ComponentT<ResultArtHolder> {
 public:
  ResultArtHolder() = default;
  ResultArtHolder(const ResultArtHolder&) {}  // a copy makes its own pictures
  void Awake() override;
  void OnDestroy() override;
  const ResultArt* art() const { return art_.get(); }

 private:
  std::shared_ptr<ResultArt> art_;
};

}  // namespace pel
