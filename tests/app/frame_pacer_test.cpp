// The real-clock loop's pacing, with the engine it steps: no step while paused or minimised, the resume
// step carries the whole time away (real time jumps by it, scaled time by at most the cap), a stall without
// a pause is passed on whole, and events that arrive while paused reach the game with the resume.
#include <gtest/gtest.h>

#include "frame_pacer.h"
#include "platform/engine/engine.h"

namespace pel {
namespace {

class Ticker : public ComponentT<Ticker> {
 public:
  int updates = 0;
  int ticks = 0;
  std::vector<bool> pauses;
  void Start() override { InvokeRepeating("UpdateSeconds", 1.0, 1.0, [this] { ++ticks; }); }
  void Update() override { ++updates; }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// A loop over the pacer as the program runs it: `Tick(clock, events)` is one wait for input.
struct Loop {
  Engine engine;
  FramePacer pacer;
  int steps = 0;
  std::vector<InputEventType> stepped;  // every event the engine was stepped with, in order
  bool Tick(Micros clock, std::vector<InputEvent> events = {}) {
    auto f = pacer.Next(clock, events);
    if (!f) return false;
    for (const InputEvent& e : f->events) stepped.push_back(e.type);
    engine.Step(f->dt, f->events);
    ++steps;
    return true;
  }
  // Frames at 60 fps from `from` for `seconds`.
  Micros Run(Micros from, double seconds) {
    const Micros end = from + SecondsToMicros(seconds);
    Micros t = from;
    for (; t < end; t += 16'667) Tick(t);
    return t;
  }
};

TEST(FramePacer, PausedOrMinimisedItDoesNotStepAndTheResumeCarriesTheTimeAway) {
  struct Case {
    const char* what;
    double away;
  };
  const Case cases[] = {{"100 s in the background", 100.0}, {"half a second", 0.5}, {"an hour", 3600.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loop loop;
    auto* t = loop.engine.CreateObject("T")->AddComponent<Ticker>();
    Micros clock = loop.Run(5'000'000, 2.0);  // the window clock need not start at 0
    const Micros gameBefore = loop.engine.time(), realBefore = loop.engine.unscaledTime();
    const int updatesBefore = t->updates, ticksBefore = t->ticks;
    EXPECT_TRUE(loop.Tick(clock, {InputEvent::Of(InputEventType::Pause)})) << "the pause itself is stepped";
    const int stepsPaused = loop.steps;
    const Micros resumeAt = clock + SecondsToMicros(c.away);
    for (Micros w = clock + 250'000; w < resumeAt; w += 250'000)
      EXPECT_FALSE(loop.Tick(w, {InputEvent::PointerMove(0, {5, 5})})) << "no step while paused";
    EXPECT_EQ(loop.steps, stepsPaused);
    EXPECT_EQ(t->updates, updatesBefore + 1);
    EXPECT_TRUE(loop.Tick(resumeAt, {InputEvent::Of(InputEventType::Resume)}));
    EXPECT_EQ(t->pauses, (std::vector<bool>{true, false}));
    EXPECT_GE(loop.engine.unscaledTime() - realBefore, SecondsToMicros(c.away)) << "real time jumps";
    EXPECT_LE(loop.engine.unscaledTime() - realBefore, SecondsToMicros(c.away) + 16'667);
    EXPECT_LE(loop.engine.time() - gameBefore, Engine::kMaxScaledDelta + 16'667) << "scaled time: the cap";
    EXPECT_LE(t->ticks - ticksBefore, 1) << "a one-second repeating call runs at most once";
    EXPECT_EQ(loop.pacer.realTime(), loop.engine.unscaledTime());
  }
}

TEST(FramePacer, AStallWithoutAPauseIsRealTimeAndEventsHeldWhilePausedArriveWithTheResume) {
  Loop loop;
  Micros clock = loop.Run(0, 1.0);
  const Micros realBefore = loop.engine.unscaledTime(), gameBefore = loop.engine.time();
  clock += 5'000'000;  // the window was dragged for 5 s
  ASSERT_TRUE(loop.Tick(clock));
  // The loop last stepped one frame before `clock` moved on: the step carries that frame and the stall.
  EXPECT_EQ(loop.engine.unscaledTime() - realBefore, 5'000'000 + 16'667) << "the stall is not dropped";
  EXPECT_LE(loop.engine.time() - gameBefore, Engine::kMaxScaledDelta);

  loop.stepped.clear();
  loop.Tick(clock + 16'667, {InputEvent::Of(InputEventType::Pause)});
  EXPECT_FALSE(loop.Tick(clock + 300'000, {InputEvent::Of(InputEventType::BackKey)}));
  EXPECT_FALSE(loop.Tick(clock + 600'000, {InputEvent::Of(InputEventType::Pause)}));
  ASSERT_TRUE(loop.Tick(clock + 900'000, {InputEvent::Of(InputEventType::Resume)}));
  EXPECT_EQ(loop.stepped, (std::vector<InputEventType>{InputEventType::Pause, InputEventType::BackKey,
                                                       InputEventType::Pause, InputEventType::Resume}));
  // A quit while paused is stepped, so the game hears it.
  loop.Tick(clock + 1'000'000, {InputEvent::Of(InputEventType::Pause)});
  EXPECT_TRUE(loop.Tick(clock + 2'000'000, {InputEvent::Of(InputEventType::Quit)}));
  EXPECT_TRUE(loop.engine.quitRequested());
  // Paused and resumed within one wait: stepped at once.
  Loop quick;
  quick.Tick(0);
  EXPECT_TRUE(quick.Tick(16'667, {InputEvent::Of(InputEventType::Pause), InputEvent::Of(InputEventType::Resume)}));
  EXPECT_TRUE(quick.Tick(33'334));
}

}  // namespace
}  // namespace pel
