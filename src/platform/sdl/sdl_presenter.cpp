// SDL presenter (see sdl_presenter.h). Each engine texture becomes one static SDL texture in RGBA32 with
// straight-alpha blending and the texture's sampling mode; id 0 (white) draws untextured. A two-texture fill
// is composed by the same code the software rasterizer uses and kept as a bilinear texture for as long as
// frames keep drawing that fill from the same source textures.
#include "platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/fill_cache.h"
#include "platform/render/rasterizer.h"

namespace pel {

// Draws lists into a kept frame and brings that frame to the window in one of three ways: with the
// SDL renderer into a target texture, by rasterizing into `picture` and copying it to a streaming
// texture, or by rasterizing and converting it onto the window's surface. Draw updates the frame,
// whole or by damaged rectangles, and Show presents it. `frameValid` links the calls: it is
// cleared before drawing and set on success, so after a failure, a resize or a loss the next Draw
// redraws everything.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

struct SdlPresenter::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Window* window = nullptr;  // WindowSurface
  SdlFrameDrawing drawing = SdlFrameDrawing::Renderer;
  // WindowSurface: the rectangles drawn since the last Show (all of it when `showWhole`), and the surface
  // last shown on (a new one, after a resize, holds nothing of the frame).
  std::vector<ClipRect> unshown;
  // While set, Draw does not collect rectangles in `unshown`, because the next Show copies the
  // whole picture.
  bool showWhole = true;
  SDL_Surface* shownSurface = nullptr;
  int shownW = 0, shownH = 0;
  // The kept frame: a render-target texture (Renderer) or a streaming texture showing `picture` (Software).
  SDL_Texture* frame = nullptr;
  int frameW = 0, frameH = 0;
  bool frameValid = false;  // holds the last drawn list's pixels
  // Damage is drawn over what this already holds, so it must keep the last frame's pixels between
  // draws.
  PixelImage picture;
  ComposedFills pictureFills;
  std::vector<ClipRect> commandBounds;  // per command of the list being drawn
  // One store texture on the SDL side. The version tells whether its pixels are current, the size
  // whether new pixels can go into the same SDL texture.
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
  };
  std::unordered_map<TextureId, Uploaded> textures;
  // Composed fills as textures, kept while frames keep drawing them (the rasterizer's cache logic).
  FillCache<SDL_Texture*> composed{[](SDL_Texture*& t) { SDL_DestroyTexture(t); }};

  // The returned texture belongs to the cache, so callers must not destroy it. Null means that SDL
  // could not create it.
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

  // Uploads only when the version differs. After an Update of the same size the pixels are
  // rewritten in place; another size needs a new SDL texture. If creation fails the entry stays
  // with a null texture, so the next call tries again.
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

  // The renderer must still exist here, since SDL frees a renderer's textures along with it.
  // `picture` is kept, but clearing `frameValid` makes the next Draw redo it.
  void DropAll() {
    for (auto& [id, u] : textures)
      if (u.texture != nullptr) SDL_DestroyTexture(u.texture);
    textures.clear();
    composed.Clear();
    if (frame != nullptr) SDL_DestroyTexture(frame);
    frame = nullptr;
    frameValid = false;
  }

  // A kept frame of the list's size; a new one holds nothing yet.
  bool EnsureFrame(int w, int h) {
    if (drawing == SdlFrameDrawing::WindowSurface) {  // the picture is the frame
      if (frameW != w || frameH != h) frameValid = false;
      frameW = w;
      frameH = h;
      return true;
    }
    if (frame != nullptr && frameW == w && frameH == h) return true;
    if (frame != nullptr) SDL_DestroyTexture(frame);
    frameValid = false;
    frameW = w;
    frameH = h;
    // The renderer draws straight into its frame, so that one must be a render target. The
    // Software frame just receives copied pixels, and RGBA32 matches the bytes of `picture`.
    frame = drawing == SdlFrameDrawing::Renderer
                ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    // The size is already recorded, but the null `frame` makes the next call try again.
    if (frame == nullptr) return false;
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);  // the frame replaces what the window held
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
    return true;
  }

  // Expects the frame to be the current render target and, unless `whole`, `commandBounds` to be
  // filled for this list.
  Status DrawRegion(const DrawList& list, const TextureStore& store, const ClipRect& region, bool whole);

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

// Renderer and window are borrowed: nothing here destroys them, and the renderer must outlive the
// presenter.
SdlPresenter::SdlPresenter(void* renderer, SdlFrameDrawing drawing, void* window) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = static_cast<SDL_Renderer*>(renderer);
  impl_->window = static_cast<SDL_Window*>(window);
  impl_->drawing = drawing;
}

