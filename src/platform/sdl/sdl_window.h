// The desktop front end's window: creates an SDL window and renderer (SDL's default video driver, or the one
// SDL_VIDEODRIVER names, e.g. "offscreen"), turns SDL events into the engine's InputEvents (mouse, fingers,
// wheel, keys, typed text, window and app state), switches SDL's text input on and off as the game asks, reads
// the real clock, presents draw lists only when they changed and otherwise sleeps until an event or a due time.
// Not responsible for stepping the engine (the program's loop does that) or for audio.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/base/time.h"
#include "platform/engine/input_event.h"
#include "platform/render/draw_list.h"
#include "platform/render/image.h"
#include "platform/render/texture_store.h"

namespace pel {

struct SdlWindowOptions {
  std::string title = "pelmora";
  int width = 540;
  int height = 960;
  bool hidden = false;  // create the window without showing it (tests)
  // Draw frames with the software rasterizer and upload their damaged rectangles, instead of the SDL
  // renderer's geometry; also taken when SDL offers only its own software renderer.
  bool softwareFrames = false;
  // Show the software rasterizer's frames on the window's own surface, only the damaged rectangles copied
  // and shown, with no renderer at all.
  bool windowSurface = false;
  // The same when the renderer SDL offers is GL drawing in software (Mesa's llvmpipe or softpipe, as on a
  // machine without a working GPU driver): there every frame shown costs a whole frame drawn and swapped,
  // while the window's surface costs the copy of what changed.
  bool windowSurfaceOverSoftwareGl = false;
};

// What presenting has cost so far (the --stats figures).
struct PresentStats {
  std::int64_t frames = 0;          // frames presented (a frame without damage is not)
  std::int64_t wholeFrames = 0;     // of those, drawn whole
  std::int64_t damagedPixels = 0;   // pixels redrawn, over all presented frames
  std::int64_t lastDamagedPixels = 0;
};

class SdlWindow {
 public:
  static Result<std::unique_ptr<SdlWindow>> Create(const SdlWindowOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Microseconds since the window was created (monotonic).
  Micros Now() const;
  // Appends the pending events, translated; waits up to `timeout` (0 = do not wait) for the first one.
  void CollectEvents(std::vector<InputEvent>& out, Micros timeout);
  // Redraws the rectangles where `list` differs from the last shown frame (platform/render/damage.h) into
  // the kept frame and shows it; a list that changes no pixel shows nothing. An expose, a resize, a lost
  // render target or a change of the list's size or clear colour redraws the whole frame. Returns true
  // when a frame was shown.
  Result<bool> Present(const DrawList& list, const TextureStore& textures);
  // The same, then reads the kept frame back (for screenshots).
  Result<PixelImage> PresentAndRead(const DrawList& list, const TextureStore& textures);
  const PresentStats& Stats() const;
  // True when frames are drawn by the software rasterizer (SdlWindowOptions::softwareFrames, or shown on
  // the window's surface).
  bool SoftwareFrames() const;
  // True when frames are shown on the window's own surface (SdlWindowOptions::windowSurface).
  bool ShowsOnWindowSurface() const;
  // Size of the drawable area in pixels.
  int Width() const;
  int Height() const;
  void Resize(int width, int height);
  // Minimises the window; the next CollectEvents reports one Pause, whether or not the video driver sends
  // its own minimised event. Restoring (by the user) reports one Resume.
  void Minimise();
  bool Minimised() const;
  // SDL's text input (TextInput events, the on-screen keyboard or IME): off until an input field asks.
  void SetTextInput(bool on);
  bool TextInputOn() const;
  // The system clipboard through SDL (needs the video subsystem, so a created window): false or none
  // when SDL refuses.
  static bool SetClipboardText(const std::string& text);
  static std::optional<std::string> ClipboardText();
  std::string DriverName() const;
  std::string RendererName() const;

 private:
  SdlWindow();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Turns SDL_Events into InputEvents for a window of `width` × `height` pixels. Mouse positions are pixel
// centres, finger positions SDL's fractions of the window scaled to pixels, both with the origin at the
// bottom-left corner. Fingers are numbered from 1, each taking the lowest number free while it is down (the
// mouse is 0); the mouse events SDL makes up from touches are dropped. Stateful (the fingers held).
class SdlEventTranslator {
 public:
  // `sdlEvent` is an SDL_Event*. Returns false for events the engine ignores.
  bool Translate(const void* sdlEvent, int width, int height, InputEvent& out);
  std::size_t fingersDown() const { return fingers_.size(); }

 private:
  std::map<std::int64_t, int> fingers_;  // SDL finger id -> pointer id
};

}  // namespace pel
