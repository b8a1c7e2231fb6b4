// Presents draw lists through an SDL renderer into a kept frame that only the damaged rectangles of each new
// list redraw, uploading the engine's textures when their versions change, and reads the kept frame back as
// an RGBA8 image. Two ways to draw the frame: the renderer's own (SDL_RenderGeometryRaw into a render-target
// texture, cut to each damaged rectangle), or the software rasterizer into its own picture, of which only the
// damaged rectangles are uploaded (SDL_UpdateTexture) to a streaming texture. Showing copies the kept frame
// to the window. A third way has no renderer: the software rasterizer's picture is copied to the window's own
// surface where damaged and only those rectangles are shown (SDL_UpdateWindowSurfaceRects), so a small change
// costs a small copy. SDL types stay inside the .cpp.
// Not responsible for the window, events, deciding when a frame is needed or what changed (SdlWindow and
// platform/render/damage.h do that).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/result.h"
#include "platform/render/damage.h"
#include "platform/render/draw_list.h"
#include "platform/render/image.h"
#include "platform/render/texture_store.h"

namespace pel {

enum class SdlFrameDrawing {
  Renderer,  // SDL_RenderGeometryRaw into a render-target texture
  Software,  // the software rasterizer's picture, uploaded where damaged
  WindowSurface,  // the software rasterizer's picture, copied to the window's surface where damaged
};

class SdlPresenter {
 public:
  // `renderer` is an SDL_Renderer*; the presenter does not own it. For WindowSurface `renderer` is unused and
  // `window` is the SDL_Window* whose surface shows the frames (a window with no renderer).
  explicit SdlPresenter(void* renderer, SdlFrameDrawing drawing = SdlFrameDrawing::Renderer, void* window = nullptr);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Brings the kept frame up to `list`: redraws the damaged rectangles (each cleared to the list's clear
  // colour, then every command meeting it drawn cut to it), or everything when the damage is whole, the
  // kept frame has another size or was lost. Not yet shown.
  Status Draw(const DrawList& list, const TextureStore& textures, const Damage& damage);
  // The whole list.
  Status Draw(const DrawList& list, const TextureStore& textures);
  // The kept frame's pixels (after Draw).
  Result<PixelImage> ReadBack();
  // Copies the kept frame to the window, at its size from the top-left corner, and shows it (the window's
  // surface: only what was drawn since the last Show, unless the surface is new).
  void Show();
  // The renderer lost its render targets (or, with `device`, every texture): the next Draw is whole and
  // uploads every texture again.
  void Lost(bool device);
  // True when the next Draw will redraw everything whatever the damage says.
  bool NeedsWhole() const;
  int UploadedTextureCount() const;
  SdlFrameDrawing drawing() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pel