SdlPresenter::~SdlPresenter() { impl_->DropAll(); }

// Clears `region` of the render target to the clear colour and draws every command meeting it, cut to it.
Status SdlPresenter::Impl::DrawRegion(const DrawList& list, const TextureStore& store, const ClipRect& region,
                                      bool whole) {
  SDL_Renderer* r = renderer;
  const SDL_Rect area{region.x, region.y, region.w, region.h};
  SDL_RenderSetClipRect(r, whole ? nullptr : &area);
  // Without blending the clear colour replaces the old pixels, its alpha included, instead of
  // mixing with them.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
  // SDL_RenderClear ignores the clip rectangle and would wipe the whole frame, so a region is
  // filled as a rectangle.
  if (whole)
    SDL_RenderClear(r);
  else
    SDL_RenderFillRect(r, &area);
  const auto* base = reinterpret_cast<const std::uint8_t*>(list.vertices.data());
  const int stride = static_cast<int>(sizeof(DrawVertex));
  for (std::size_t ci = 0; ci < list.commands.size(); ++ci) {
    const DrawCommand& cmd = list.commands[ci];
    if (cmd.indexCount < 3) continue;
    // The sum is taken in size_t before the comparison. A bad command fails the draw, while one
    // with fewer than three indices is just skipped.
    if (static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount > list.indices.size())
      return Status::Fail("draw list: command indices out of range");
    ClipRect clip = whole ? cmd.clip : cmd.clip.Intersect(region);
    if (!whole) {
      // Cutting to the command's bounds lets commands that miss the region be skipped before their
      // texture is looked up or uploaded.
      clip = clip.Intersect(commandBounds[ci]);
      if (clip.w <= 0 || clip.h <= 0) continue;
    }
    SDL_Texture* tex = nullptr;
    // A fill takes precedence over the command's plain texture.
    if (cmd.fill >= 0) {
      if (static_cast<std::size_t>(cmd.fill) >= list.fills.size()) return Status::Fail("draw list: fill out of range");
      tex = GetComposed(list.fills[cmd.fill], store);
      if (tex == nullptr) return Status::Fail(std::string("SDL texture: ") + SDL_GetError());
    } else if (cmd.texture != kWhiteTexture) {
      const Texture* t = store.Find(cmd.texture);
      // A missing or empty texture drops this command but not the rest of the frame.
      if (t == nullptr || t->image.Empty()) continue;
      tex = Get(cmd.texture, *t);
      if (tex == nullptr) return Status::Fail(std::string("SDL texture: ") + SDL_GetError());
    }
    if (clip.IsFull()) {
      SDL_RenderSetClipRect(r, nullptr);
    } else {
      SDL_Rect c{clip.x, clip.y, clip.w, clip.h};
      if (c.w <= 0 || c.h <= 0) continue;
      SDL_RenderSetClipRect(r, &c);
    }
    // Geometry without a texture uses the renderer's blend mode, which the clear above set to
    // none; textured geometry uses its texture's own mode.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // SDL reads positions, colours and texture coordinates straight from the interleaved vertices
    // by stride, so nothing is copied. The final 4 is the size of an index in bytes.
    int rc = SDL_RenderGeometryRaw(
        r, tex, reinterpret_cast<const float*>(base + offsetof(DrawVertex, x)), stride,
        reinterpret_cast<const SDL_Color*>(base + offsetof(DrawVertex, color)), stride,
        reinterpret_cast<const float*>(base + offsetof(DrawVertex, u)), stride, static_cast<int>(list.vertices.size()),
        list.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount), 4);
    if (rc != 0) return Status::Fail(std::string("SDL_RenderGeometryRaw: ") + SDL_GetError());
  }
  return Status::Ok();
}

Status SdlPresenter::Draw(const DrawList& list, const TextureStore& store) {
  Damage whole;
  whole.whole = true;
  return Draw(list, store, whole);
}

