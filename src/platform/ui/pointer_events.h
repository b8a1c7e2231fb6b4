// Pointer event data and the handler interfaces a component implements to receive pointer, wheel and
// text events. The UI system routes each pointer or wheel event to the nearest component up from the
// hit object that implements the matching interface and is active and enabled, and text to the
// component holding the text focus. Not responsible for routing (ui_system.cpp).
#pragma once

#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/input_event.h"
#include "platform/engine/vec.h"

namespace pel {

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 pressPosition;  // where the pointer went down
  Vec2 delta;          // movement since the last event of this pointer
  // The object under the pointer now (the topmost hit graphic's object), and at the press.
  Handle<GameObject> currentHit;
  Handle<GameObject> pressHit;
  // Who received the down (press target) and who receives the drag events.
  Handle<GameObject> pressTarget;
  Handle<GameObject> dragTarget;
  bool dragging = false;  // moved past the drag threshold since the press
  bool touch = false;     // a finger, not the mouse
  Vec2 scrollDelta;       // wheel events: the wheel's movement (+y away from the user)
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

// The wheel over an object: routed to the nearest handler up from the object under the mouse.
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

// The component holding the text focus (UiSystem::SetTextFocus) receives typed text and editing keys
// in the input stage, in the order they came.
class TextInputHandler {
 public:
  virtual ~TextInputHandler() = default;
  // One or more typed characters, UTF-8.
  virtual void OnTextInput(std::string_view text) = 0;
  virtual void OnKeyDown(KeyCode key, bool shift, bool ctrl) = 0;
  // The focus was taken away by a press outside the component's object or by another component taking
  // it (not when the component itself clears it).
  virtual void OnTextFocusLost() {}
};

// A swipe: a pointer that moved at least the drag threshold from where it went down.
struct SwipeData {
  int pointerId = 0;
  Vec2 start;  // where the pointer went down
  Vec2 end;    // where it is now (at the end: where it was released)
};

// Called by the layout pass, once per frame, on components of an object whose rect changed size.
class RectSizeListener {
 public:
  virtual ~RectSizeListener() = default;
  virtual void OnRectSizeChanged() = 0;
};

}  // namespace pel
