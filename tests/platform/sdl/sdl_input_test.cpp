// SDL events become engine input events: the translation table (mouse, keys, window and app state), and on a
// real offscreen window the fingers (numbered pointers), the wheel and typed text with SDL's text input
// switched on and off.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "../../support/sdl_frame_check.h"
#include "platform/sdl/sdl_window.h"

namespace pel {
namespace {

// Checks how SDL events turn into engine input, at two levels. This first test hands built events
// straight to the translator; the others push events through SDL's queue and look at what an
// offscreen window collects. The window tests also cover state kept from one event to the next:
// which finger holds which number, whether text input is on, and whether the window is minimised.
// Positions come out in pixels with y growing upwards, so SDL's downward y is flipped on the way.
TEST(SdlEvents, TranslationTable) {
  const int w = 200, h = 100;
  SdlEventTranslator t;
  SDL_Event e{};
  InputEvent out;
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  ASSERT_TRUE(t.Translate(&e, w, h, out));
  EXPECT_EQ(out.type, InputEventType::PointerDown);
  EXPECT_EQ(out.pointerId, 0);
  EXPECT_FALSE(out.touch);
  // The half pixel aims at the pixel's centre: x is 10 + 0.5 and y is 100 - 20 - 0.5 = 79.5.
  EXPECT_EQ(out.position, (Vec2{10.5f, 79.5f}));  // origin bottom-left
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(t.Translate(&e, w, h, out));
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch: the finger itself counts
  EXPECT_FALSE(t.Translate(&e, w, h, out));
  // SDL_Event is a union, so a full reset is needed between cases; otherwise the touch-mouse id
  // set above would remain in the release tested next.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.y = 99;
  ASSERT_TRUE(t.Translate(&e, w, h, out));
  EXPECT_EQ(out.type, InputEventType::PointerUp);
  // Row 99 is the last of 100, so its centre lies at 100 - 99 - 0.5 = 0.5 above the bottom.
  EXPECT_FLOAT_EQ(out.position.y, 0.5f);
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 3;
  e.motion.y = 4;
  ASSERT_TRUE(t.Translate(&e, w, h, out));
  EXPECT_EQ(out.type, InputEventType::PointerMove);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  ASSERT_TRUE(t.Translate(&e, w, h, out));
  EXPECT_EQ(out.type, InputEventType::Quit);

  // Keys: Escape is the back key (once per press); editing keys for the focused field; letters only as
  // commands (typed letters arrive as text).
  struct KeyCase {
    SDL_Keycode sym;
    Uint16 mod;
    // Nonzero marks the repeats SDL sends while a key is held. Escape drops them, so one press
    // goes back once, while Backspace keeps them and goes on deleting.
    Uint8 repeat;
    // When false, Translate must refuse the event and the columns after this one are not compared.
    bool translated;
    InputEventType type;
    KeyCode key;
    // ctrl is also expected for the GUI modifier, as the V row shows, so shortcuts work with
    // either key.
    bool shift, ctrl;
  };
  // Ctrl alone does not let a letter through: Q with Ctrl is refused, while A and V are accepted.
  // Return and keypad Enter give the same key.
  const KeyCase keys[] = {
      {SDLK_ESCAPE, 0, 0, true, InputEventType::BackKey, KeyCode::Unknown, false, false},
      {SDLK_ESCAPE, 0, 1, false, InputEventType::BackKey, KeyCode::Unknown, false, false},
      {SDLK_AC_BACK, 0, 0, true, InputEventType::BackKey, KeyCode::Unknown, false, false},
      {SDLK_a, 0, 0, false, InputEventType::KeyDown, KeyCode::Unknown, false, false},
      {SDLK_a, KMOD_LCTRL, 0, true, InputEventType::KeyDown, KeyCode::A, false, true},
      {SDLK_v, KMOD_RGUI, 0, true, InputEventType::KeyDown, KeyCode::V, false, true},
      {SDLK_q, KMOD_LCTRL, 0, false, InputEventType::KeyDown, KeyCode::Unknown, false, false},
      {SDLK_BACKSPACE, 0, 1, true, InputEventType::KeyDown, KeyCode::Backspace, false, false},  // held: repeats
      {SDLK_DELETE, 0, 0, true, InputEventType::KeyDown, KeyCode::Delete, false, false},
      {SDLK_LEFT, KMOD_LSHIFT, 0, true, InputEventType::KeyDown, KeyCode::Left, true, false},
      {SDLK_END, KMOD_RSHIFT | KMOD_LCTRL, 0, true, InputEventType::KeyDown, KeyCode::End, true, true},
      {SDLK_KP_ENTER, 0, 0, true, InputEventType::KeyDown, KeyCode::Return, false, false},
      {SDLK_RETURN, 0, 0, true, InputEventType::KeyDown, KeyCode::Return, false, false},
  };
  for (const KeyCase& c : keys) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.sym;
    e.key.keysym.mod = c.mod;
    e.key.repeat = c.repeat;
    // Cleared for each row, so that a key or modifier left by the row before cannot satisfy the
    // checks.
    out = InputEvent{};
    ASSERT_EQ(t.Translate(&e, w, h, out), c.translated);
    if (!c.translated) continue;
    EXPECT_EQ(out.type, c.type);
    EXPECT_EQ(out.key, c.key);
    EXPECT_EQ(out.shift, c.shift);
    EXPECT_EQ(out.ctrl, c.ctrl);
  }