Status SdlPresenter::Draw(const DrawList& list, const TextureStore& store, const Damage& damage) {
  Impl& m = *impl_;
  if (list.width <= 0 || list.height <= 0) return Status::Fail("draw list: empty size");
  if (!m.EnsureFrame(list.width, list.height)) return Status::Fail(std::string("SDL frame texture: ") + SDL_GetError());
  // Damage describes changes against the last frame, so it is of use only while that frame is
  // intact.
  const bool whole = damage.whole || !m.frameValid;
  // Nothing changed: the kept frame stands and stays valid.
  if (!whole && damage.rects.empty()) return Status::Ok();
  m.frameValid = false;  // until this draw has finished
  if (m.drawing == SdlFrameDrawing::WindowSurface) {
    if (whole) {
      Rasterize(list, store, m.picture, m.pictureFills);
      m.showWhole = true;
      m.unshown.clear();
    } else {
      RasterizeRegions(list, store, m.picture, m.pictureFills, damage.rects);
      // Rectangles add up over several draws until Show has copied them.
      if (!m.showWhole) m.unshown.insert(m.unshown.end(), damage.rects.begin(), damage.rects.end());
    }
    m.frameValid = true;
    return Status::Ok();
  }
  if (m.drawing == SdlFrameDrawing::Software) {
    if (whole) {
      Rasterize(list, store, m.picture, m.pictureFills);
      if (SDL_UpdateTexture(m.frame, nullptr, m.picture.pixels.data(), m.picture.width * 4) != 0)
        return Status::Fail(std::string("SDL_UpdateTexture: ") + SDL_GetError());
    } else {
      RasterizeRegions(list, store, m.picture, m.pictureFills, damage.rects);
      for (const ClipRect& c : damage.rects) {  // only the damaged rectangles travel
        const SDL_Rect rect{c.x, c.y, c.w, c.h};
        // First byte of the rectangle in the picture: at x 10, y 2 in a picture 100 wide that is
        // (2 * 100 + 10) * 4 = 840. Nothing is clipped here, so the rectangle must lie inside the
        // picture.
        const std::uint8_t* first = m.picture.pixels.data() + (static_cast<std::size_t>(c.y) * m.picture.width + c.x) * 4;
        if (SDL_UpdateTexture(m.frame, &rect, first, m.picture.width * 4) != 0)
          return Status::Fail(std::string("SDL_UpdateTexture: ") + SDL_GetError());
      }
    }
    m.frameValid = true;
    return Status::Ok();
  }
  SDL_Renderer* r = m.renderer;
  // Runs before drawing, so textures gone from the store are freed before new ones are uploaded.
  m.Forget(store);
  if (SDL_SetRenderTarget(r, m.frame) != 0) return Status::Fail(std::string("SDL_SetRenderTarget: ") + SDL_GetError());
  Status s = Status::Ok();
  if (whole) {
    s = m.DrawRegion(list, store, ClipRect{0, 0, list.width, list.height}, true);
  } else {
    // Worked out once per command and then used for each damaged region.
    m.commandBounds.resize(list.commands.size());
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
      const DrawCommand& cmd = list.commands[i];
      const bool inRange = static_cast<std::size_t>(cmd.firstIndex) + cmd.indexCount <= list.indices.size();
      // Commands with bad or too few indices get the list's full rectangle as a filler; DrawRegion
      // fails or skips them before reading it.
      m.commandBounds[i] = inRange && cmd.indexCount >= 3 ? PieceBounds(list, cmd.firstIndex, cmd.indexCount, cmd.clip)
                                                          : ClipRect{0, 0, list.width, list.height};
    }
    for (const ClipRect& region : damage.rects) {
      s = m.DrawRegion(list, store, region, false);
      // Leaves the loop rather than the function, so the render target is still reset below.
      if (!s.ok()) break;
    }
    // Fills of commands outside the damage stay on the screen: keep their textures.
    for (const DrawCommand& cmd : list.commands)
      if (cmd.fill >= 0 && static_cast<std::size_t>(cmd.fill) < list.fills.size()) m.composed.Keep(list.fills[cmd.fill], store);
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderTarget(r, nullptr);
  // Must follow the Keep calls: the cache lets go of fills that were neither drawn nor kept in
  // this frame.
  m.composed.EndFrame();
  if (s.ok()) m.frameValid = true;
  return s;
}

Result<PixelImage> SdlPresenter::ReadBack() {
  Impl& m = *impl_;
  const bool picture = m.drawing != SdlFrameDrawing::Renderer;
  if ((!picture && m.frame == nullptr) || !m.frameValid) return Result<PixelImage>::Fail("read back: nothing drawn");
  if (picture) return m.picture;
  PixelImage img(m.frameW, m.frameH);
  // SDL reads pixels from the current target, so the frame is bound for the read and released
  // before the result is checked.
  if (SDL_SetRenderTarget(m.renderer, m.frame) != 0)
    return Result<PixelImage>::Fail(std::string("SDL_SetRenderTarget: ") + SDL_GetError());
  const int rc = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), m.frameW * 4);
  SDL_SetRenderTarget(m.renderer, nullptr);
  if (rc != 0) return Result<PixelImage>::Fail(std::string("SDL_RenderReadPixels: ") + SDL_GetError());
  return img;
}

