// Presents a draw list through an SDL renderer (SDL_RenderGeometryRaw), uploading the engine's textures when
// their versions change, and reads the frame back as an RGBA8 image. SDL types stay inside the .cpp.
// Not responsible for the window, events or deciding when a frame is needed (SdlWindow does that).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/result.h"
#include "platform/render/draw_list.h"
#include "platform/render/image.h"
#include "platform/render/texture_store.h"

namespace pel {

class SdlPresenter {
 public:
  // `renderer` is an SDL_Renderer*; the presenter does not own it.
  explicit SdlPresenter(void* renderer);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Clears to the list's clear colour and runs its commands into the renderer's target (not yet shown).
  Status Draw(const DrawList& list, const TextureStore& textures);
  // Reads the current target back (call after Draw, before Show).
  Result<PixelImage> ReadBack(int width, int height);
  // Shows the drawn frame (SDL_RenderPresent).
  void Show();
  int UploadedTextureCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pel
