// The events the front end hands to Engine::Step: pointer (mouse and fingers), wheel, back key, typed
// text and editing keys, app lifecycle and window size. Plain data; routing them to widgets is the UI
// layer's job, not this file's.
#pragma once
#include <string>

#include "platform/engine/vec.h"

namespace pel {

enum class InputEventType {
  PointerDown,
  PointerMove,
  PointerUp,
  Scroll,      // wheel or two-finger scroll; `delta` (+y away from the user), `position` = the mouse
  BackKey,     // Escape on desktop, Back on phones
  TextInput,   // typed characters (UTF-8) for the focused input field; `text`
  KeyDown,     // an editing key for the focused input field; `key`, `shift`, `ctrl` (held keys repeat)
  Pause,       // the application went to the background
  Resume,      // the application came back
  FocusGained,
  FocusLost,
  Resize,      // the window or screen changed size; `width`, `height`
  Quit,        // the user or the system asked the program to end
};

// The keys an input field edits with. Letters come only with the command modifier held (select all,
// copy, cut, paste, undo); typed characters arrive as TextInput.
enum class KeyCode { Unknown, Backspace, Delete, Left, Right, Up, Down, Home, End, Return, Tab, A, C, V, X, Z };

struct InputEvent {
  InputEventType type = InputEventType::PointerMove;
  // Pointer events: the mouse is pointer 0; fingers are numbered from 1 (the lowest number free when
  // the finger goes down), so a finger never shares the mouse's number.
  int pointerId = 0;
  bool touch = false;      // pointer events: from a finger on a touch screen
  Vec2 position;           // pointer events and Scroll: screen pixels, origin bottom-left
  Vec2 delta;              // Scroll
  int width = 0;           // Resize
  int height = 0;          // Resize
  std::string text;        // TextInput
  KeyCode key = KeyCode::Unknown;  // KeyDown
  bool shift = false;      // KeyDown
  bool ctrl = false;       // KeyDown: Ctrl (Cmd on macOS)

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
  // A finger's pointer event (the mouse's are the three above with id 0).
  static InputEvent Touch(InputEventType type, int id, Vec2 p) {
    InputEvent e = Pointer(type, id, p);
    e.touch = true;
    return e;
  }
  static InputEvent Wheel(Vec2 delta, Vec2 mouse) {
    InputEvent e = Of(InputEventType::Scroll);
    e.delta = delta;
    e.position = mouse;
    return e;
  }
  static InputEvent Typed(std::string utf8) {
    InputEvent e = Of(InputEventType::TextInput);
    e.text = std::move(utf8);
    return e;
  }
  static InputEvent Key(KeyCode key, bool shift = false, bool ctrl = false) {
    InputEvent e = Of(InputEventType::KeyDown);
    e.key = key;
    e.shift = shift;
    e.ctrl = ctrl;
    return e;
  }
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
