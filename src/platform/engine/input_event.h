// The events the front end hands to Engine::Step: pointer, back key, text, app lifecycle and window
// size. Plain data; routing them to widgets is the UI layer's job, not this file's.
#pragma once
#include <string>

#include "platform/engine/vec.h"

namespace pel {

enum class InputEventType {
  PointerDown,
  PointerMove,
  PointerUp,
  Scroll,      // wheel or two-finger scroll; `delta`
  BackKey,     // Escape on desktop, Back on phones
  TextInput,   // typed characters (UTF-8) for the focused input field; `text`
  Pause,       // the application went to the background
  Resume,      // the application came back
  FocusGained,
  FocusLost,
  Resize,      // the window or screen changed size; `width`, `height`
  Quit,        // the user or the system asked the program to end
};

struct InputEvent {
  InputEventType type = InputEventType::PointerMove;
  int pointerId = 0;       // pointer events: 0 for the mouse / first finger
  Vec2 position;           // pointer events: screen pixels, origin bottom-left
  Vec2 delta;              // Scroll
  int width = 0;           // Resize
  int height = 0;          // Resize
  std::string text;        // TextInput

  static InputEvent Pointer(InputEventType type, int id, Vec2 p) {
    InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = p;
    return e;
  }
  static InputEvent PointerDown(int id, Vec2 p) { return Pointer(InputEventType::PointerDown, id, p); }
  static InputEvent PointerMove(int id, Vec2 p) { return Pointer(InputEventType::PointerMove, id, p); }
  static InputEvent PointerUp(int id, Vec2 p) { return Pointer(InputEventType::PointerUp, id, p); }
  static InputEvent Of(InputEventType type) {
    InputEvent e;
    e.type = type;
    return e;
  }
  static InputEvent Resized(int w, int h) {
    InputEvent e = Of(InputEventType::Resize);
    e.width = w;
    e.height = h;
    return e;
  }
};

}  // namespace pel
