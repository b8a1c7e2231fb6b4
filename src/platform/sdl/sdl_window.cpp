// SDL window, renderer, event translation, clock and change-driven presenting (see sdl_window.h).
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/sdl_presenter.h"

namespace pel {

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlPresenter> presenter;
  Uint64 start = 0;
  Uint64 frequency = 1;
  DrawList lastList;
  std::uint64_t lastGeneration = 0;
  bool shownOnce = false;
  bool needsRedraw = true;
  bool minimised = false;
};

SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}

SdlWindow::~SdlWindow() {
  impl_->presenter.reset();
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const SdlWindowOptions& o) {
  using R = Result<std::unique_ptr<SdlWindow>>;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return R::Fail(std::string("SDL: ") + SDL_GetError());
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  Uint32 flags = SDL_WINDOW_RESIZABLE | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w->impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(1, o.width), std::max(1, o.height), flags);
  if (w->impl_->window == nullptr) return R::Fail(std::string("SDL window: ") + SDL_GetError());
  w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_ACCELERATED);
  if (w->impl_->renderer == nullptr) w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (w->impl_->renderer == nullptr) return R::Fail(std::string("SDL renderer: ") + SDL_GetError());
  w->impl_->presenter = std::make_unique<SdlPresenter>(w->impl_->renderer);
  w->impl_->frequency = SDL_GetPerformanceFrequency();
  w->impl_->start = SDL_GetPerformanceCounter();
  return R(std::move(w));
}

Micros SdlWindow::Now() const {
  Uint64 ticks = SDL_GetPerformanceCounter() - impl_->start;
  Uint64 f = impl_->frequency;
  return static_cast<Micros>((ticks / f) * 1000000 + (ticks % f) * 1000000 / f);
}

bool TranslateSdlEvent(const void* raw, int height, InputEvent& out) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  auto point = [height](int x, int y) { return Vec2{x + 0.5f, static_cast<float>(height) - (y + 0.5f)}; };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      out = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(0, point(e.button.x, e.button.y))
                                          : InputEvent::PointerUp(0, point(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      out = InputEvent::PointerMove(0, point(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEWHEEL:
      out = InputEvent::Of(InputEventType::Scroll);
      out.delta = Vec2{e.wheel.preciseX, e.wheel.preciseY};
      return true;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        if (e.key.repeat != 0) return false;
        out = InputEvent::Of(InputEventType::BackKey);
        return true;
      }
      return false;
    case SDL_TEXTINPUT:
      out = InputEvent::Of(InputEventType::TextInput);
      out.text = e.text.text;
      return true;
    case SDL_QUIT:
      out = InputEvent::Of(InputEventType::Quit);
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      out = InputEvent::Of(InputEventType::Pause);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      out = InputEvent::Of(InputEventType::Resume);
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out = InputEvent::Resized(e.window.data1, e.window.data2);
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out = InputEvent::Of(InputEventType::FocusGained);
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out = InputEvent::Of(InputEventType::FocusLost);
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
          out = InputEvent::Of(InputEventType::Pause);
          return true;
        case SDL_WINDOWEVENT_RESTORED:
          out = InputEvent::Of(InputEventType::Resume);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void SdlWindow::CollectEvents(std::vector<InputEvent>& out, Micros timeout) {
  SDL_Event e;
  bool have = false;
  if (timeout > 0) {
    int ms = static_cast<int>(std::min<Micros>((timeout + 999) / 1000, 1000000));
    have = SDL_WaitEventTimeout(&e, ms) == 1;
  } else {
    have = SDL_PollEvent(&e) == 1;
  }
  while (have) {
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        impl_->needsRedraw = true;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) impl_->minimised = true;
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) impl_->minimised = false;
    }
    InputEvent ev;
    if (TranslateSdlEvent(&e, Height(), ev)) out.push_back(std::move(ev));
    have = SDL_PollEvent(&e) == 1;
  }
}

Result<bool> SdlWindow::Present(const DrawList& list, const TextureStore& textures) {
  if (!impl_->needsRedraw && impl_->shownOnce && impl_->lastGeneration == textures.Generation() &&
      impl_->lastList == list)
    return false;
  Status s = impl_->presenter->Draw(list, textures);
  if (!s.ok()) return Result<bool>::Fail(s.error());
  impl_->presenter->Show();
  impl_->lastList = list;
  impl_->lastGeneration = textures.Generation();
  impl_->shownOnce = true;
  impl_->needsRedraw = false;
  return true;
}

Result<PixelImage> SdlWindow::PresentAndRead(const DrawList& list, const TextureStore& textures) {
  Status s = impl_->presenter->Draw(list, textures);
  if (!s.ok()) return Result<PixelImage>::Fail(s.error());
  auto img = impl_->presenter->ReadBack(Width(), Height());
  impl_->presenter->Show();
  impl_->lastList = list;
  impl_->lastGeneration = textures.Generation();
  impl_->shownOnce = true;
  impl_->needsRedraw = false;
  return img;
}

int SdlWindow::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return w;
}

int SdlWindow::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return h;
}

void SdlWindow::Resize(int width, int height) {
  SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
  impl_->needsRedraw = true;
}

void SdlWindow::Minimise() {
  SDL_MinimizeWindow(impl_->window);
  impl_->minimised = true;
}

bool SdlWindow::Minimised() const { return impl_->minimised; }

std::string SdlWindow::DriverName() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d != nullptr ? d : "";
}

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || info.name == nullptr) return "";
  return info.name;
}

}  // namespace pel
