// SDL window, renderer, event translation, clock and change-driven presenting (see sdl_window.h).
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "platform/sdl/sdl_presenter.h"

namespace pel {

// Everything the window holds between calls. Create fills it in, CollectEvents and the present
// calls share needsRedraw, and Minimise and CollectEvents share minimised and pending.
struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlPresenter> presenter;
  Uint64 start = 0;
  // Starts at 1 rather than 0 because Now divides by it; Create replaces it with the counter's
  // real rate.
  Uint64 frequency = 1;
  DamageTracker damage;
  PresentStats stats;
  // Forces the next present to redraw everything. It starts true because no frame exists yet, is
  // set by resizing, exposing, restoring and lost render targets, and is cleared only after a draw
  // succeeds.
  bool needsRedraw = true;
  // Remembers that a pause has been reported, so that Minimise and the driver's own event together
  // yield one Pause, and a restore yields Resume only after a minimise.
  bool minimised = false;
  SdlEventTranslator translator;
  std::vector<InputEvent> pending;  // events the window reports itself, handed out first
};

// Leaves the window, renderer and presenter null. Create adds them one by one, and the destructor
// accepts whatever was reached when a step fails.
SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}

namespace {

// Whether `renderer` is SDL's GL renderer on a GL that draws in software (its context is current after the
// renderer is made).
bool DrawsWithSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  // A prefix match, so that SDL's GL ES renderers, whose names also begin with "opengl", are
  // checked too.
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  // Looked up at run time through SDL, so this file needs no GL header and no direct link to a GL
  // library.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  const std::string_view n(name);
  return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("Software Rasterizer") != n.npos;
}

}  // namespace

// Tears down in reverse order of creation. This also runs when Create returns early, since the
// half-built window is already owned there, and so balances the SDL_InitSubSystem call.
SdlWindow::~SdlWindow() {
  // The presenter draws through the renderer but does not own it, so it must go while the renderer
  // is still alive.
  impl_->presenter.reset();
  if (impl_->renderer != nullptr) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Chooses one of three ways to draw. The window surface is used when asked for, or when allowed
// and the GL renderer turns out to be software; otherwise an accelerated renderer is used, and if
// none can be made, SDL's software renderer with the engine's rasterizer. Failures return SDL's
// error text.
Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const SdlWindowOptions& o) {
  using R = Result<std::unique_ptr<SdlWindow>>;
  // On failure no SdlWindow exists yet, so its destructor does not call the matching quit.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return R::Fail(std::string("SDL: ") + SDL_GetError());
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  Uint32 flags = SDL_WINDOW_RESIZABLE | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w->impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(1, o.width), std::max(1, o.height), flags);
  if (w->impl_->window == nullptr) return R::Fail(std::string("SDL window: ") + SDL_GetError());
  bool software = o.softwareFrames;
  bool surface = o.windowSurface;
  if (!surface) {
    // Target textures are requested because the Renderer way of drawing keeps its frame in one. A
    // null result is not an error yet: the software renderer is tried below.
    w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (w->impl_->renderer != nullptr && o.windowSurfaceOverSoftwareGl && DrawsWithSoftwareGl(w->impl_->renderer)) {
      // SDL does not let a window have both a renderer and a window surface, so the renderer goes
      // before the surface is requested. The null pointer also tells DrawableSize and RendererName
      // which way is in use.
      SDL_DestroyRenderer(w->impl_->renderer);
      w->impl_->renderer = nullptr;
      surface = true;
    }
  }
  if (surface) {
    // The window's surface in the video driver's own memory (X11: shared-memory images), not a texture that
    // SDL would draw through a renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Fetched here so that a driver without window surfaces fails in Create instead of at the
    // first frame.
    if (SDL_GetWindowSurface(w->impl_->window) == nullptr)
      return R::Fail(std::string("SDL window surface: ") + SDL_GetError());
  } else {
    if (w->impl_->renderer == nullptr) {
      // SDL's software renderer: the engine's own rasterizer draws the frames (exact, and only the damage).
      w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_SOFTWARE);
      software = true;
    }
    if (w->impl_->renderer == nullptr) return R::Fail(std::string("SDL renderer: ") + SDL_GetError());
  }
  w->impl_->presenter = std::make_unique<SdlPresenter>(
      w->impl_->renderer,
      surface ? SdlFrameDrawing::WindowSurface : software ? SdlFrameDrawing::Software : SdlFrameDrawing::Renderer,
      w->impl_->window);
  SDL_StopTextInput();  // SDL starts it with the video system; typed text is wanted only by a focused field
  w->impl_->frequency = SDL_GetPerformanceFrequency();
  w->impl_->start = SDL_GetPerformanceCounter();
  return R(std::move(w));
}

