// Off-screen drawing: a render texture (a picture of fixed size that a camera draws into, shared by
// reference) and the off-screen camera that draws the root canvases bound to it into its target in the
// draw stage, before the screen's list: cleared to its background (transparent black unless told), only
// graphics on the layers of its culling mask, read back as RGBA8. Pictures come from the software
// rasterizer, so they are the same on every presenter. Not responsible for the screen's camera (camera.h).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/render/image.h"
#include "platform/render/texture_store.h"

namespace pel {

class UiSystem;

class RenderTexture {
 public:
  // Sizes are clamped to 1..4096.
  RenderTexture(int width, int height);
  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  // The id of its picture in the UI system's texture store (for a raw image); 0 until first drawn.
  TextureId texture() const { return texture_; }
  // The last picture drawn (transparent black before the first), 8-bit RGBA, rows from the top.
  const PixelImage& pixels() const { return pixels_; }
  PixelImage ReadPixels() const { return pixels_; }

 private:
  friend class UiSystem;
  PixelImage pixels_;
  TextureId texture_ = kWhiteTexture;
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// Draws the root canvases whose `targetCamera` is this camera into `targetTexture` once a frame while it
// is active and enabled. Its view is centred on its object's position, `orthographicSize` world units
// from the centre to the top, over the whole texture.
class OffscreenCamera final : public ComponentT<OffscreenCamera> {
 public:
  RenderTexturePtr targetTexture;  // null: draws nothing
  Rgba8 backgroundColor{0, 0, 0, 0};
  std::uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: graphics on layer n are drawn
  float orthographicSize = 5.0f;

  void OnEnable() override;
};

}  // namespace pel