  struct WindowCase {
    Uint8 sdl;
    InputEventType want;
  };
  // The size change has to stay last, because the width and height checks after the loop read what
  // the final row left in out.
  const WindowCase cases[] = {{SDL_WINDOWEVENT_FOCUS_GAINED, InputEventType::FocusGained},
                              {SDL_WINDOWEVENT_FOCUS_LOST, InputEventType::FocusLost},
                              {SDL_WINDOWEVENT_MINIMIZED, InputEventType::Pause},
                              {SDL_WINDOWEVENT_RESTORED, InputEventType::Resume},
                              {SDL_WINDOWEVENT_SIZE_CHANGED, InputEventType::Resize}};
  for (const WindowCase& c : cases) {
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = c.sdl;
    // The same sizes are set for every row, though only the resize result has them checked.
    e.window.data1 = 960;
    e.window.data2 = 540;
    ASSERT_TRUE(t.Translate(&e, w, h, out)) << int(c.sdl);
    EXPECT_EQ(out.type, c.want);
  }
  EXPECT_EQ(out.width, 960);
  EXPECT_EQ(out.height, 540);
}

// Builds a touch event the way SDL reports one: x and y are fractions of the window from 0 to 1,
// with y growing downwards. The finger id is an arbitrary number, not the pointer number the
// engine sees.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Pushes `events` into SDL's queue and collects what the window makes of them.
std::vector<InputEvent> Through(SdlWindow& win, std::vector<SDL_Event> events) {
  std::vector<InputEvent> ignored;
  win.CollectEvents(ignored, 0);  // whatever the window itself queued (shown, exposed)
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on error.
  for (SDL_Event& e : events) EXPECT_EQ(SDL_PushEvent(&e), 1);
  std::vector<InputEvent> out;
  win.CollectEvents(out, 0);
  // Keeps just pointer, scroll and text events, so that window events the driver adds meanwhile do
  // not upset the counts and indices the tests compare.
  std::erase_if(out, [](const InputEvent& e) {
    return e.type != InputEventType::PointerDown && e.type != InputEventType::PointerMove &&
           e.type != InputEventType::PointerUp && e.type != InputEventType::Scroll &&
           e.type != InputEventType::TextInput;
  });
  return out;
}

TEST(SdlInput, FingersArePointersNumberedFromOneTakingTheLowestFreeNumber) {
  auto win = OffscreenSdlWindow(200, 100);
  ASSERT_NE(win, nullptr);
  // Finger 900 takes number 1 and 77 takes 2. Lifting 900 frees 1, so 55 gets 1 rather than 3
  // while 77 still holds 2.
  const std::vector<InputEvent> got =
      Through(*win, {Finger(SDL_FINGERDOWN, 900, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, 77, 1.0f, 0.0f),
                     Finger(SDL_FINGERMOTION, 900, 0.5f, 0.75f), Finger(SDL_FINGERUP, 900, 0.5f, 0.75f),
                     Finger(SDL_FINGERMOTION, 31, 0.1f, 0.1f),  // never went down: dropped
                     Finger(SDL_FINGERDOWN, 55, 0.0f, 1.0f), Finger(SDL_FINGERUP, 77, 1.0f, 0.0f),
                     Finger(SDL_FINGERUP, 55, 0.0f, 1.0f)});
  struct Want {
    InputEventType type;
    int id;
    Vec2 position;
  };
  // Fractions are scaled to 200 x 100 and y is flipped: (0.5, 0.75) becomes (100, 25), and the top
  // right corner (1, 0) becomes (200, 100). Unlike the mouse, no half pixel is added.
  const Want want[] = {{InputEventType::PointerDown, 1, {50, 50}},  {InputEventType::PointerDown, 2, {200, 100}},
                       {InputEventType::PointerMove, 1, {100, 25}}, {InputEventType::PointerUp, 1, {100, 25}},
                       {InputEventType::PointerDown, 1, {0, 0}},    {InputEventType::PointerUp, 2, {200, 100}},
                       {InputEventType::PointerUp, 1, {0, 0}}};
  // Seven results for eight events, since the finger that never went down yields nothing. This
  // must be fatal, because the loop indexes want by the size of got.
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].type, want[i].type);
    EXPECT_EQ(got[i].pointerId, want[i].id);
    EXPECT_TRUE(got[i].touch);
    EXPECT_EQ(got[i].position, want[i].position);
  }
}

