// The fake-clock stepping and the failure report of the headless harness.
// UI input helpers (taps, drags by path) live in their own files beside this one.
#include "support/engine_harness.h"

#include <gtest/gtest.h>

#include <iostream>

namespace pel::test {

// Runs a headless engine on a fake clock, with every way of waiting ending in the one Step that
// takes events. That Step derives each frame's time from its number, so rounding doesn't add up,
// and PauseFor shifts it by an offset. When a test has failed, the destructor prints the engine's
// state.
EngineHarness::EngineHarness(int fps) : fps_(fps) {}

EngineHarness::~EngineHarness() {
  if (::testing::Test::HasFailure()) std::cerr << "--- engine state at failure (frame " << frame() << ")\n" << Report();
}

void EngineHarness::Step() {
  std::vector<InputEvent> events;
  // The swap empties pending_, so queued input is delivered in one frame only.
  events.swap(pending_);
  Step(std::move(events));
}

void EngineHarness::Step(std::vector<InputEvent> events) {
  const std::int64_t next = frame() + 1;
  const Micros target = FrameTime(next, fps_) + backgroundOffset_;
  const Micros dt = next == 0 ? 0 : target - engine_.unscaledTime();
  engine_.Step(dt, events);
}

void EngineHarness::Steps(int count) {
  for (int i = 0; i < count; ++i) Step();
}

void EngineHarness::StepTo(std::int64_t target) {
  while (frame() < target) Step();
}

void EngineHarness::Advance(double seconds) {
  const Micros target = now() + SecondsToMicros(seconds);
  // Steps at least once, even for 0 seconds.
  do {
    Step();
  } while (now() < target);
}

bool EngineHarness::RunUntil(const std::function<bool()>& done, double limitSeconds, std::string_view what) {
  const Micros limit = now() + SecondsToMicros(limitSeconds);
  if (done()) return true;
  while (now() < limit) {
    Step();
    if (done()) return true;
  }
  ADD_FAILURE() << "waited " << limitSeconds << " s for " << what << " in vain (frame " << frame() << ")\n"
                << Report();
  return false;
}

void EngineHarness::FinishBackgroundWork(const std::function<void()>& join) {
  // A delivery may start new work, so joining and stepping repeat until a join leaves the queue
  // empty.
  for (int round = 0; round < 100; ++round) {
    join();
    if (engine_.mainThreadQueue()->pending() == 0) return;
    Step();
  }
  ADD_FAILURE() << "background work kept starting more work after 100 deliveries\n" << Report();
}

void EngineHarness::PauseFor(double seconds) {
  Step({InputEvent::Of(InputEventType::Pause)});
  // Added between the two frames, so the pause frame runs at normal time and the resume frame
  // takes the whole gap: about 2.017 s for a 2 s pause at 60 fps.
  backgroundOffset_ += SecondsToMicros(seconds);
  Step({InputEvent::Of(InputEventType::Resume)});
}

std::string EngineHarness::Report() const {
  return "objects:\n" + engine_.DumpTree() + "pending:\n" + engine_.DumpPending();
}

}  // namespace pel::test