namespace {

// Copies the part of `picture` inside `rect` (clipped to both) onto `surface`; false when nothing is left.
bool CopyToSurface(const PixelImage& picture, SDL_Surface* surface, SDL_Rect& rect) {
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min({rect.x + rect.w, picture.width, surface->w});
  const int y1 = std::min({rect.y + rect.h, picture.height, surface->h});
  // `rect` is rewritten to the part that remains: x -5 and width 20 become x 0 and width 15. When
  // nothing remains it is left as it was.
  if (x1 <= x0 || y1 <= y0) return false;
  rect = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  const std::uint8_t* from = picture.pixels.data() + (static_cast<std::size_t>(y0) * picture.width + x0) * 4;
  // Surface rows may be padded and pixels need not be four bytes, so the surface's own pitch and
  // pixel size are used.
  auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y0) * surface->pitch +
             static_cast<std::size_t>(x0) * surface->format->BytesPerPixel;
  return SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGBA32, from, picture.width * 4, surface->format->format,
                           to, surface->pitch) == 0;
}

}  // namespace

void SdlPresenter::Show() {
  Impl& m = *impl_;
  if (m.drawing == SdlFrameDrawing::WindowSurface) {
    SDL_Surface* s = m.window != nullptr ? SDL_GetWindowSurface(m.window) : nullptr;
    // Returning here keeps `unshown` and `showWhole`, so a later Show still copies what is due.
    if (s == nullptr || !m.frameValid) return;
    // A new surface (or one of another size) holds nothing of the frame: all of it goes.
    const bool whole = m.showWhole || s != m.shownSurface || s->w != m.shownW || s->h != m.shownH;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    std::vector<SDL_Rect> rects;
    if (whole) {
      // A picture of another size may not cover the surface, so the rest is made black first.
      if (s->w != m.picture.width || s->h != m.picture.height) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
      SDL_Rect all{0, 0, m.picture.width, m.picture.height};
      CopyToSurface(m.picture, s, all);
    } else {
      for (const ClipRect& c : m.unshown) {
        SDL_Rect r{c.x, c.y, c.w, c.h};
        if (CopyToSurface(m.picture, s, r)) rects.push_back(r);
      }
    }
    // The surface is unlocked before SDL is asked to bring it to the window.
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole)
      SDL_UpdateWindowSurface(m.window);
    else if (!rects.empty())
      SDL_UpdateWindowSurfaceRects(m.window, rects.data(), static_cast<int>(rects.size()));
    m.unshown.clear();
    m.showWhole = false;
    // Remembered so that the next Show notices a replaced or resized surface, which needs the
    // whole picture again.
    m.shownSurface = s;
    m.shownW = s->w;
    m.shownH = s->h;
    return;
  }
  SDL_Renderer* r = m.renderer;
  SDL_RenderSetClipRect(r, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  if (m.frame == nullptr || w != m.frameW || h != m.frameH) {  // the frame leaves part of the window bare
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  if (m.frame != nullptr) {
    // Drawn at its own size from the top-left corner; a window of another size does not stretch
    // it.
    const SDL_Rect dst{0, 0, m.frameW, m.frameH};
    SDL_RenderCopy(r, m.frame, nullptr, &dst);
  }
  SDL_RenderPresent(r);
}

// A lost device takes the textures with it, so all are dropped. Otherwise the uploaded textures
// stay, and only the frame has to be drawn and shown whole again.
void SdlPresenter::Lost(bool device) {
  if (device) {
    impl_->DropAll();
  } else {
    impl_->frameValid = false;
    impl_->showWhole = true;
    if (impl_->drawing == SdlFrameDrawing::Renderer) {  // a target's texture is recreated with the frame
      if (impl_->frame != nullptr) SDL_DestroyTexture(impl_->frame);
      impl_->frame = nullptr;
    }
  }
}

bool SdlPresenter::NeedsWhole() const {
  // `frame` stays null in this mode, so testing it as below would ask for a whole draw each time.
  if (impl_->drawing == SdlFrameDrawing::WindowSurface) return !impl_->frameValid;
  return impl_->frame == nullptr || !impl_->frameValid;
}

// Composed fills and the frame are not counted. The modes that rasterize upload nothing here, so
// they report 0.
int SdlPresenter::UploadedTextureCount() const { return static_cast<int>(impl_->textures.size()); }

SdlFrameDrawing SdlPresenter::drawing() const { return impl_->drawing; }

}  // namespace pel
