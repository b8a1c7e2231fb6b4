// The plug-in point for the frame stages other layers own: input routing, tweens, animators,
// contacts, layout and draw-list emission. A system overrides the stages it runs; the engine calls
// them in registration order at the fixed place in the frame. Not responsible for anything itself.
#pragma once
#include <span>

#include "platform/engine/input_event.h"

namespace pel {

class Engine;

// The stages of one Engine::Step, in order.
enum class FrameStage {
  Idle,        // between steps
  Start,       // (1) Start of components enabled in an earlier frame
  Input,       // (2) input events, pause/focus, main-thread queue, scene loads
  Update,      // (3)
  Tweens,      // (4)
  Timers,      // (5) due delayed calls and routine resumptions
  Animators,   // (6)
  Contacts,    // (7)
  LateUpdate,  // (8)
  Layout,      // (9)
  Draw,        // (10)
  EndOfFrame,  // (11) end-of-frame routine resumptions
  Destroy,     // (12) disable/destroy callbacks and frees
  Commit,      // (13) settings commit
};

const char* FrameStageName(FrameStage stage);

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // (2) Route this frame's events (pointer, back key, text). Runs before the engine's own handling of
  // pause/focus/resize/quit and before the main-thread queue.
  virtual void RouteInput(Engine& engine, std::span<const InputEvent> events) {
    (void)engine;
    (void)events;
  }
  virtual void RunTweens(Engine& engine) { (void)engine; }     // (4)
  virtual void RunAnimators(Engine& engine) { (void)engine; }  // (6)
  virtual void RunContacts(Engine& engine) { (void)engine; }   // (7)
  virtual void RunLayout(Engine& engine) { (void)engine; }     // (9)
  virtual void RunDraw(Engine& engine) { (void)engine; }       // (10)
};

}  // namespace pel
