// SDL presenter (see sdl_presenter.h). Each engine texture becomes one static SDL texture in RGBA32 with
// straight-alpha blending and the texture's sampling mode; id 0 (white) draws untextured. A two-texture fill
// is composed by the same code the software rasterizer uses and kept as a bilinear texture for as long as
// frames keep drawing that fill from the same source textures.
#include "platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <cstddef>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/fill_cache.h"

namespace pel {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

struct SdlPresenter::Impl {
  SDL_Renderer* renderer = nullptr;
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
  };
  std::unordered_map<TextureId, Uploaded> textures;
  // Composed fills as textures, kept while frames keep drawing them (the rasterizer's cache logic).
  FillCache<SDL_Texture*> composed{[](SDL_Texture*& t) { SDL_DestroyTexture(t); }};

  SDL_Texture* GetComposed(const MaskedFill& fill, const TextureStore& store) {
    SDL_Texture** tex = composed.Get(fill, store, [this](const MaskedFill& f, const TextureStore& s, bool& ok) {
      const PixelImage img = ComposeFill(f, s);
      SDL_Texture* t =
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
      ok = t != nullptr;
      if (t == nullptr) return t;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
      return t;
    });
    return tex == nullptr ? nullptr : *tex;
  }

  SDL_Texture* Get(TextureId id, const Texture& t) {
    Uploaded& u = textures[id];
    if (u.texture != nullptr && u.version == t.version) return u.texture;
    if (u.texture != nullptr && (u.w != t.image.width || u.h != t.image.height)) {
      SDL_DestroyTexture(u.texture);
      u.texture = nullptr;
    }
    if (u.texture == nullptr) {
      u.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.image.width,
                                    t.image.height);
      if (u.texture == nullptr) return nullptr;
      SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(u.texture,
                              t.filter == TextureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      u.w = t.image.width;
      u.h = t.image.height;
    }
    SDL_UpdateTexture(u.texture, nullptr, t.image.pixels.data(), t.image.width * 4);
    u.version = t.version;
    return u.texture;
  }

  void Forget(const TextureStore& store) {  // textures removed from the store
    for (auto it = textures.begin(); it != textures.end();) {
      if (store.Find(it->first) == nullptr) {
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }
};

SdlPresenter::SdlPresenter(void* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = static_cast<SDL_Renderer*>(renderer);
}

SdlPresenter::~SdlPresenter() {
  for (auto& [id, u] : impl_->textures)
    if (u.texture != nullptr) SDL_DestroyTexture(u.texture);
  impl_->composed.Clear();
}

Status SdlPresenter::Draw(const DrawList& list, const TextureStore& store) {
  SDL_Renderer* r = impl_->renderer;
  impl_->Forget(store);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
  SDL_RenderClear(r);
  const auto* base = reinterpret_cast<const std::uint8_t*>(list.vertices.data());
  const int stride = static_cast<int>(sizeof(DrawVertex));
  for (const DrawCommand& cmd : list.commands) {
    if (cmd.indexCount < 3) continue;
    if (static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size())
      return Status::Fail("draw list: command indices out of range");
    SDL_Texture* tex = nullptr;
    if (cmd.fill >= 0) {
      if (static_cast<std::size_t>(cmd.fill) >= list.fills.size()) return Status::Fail("draw list: fill out of range");
      tex = impl_->GetComposed(list.fills[cmd.fill], store);
      if (tex == nullptr) return Status::Fail(std::string("SDL texture: ") + SDL_GetError());
    } else if (cmd.texture != kWhiteTexture) {
      const Texture* t = store.Find(cmd.texture);
      if (t == nullptr || t->image.Empty()) continue;
      tex = impl_->Get(cmd.texture, *t);
      if (tex == nullptr) return Status::Fail(std::string("SDL texture: ") + SDL_GetError());
    }
    if (cmd.clip.IsFull()) {
      SDL_RenderSetClipRect(r, nullptr);
    } else {
      SDL_Rect c{cmd.clip.x, cmd.clip.y, cmd.clip.w, cmd.clip.h};
      if (c.w <= 0 || c.h <= 0) continue;
      SDL_RenderSetClipRect(r, &c);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    int rc = SDL_RenderGeometryRaw(
        r, tex, reinterpret_cast<const float*>(base + offsetof(DrawVertex, x)), stride,
        reinterpret_cast<const SDL_Color*>(base + offsetof(DrawVertex, color)), stride,
        reinterpret_cast<const float*>(base + offsetof(DrawVertex, u)), stride, static_cast<int>(list.vertices.size()),
        list.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount), 4);
    if (rc != 0) return Status::Fail(std::string("SDL_RenderGeometryRaw: ") + SDL_GetError());
  }
  SDL_RenderSetClipRect(r, nullptr);
  impl_->composed.EndFrame();
  return Status::Ok();
}

Result<PixelImage> SdlPresenter::ReadBack(int width, int height) {
  PixelImage img(width, height);
  if (img.Empty()) return Result<PixelImage>::Fail("read back: empty size");
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), width * 4) != 0)
    return Result<PixelImage>::Fail(std::string("SDL_RenderReadPixels: ") + SDL_GetError());
  return img;
}

void SdlPresenter::Show() { SDL_RenderPresent(impl_->renderer); }

int SdlPresenter::UploadedTextureCount() const { return static_cast<int>(impl_->textures.size()); }

}  // namespace pel
