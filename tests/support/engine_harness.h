// The headless harness: an Engine stepped on a fake clock at a fixed rate (frame k at
// floor(k * 1e6 / fps) microseconds), with Advance / RunUntil and a report of the object tree and the
// pending routines and delayed calls, printed when the test has failed. Every world of the tests (the
// shell's, the main-scene and settings fixtures) steps through it. Not responsible for input helpers
// (taps, drags and fingers by path live in ui_harness.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/time.h"
#include "platform/engine/engine.h"

namespace pel::test {

class EngineHarness {
 public:
  explicit EngineHarness(int fps = 60);
  ~EngineHarness();  // prints Report() when the running test has failed
  EngineHarness(const EngineHarness&) = delete;
  EngineHarness& operator=(const EngineHarness&) = delete;

  Engine& engine() { return engine_; }
  int fps() const { return fps_; }
  // The last frame stepped (-1 before the first) and its clock.
  std::int64_t frame() const { return engine_.frameCount(); }
  Micros now() const { return frame() < 0 ? 0 : FrameTime(frame(), fps_); }

  // Events handed to the next Step (then cleared).
  void QueueInput(InputEvent e) { pending_.push_back(std::move(e)); }
  // Steps one frame (the first is frame 0 at time 0).
  void Step();
  void Step(std::vector<InputEvent> events);
  void Steps(int count);
  // Steps until frame() == frame (no-op when already there or past).
  void StepTo(std::int64_t frame);
  // Steps until the clock has moved on by at least `seconds` (at least one frame when seconds > 0).
  void Advance(double seconds);
  // Steps until `done()` holds (checked before stepping and after each frame) or `limitSeconds` of
  // clock time have passed. On timeout the running test fails with `what` (what was waited for) and the
  // report, and the result is false.
  bool RunUntil(const std::function<bool()>& done, double limitSeconds, std::string_view what = "a condition");
  // Background work made deterministic: `join` blocks until the workers started so far have finished
  // (e.g. LocaleManager::JoinBuildsForTests), then a frame is stepped whose input stage delivers what they
  // posted to the main-thread queue; repeated while deliveries start more work. No sleeping or polling.
  void FinishBackgroundWork(const std::function<void()>& join);
  // Steps (with Pause before and Resume after) as the front end would around `seconds` away.
  void PauseFor(double seconds);

  // The object tree and the pending routines / delayed calls.
  std::string Report() const;

 private:
  int fps_;
  Engine engine_;
  std::vector<InputEvent> pending_;
  Micros backgroundOffset_ = 0;  // real time spent "in the background" (PauseFor)
};

}  // namespace pel::test
