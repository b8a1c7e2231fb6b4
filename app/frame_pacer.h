// The real-clock loop's pacing: from the window clock and each batch of events it decides whether the loop
// steps the engine and by how much. While the application is paused or minimised it does not step: the
// events that arrive meanwhile are held and handed over with the resume, whose step carries the whole time
// away (real time jumps by it; the engine moves scaled time by at most its cap). A stall without a pause
// (a dragged window, a debugger) is real time too and is passed on whole. Not responsible for reading the
// clock or the events (the window) or for stepping (the program's loop).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/base/time.h"
#include "platform/engine/input_event.h"

namespace pel {

class FramePacer {
 public:
  struct Frame {
    Micros dt = 0;                   // real time since the last step (0 for the first)
    std::vector<InputEvent> events;  // what to step with: held events first, then this batch
  };
  // `now`: the window clock; `events`: what arrived since the last call. None while paused or minimised
  // (a quit still steps, so the game hears it).
  std::optional<Frame> Next(Micros now, std::span<const InputEvent> events);
  bool paused() const { return paused_; }
  // Game-side real time: the sum of the dts handed out.
  Micros realTime() const { return realTime_; }

 private:
  bool started_ = false;
  bool paused_ = false;
  Micros lastStep_ = 0;
  Micros realTime_ = 0;
  std::vector<InputEvent> held_;
};

}  // namespace pel