TEST(SdlInput, TheWheelCarriesItsDirectionAndTheMousePosition) {
  auto win = OffscreenSdlWindow(200, 100);
  ASSERT_NE(win, nullptr);
  SDL_Event up{};
  up.type = SDL_MOUSEWHEEL;
  // Only the precise field is set and the whole-step y stays 0, so the 1.5 expected below can come
  // from nowhere else.
  up.wheel.preciseY = 1.5f;
  up.wheel.mouseX = 20;
  up.wheel.mouseY = 30;
  SDL_Event flipped = up;
  flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  flipped.wheel.preciseX = 2.0f;
  const std::vector<InputEvent> got = Through(*win, {up, flipped});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, InputEventType::Scroll);
  EXPECT_EQ(got[0].delta, (Vec2{0, 1.5f}));
  // The mouse position follows the same rule as a click: 20 + 0.5 and 100 - 30 - 0.5 = 69.5.
  EXPECT_EQ(got[0].position, (Vec2{20.5f, 69.5f}));
  EXPECT_EQ(got[1].delta, (Vec2{-2.0f, -1.5f})) << "natural scrolling reads as the plain direction";
}

TEST(SdlInput, TextInputIsOffUntilAskedForAndTypedTextArrivesAsUtf8) {
  auto win = OffscreenSdlWindow(64, 64);
  ASSERT_NE(win, nullptr);
  EXPECT_FALSE(win->TextInputOn()) << "no field has focus yet";
  win->SetTextInput(true);
  EXPECT_TRUE(win->TextInputOn());
  // SDL's own switch is checked beside the window's flag, since a flag that changed alone would
  // bring no typed text.
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  // Five bytes and a terminator, which fit SDL's fixed text buffer. The accented letters take two
  // bytes each, so a conversion that cut or re-encoded them would show.
  std::strcpy(typed.text.text, "\xC3\xA9t\xC3\xA9");
  const std::vector<InputEvent> got = Through(*win, {typed});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, InputEventType::TextInput);
  EXPECT_EQ(got[0].text, "\xC3\xA9t\xC3\xA9");
  win->SetTextInput(false);
  EXPECT_FALSE(win->TextInputOn());
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST(SdlInput, MinimisingPausesOnceAndRestoringResumesOnlyFromMinimised) {
  auto win = OffscreenSdlWindow(64, 64);
  ASSERT_NE(win, nullptr);
  // Returns just the pauses and resumes, in order. Unlike Through, it does not collect beforehand:
  // a pause caused by Minimise would be lost in that first collection.
  auto lifecycle = [&](std::vector<SDL_Event> events) {
    for (SDL_Event& e : events) EXPECT_EQ(SDL_PushEvent(&e), 1);
    std::vector<InputEvent> out;
    win->CollectEvents(out, 0);
    std::vector<InputEventType> types;
    for (const InputEvent& e : out)
      if (e.type == InputEventType::Pause || e.type == InputEventType::Resume) types.push_back(e.type);
    return types;
  };
  auto windowEvent = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  EXPECT_TRUE(lifecycle({windowEvent(SDL_WINDOWEVENT_RESTORED)}).empty()) << "restored from maximised: no resume";
  win->Minimise();
  EXPECT_TRUE(win->Minimised());
  // The driver's own minimised event (when it sends one) is not a second pause.
  EXPECT_EQ(lifecycle({windowEvent(SDL_WINDOWEVENT_MINIMIZED)}), (std::vector<InputEventType>{InputEventType::Pause}));
  // A resume needs an earlier minimise. The same event gave nothing at the start of the test, when
  // the window had not been minimised.
  EXPECT_EQ(lifecycle({windowEvent(SDL_WINDOWEVENT_RESTORED)}), (std::vector<InputEventType>{InputEventType::Resume}));
  EXPECT_FALSE(win->Minimised());
  // Both events arrive in one collection, so the minimised state has to be updated per event and
  // not once per batch.
  EXPECT_EQ(lifecycle({windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED)}),
            (std::vector<InputEventType>{InputEventType::Pause}));
}

}  // namespace
}  // namespace pel
