// UI helpers of the headless harness: tap and drag objects by path through real hit testing, hold a
// finger down (press, move, look mid-drag, release), a second finger by pointer id, the back key, and an
// object's text and screen rectangle by path. Built on the UI layer's ui_query.h (shared with the timed
// input script) and on EngineHarness; the engine needs a UiSystem.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/draw_list.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "support/engine_harness.h"

namespace pel::test {

// Succeeds when the object at `path` (or one below it) is what a pointer at its centre hits; otherwise
// the failure names the object that takes the hit (or that the path names nothing).
::testing::AssertionResult HitsObject(EngineHarness& h, std::string_view path);

// Taps the centre of the object's screen rectangle: pointer down in the next frame, up in the one after.
// Fails (and steps nothing) when the path names no object or another object would take the hit.
::testing::AssertionResult Tap(EngineHarness& h, std::string_view path, int pointerId = 0);
// A tap at a point, whatever is there.
void TapAt(EngineHarness& h, Vec2 screenPoint, int pointerId = 0);
// Drags from the object's centre (or from a point) to `to` (pixels, origin bottom-left, or another
// object's centre by path) over `seconds`, one move a frame, then releases in the following frame.
// Fails (and steps nothing) when a path names no object or the start is hit by another object.
::testing::AssertionResult Drag(EngineHarness& h, std::string_view fromPath, Vec2 to, double seconds);
::testing::AssertionResult Drag(EngineHarness& h, std::string_view fromPath, std::string_view toPath, double seconds);
void DragFrom(EngineHarness& h, Vec2 from, Vec2 to, double seconds);

// One finger (pointer id) held across calls, so a test can look while it is down:
//   Finger f(h);  ASSERT_TRUE(f.Press("Tray/Piece0"));  f.MoveTo({300, 400}, 0.3);  ...  f.Release();
// A second Finger with another id is a second finger. The destructor releases a finger still down.
class Finger {
 public:
  explicit Finger(EngineHarness& h, int pointerId = 0) : h_(h), id_(pointerId) {}
  ~Finger();
  Finger(const Finger&) = delete;
  Finger& operator=(const Finger&) = delete;

  // Down at a point / at the object's centre (failing like Tap), in the next frame.
  void Press(Vec2 at);
  ::testing::AssertionResult Press(std::string_view path);
  // Moves along the straight line to the point / the object's centre over `seconds`, one move a frame
  // (at least one), ending exactly there; the finger stays down.
  void MoveTo(Vec2 to, double seconds);
  ::testing::AssertionResult MoveTo(std::string_view path, double seconds);
  // Up where it is, in the next frame.
  void Release();

  bool down() const { return down_; }
  Vec2 position() const { return at_; }
  int id() const { return id_; }

 private:
  EngineHarness& h_;
  int id_;
  bool down_ = false;
  Vec2 at_;
};

// The back key went down in the next frame.
void PressBack(EngineHarness& h);

// The text of the object at `path` (its first Text, itself or below); nothing when the path is missing.
std::optional<std::string> TextAt(EngineHarness& h, std::string_view path);
// Its screen rectangle in pixels, origin bottom-left, as of the last layout.
std::optional<RectF> RectAt(EngineHarness& h, std::string_view path);

// Succeeds when the object's screen rectangle (as of the last layout) lies wholly on a screen of that
// size; otherwise the failure gives the rectangle.
::testing::AssertionResult WhollyOnScreen(const UiSystem& ui, const GameObject& object, int screenWidth, int screenHeight);

}  // namespace pel::test