// Whole seconds and the remainder are converted separately, because ticks * 1000000 would overflow
// 64 bits after about five hours at a 1 GHz counter. With f = 10000000 and ticks = 25000000, this
// gives 2 * 1000000 + 5000000 * 1000000 / 10000000 = 2500000.
Micros SdlWindow::Now() const {
  Uint64 ticks = SDL_GetPerformanceCounter() - impl_->start;
  Uint64 f = impl_->frequency;
  return static_cast<Micros>((ticks / f) * 1000000 + (ticks % f) * 1000000 / f);
}

namespace {

// Editing and arrow keys are returned whatever modifiers are held; the five letters only with the
// command modifier. Unknown makes the caller drop the key press.
KeyCode EditKey(SDL_Keycode sym, bool command) {
  switch (sym) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    default: break;
  }
  if (!command) return KeyCode::Unknown;  // plain letters arrive as typed text
  switch (sym) {
    case SDLK_a: return KeyCode::A;
    case SDLK_c: return KeyCode::C;
    case SDLK_v: return KeyCode::V;
    case SDLK_x: return KeyCode::X;
    case SDLK_z: return KeyCode::Z;
    default: return KeyCode::Unknown;
  }
}

}  // namespace

// Turns one SDL event into at most one InputEvent and returns false, leaving `out` alone, when
// there is nothing to report. Its only state is the table of fingers held down, so every finger
// event must pass through the same translator in order.
bool SdlEventTranslator::Translate(const void* raw, int width, int height, InputEvent& out) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  // SDL counts y down from the top, the engine up from the bottom. The half moves the point to the
  // pixel's centre: at height 600, y = 0 becomes 599.5 and y = 599 becomes 0.5.
  auto point = [height](int x, int y) { return Vec2{x + 0.5f, static_cast<float>(height) - (y + 0.5f)}; };
  // Finger positions come as fractions of the window, so they are scaled and need no half pixel:
  // in an 800 by 600 window, (0.25, 0.25) becomes (200, 450).
  auto fingerPoint = [width, height](float x, float y) {
    return Vec2{x * static_cast<float>(width), static_cast<float>(height) * (1.0f - y)};
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes mouse events out of touches. Those are skipped here and for motion and
      // wheel, since the finger events already report the same touch.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      out = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(0, point(e.button.x, e.button.y))
                                          : InputEvent::PointerUp(0, point(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      out = InputEvent::PointerMove(0, point(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // With natural scrolling the system reports reversed amounts; the sign is turned back so
      // that both settings give the same direction.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      out = InputEvent::Wheel(Vec2{e.wheel.preciseX * flip, e.wheel.preciseY * flip},
                              point(e.wheel.mouseX, e.wheel.mouseY));
      return true;
    }
    case SDL_FINGERDOWN: {
      auto found = fingers_.find(e.tfinger.fingerId);
      int id = 0;
      if (found != fingers_.end()) {
        id = found->second;  // a down we already saw (its up was lost): the same pointer presses again
      } else {
        std::set<int> used;
        for (const auto& held : fingers_) used.insert(held.second);
        // Takes the lowest free id, starting at 1 because the mouse is pointer 0. With fingers 1
        // and 2 held and 1 lifted, the next finger gets 1 again.
        id = 1;
        while (used.count(id)) ++id;
        fingers_[e.tfinger.fingerId] = id;
      }
      out = InputEvent::Touch(InputEventType::PointerDown, id, fingerPoint(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto found = fingers_.find(e.tfinger.fingerId);
      if (found == fingers_.end()) return false;  // its down was never seen
      // Copied before the erase below, which invalidates `found`.
      const int id = found->second;
      const bool up = e.type == SDL_FINGERUP;
      if (up) fingers_.erase(found);
      out = InputEvent::Touch(up ? InputEventType::PointerUp : InputEventType::PointerMove, id,
                              fingerPoint(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_KEYDOWN: {
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        // Holding the key sends one BackKey only. Other keys let repeats through, so a held arrow
        // or Backspace keeps acting.
        if (e.key.repeat != 0) return false;
        out = InputEvent::Of(InputEventType::BackKey);
        return true;
      }
      // Either Ctrl or the GUI key (Command on macOS) counts, so shortcuts work on each platform's
      // usual modifier.
      const bool command = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
      const KeyCode key = EditKey(e.key.keysym.sym, command);
      if (key == KeyCode::Unknown) return false;
      out = InputEvent::Key(key, (e.key.keysym.mod & KMOD_SHIFT) != 0, command);
      return true;
    }
    case SDL_TEXTINPUT:
      if (e.text.text[0] == 0) return false;
      out = InputEvent::Typed(e.text.text);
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

// Appends to `out` without clearing it. It waits at most once, for the first event, and then
// drains everything already queued without waiting.
void SdlWindow::CollectEvents(std::vector<InputEvent>& out, Micros timeout) {
  SDL_Event e;
  bool have = false;
  if (!impl_->pending.empty()) {  // reported by the window itself (Minimise): no need to wait
    out.insert(out.end(), impl_->pending.begin(), impl_->pending.end());
    impl_->pending.clear();
    timeout = 0;
  }
  if (timeout > 0) {
    // Rounds up to whole milliseconds, so 1 microsecond waits 1 ms rather than becoming a busy
    // poll, and 1500 waits 2 ms. The cap of 1000000 ms keeps the value within an int.
    int ms = static_cast<int>(std::min<Micros>((timeout + 999) / 1000, 1000000));
    have = SDL_WaitEventTimeout(&e, ms) == 1;
  } else {
    have = SDL_PollEvent(&e) == 1;
  }
  while (have) {
    // Controls only whether the caller hears of the event; the redraw flags below are set either
    // way.
    bool report = true;
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      // A device reset loses all textures, a target reset only the render targets; the flag tells
      // the presenter which.
      impl_->presenter->Lost(e.type == SDL_RENDER_DEVICE_RESET);
      impl_->needsRedraw = true;
    }
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        impl_->needsRedraw = true;
      // Minimising pauses once (also when Minimise already reported it); restoring resumes only from
      // minimised (not from maximised).
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        report = !impl_->minimised;
        impl_->minimised = true;
      }
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
        report = impl_->minimised;
        impl_->minimised = false;
      }
    }
    InputEvent ev;
    // The size is read anew for each event, because pointer positions are flipped against the
    // current height and a resize may sit in the same batch.
    if (report && impl_->translator.Translate(&e, Width(), Height(), ev)) out.push_back(std::move(ev));
    have = SDL_PollEvent(&e) == 1;
  }
}

namespace {

// Draws the damage of `list` into the kept frame; false when nothing changed.
Result<bool> DrawDamage(SdlPresenter& presenter, DamageTracker& tracker, PresentStats& stats, bool& needsRedraw,
                        const DrawList& list, const TextureStore& textures) {
  // Must come before Update, so that the damage, and the statistics counted from it, agree with
  // the full redraw the presenter is going to make.
  if (needsRedraw || presenter.NeedsWhole()) tracker.Invalidate();
  const Damage damage = tracker.Update(list, textures);
  if (damage.None()) return false;
  Status s = presenter.Draw(list, textures, damage);
  if (!s.ok()) {
    // Update has already taken this list as the one on display, so without this the next damage
    // would be measured against a frame that was never finished.
    tracker.Invalidate();  // the kept frame is in an unknown state
    return Result<bool>::Fail(s.error());
  }
  // Cleared only here, so a failed draw leaves the request standing.
  needsRedraw = false;
  const std::int64_t pixels = damage.Pixels(list.width, list.height);
  ++stats.frames;
  if (damage.whole) ++stats.wholeFrames;
  stats.damagedPixels += pixels;
  stats.lastDamagedPixels = pixels;
  return true;
}

}  // namespace

// Returns whether a new frame was shown. An unchanged list costs only the comparison, with no
// drawing and no Show.
Result<bool> SdlWindow::Present(const DrawList& list, const TextureStore& textures) {
  auto drawn = DrawDamage(*impl_->presenter, impl_->damage, impl_->stats, impl_->needsRedraw, list, textures);
  if (drawn.ok() && *drawn) impl_->presenter->Show();
  return drawn;
}

Result<PixelImage> SdlWindow::PresentAndRead(const DrawList& list, const TextureStore& textures) {
  auto drawn = DrawDamage(*impl_->presenter, impl_->damage, impl_->stats, impl_->needsRedraw, list, textures);
  if (!drawn.ok()) return Result<PixelImage>::Fail(drawn.error());
  // Read before Show, from the kept frame rather than the window. This works when nothing changed
  // too, since the kept frame still holds the last drawing.
  auto img = impl_->presenter->ReadBack();
  if (*drawn) impl_->presenter->Show();
  return img;
}

const PresentStats& SdlWindow::Stats() const { return impl_->stats; }

// True for the window surface as well, since the software rasterizer makes the picture there too.
bool SdlWindow::SoftwareFrames() const { return impl_->presenter->drawing() != SdlFrameDrawing::Renderer; }

bool SdlWindow::ShowsOnWindowSurface() const { return impl_->presenter->drawing() == SdlFrameDrawing::WindowSurface; }

namespace {

// The size in pixels, not in window units. With no renderer the window itself is asked. Callers
// start from 0, so a query that fails without writing yields 0.
void DrawableSize(SDL_Window* window, SDL_Renderer* renderer, int& w, int& h) {
  if (renderer != nullptr)
    SDL_GetRendererOutputSize(renderer, &w, &h);
  else
    SDL_GetWindowSizeInPixels(window, &w, &h);
}

}  // namespace

int SdlWindow::Width() const {
  int w = 0, h = 0;
  DrawableSize(impl_->window, impl_->renderer, w, h);
  return w;
}

int SdlWindow::Height() const {
  int w = 0, h = 0;
  DrawableSize(impl_->window, impl_->renderer, w, h);
  return h;
}

// Sizes below 1 are raised to 1. The redraw is requested at once, without waiting for the size
// event to come through CollectEvents.
void SdlWindow::Resize(int width, int height) {
  SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
  impl_->needsRedraw = true;
}

// The Pause is queued, not delivered here: the next CollectEvents hands it out first and then does
// not wait.
void SdlWindow::Minimise() {
  SDL_MinimizeWindow(impl_->window);
  // Some video drivers (offscreen, some window managers) send no minimised event: the pause is reported
  // here, once, and the driver's own event, if it comes, is not reported again.
  if (!impl_->minimised) impl_->pending.push_back(InputEvent::Of(InputEventType::Pause));
  impl_->minimised = true;
}

bool SdlWindow::Minimised() const { return impl_->minimised; }

bool SdlWindow::SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

// SDL returns a buffer that the caller must release with SDL_free, so the text is copied out
// first. No value means SDL gave no buffer, which differs from an empty string.
std::optional<std::string> SdlWindow::ClipboardText() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::nullopt;
  std::string out = text;
  SDL_free(text);
  return out;
}

void SdlWindow::SetTextInput(bool on) {
  // Skips repeated requests, so a caller may state the wanted state as often as it likes without
  // restarting input or an on-screen keyboard.
  if (on == TextInputOn()) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool SdlWindow::TextInputOn() const { return SDL_IsTextInputActive() == SDL_TRUE; }

std::string SdlWindow::DriverName() const {
  const char* d = SDL_GetCurrentVideoDriver();
  // The driver name is null while no video driver is running, and a std::string must not be built
  // from null.
  return d != nullptr ? d : "";
}

// The fixed text stands for the way of drawing that has no renderer; an empty string means SDL
// could not name the one in use.
std::string SdlWindow::RendererName() const {
  if (impl_->renderer == nullptr) return "window surface";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || info.name == nullptr) return "";
  return info.name;
}

}  // namespace pel
