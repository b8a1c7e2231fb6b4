// The pictures of the lessons and help tips, drawn by our own code from signed distances: the pointing
// hand (a finger pointing up, the palm and the thumb, skin-coloured with a dark outline) and the tooltip
// bubble (a rounded white panel with a tail under its middle). HelpArtImage puts one of them on its
// object's image: it registers the picture in its UI system's texture store when enabled and removes it
// when destroyed, so template copies each carry their own. Not responsible for where they are shown.
#pragma once
#include "platform/engine/component.h"
#include "platform/render/image.h"
#include "platform/ui/graphic.h"

namespace pel {

enum class HelpArtKind { Hand, Bubble };

// The pictures (made once per process): the hand is 128 x 128 pixels with its fingertip at the top
// middle, the bubble 256 x 128 with its tail at the bottom middle.
const PixelImage& HelpArtPicture(HelpArtKind kind);

class HelpArtImage : public ComponentT<HelpArtImage> {
 public:
  HelpArtImage() = default;
  HelpArtImage(const HelpArtImage& other) : ComponentT<HelpArtImage>(other), kind(other.kind) {}
  HelpArtKind kind = HelpArtKind::Hand;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  TextureId texture_ = kWhiteTexture;
  SpritePtr sprite_;
};

}  // namespace pel
