// The real-clock loop's pacing (see frame_pacer.h).
#include "frame_pacer.h"

#include <algorithm>

namespace pel {

std::optional<FramePacer::Frame> FramePacer::Next(Micros now, std::span<const InputEvent> events) {
  const bool wasPaused = paused_;
  bool quit = false;
  for (const InputEvent& e : events) {
    if (e.type == InputEventType::Pause) paused_ = true;
    if (e.type == InputEventType::Resume) paused_ = false;
    if (e.type == InputEventType::Quit) quit = true;
  }
  held_.insert(held_.end(), events.begin(), events.end());
  // The frame that brings the pause is stepped (the game hears it); later ones wait for the resume.
  if (started_ && wasPaused && paused_ && !quit) return std::nullopt;
  Frame f;
  f.dt = started_ ? std::max<Micros>(0, now - lastStep_) : 0;
  f.events.swap(held_);
  started_ = true;
  lastStep_ = now;
  realTime_ += f.dt;
  return f;
}

}  // namespace pel
