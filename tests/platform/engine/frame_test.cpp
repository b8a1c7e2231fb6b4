// The frame: stage order, scaled and real time, the deadline rule and its quantisation at 60 fps,
// time scale 0, the pause transition and the settings commit at the end of the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "support/temp_folder.h"
#include "platform/storage/settings_store.h"
#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

// Logs each stage it is called in.
class StageProbe : public EngineSystem {
 public:
  // Not owned. The vector has to outlive the frames in which the system is registered.
  std::vector<std::string>* log;
  explicit StageProbe(std::vector<std::string>* l) : log(l) {}
  void RouteInput(Engine& e, std::span<const InputEvent> events) override {
    log->push_back("input" + std::to_string(events.size()));
    (void)e;
  }
  void RunTweens(Engine&) override { log->push_back("tweens"); }
  void RunAnimators(Engine&) override { log->push_back("animators"); }
  void RunContacts(Engine&) override { log->push_back("contacts"); }
  void RunLayout(Engine&) override { log->push_back("layout"); }
  void RunDraw(Engine&) override { log->push_back("draw"); }
};

// Logs its callbacks into a shared list without names, so two live components show up as a
// repeated entry such as "update", "update".
class OrderProbe : public ComponentT<OrderProbe> {
 public:
  std::vector<std::string>* log = nullptr;
  void Start() override {
    log->push_back("start");
    // Scheduled with delay 0 in the start stage, the call is already due when the later call stage
    // of the same frame comes, so "call" follows "tweens" in that frame.
    Invoke("call", 0, [this] { log->push_back("call"); });
  }
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
  void OnDestroy() override { log->push_back("destroy"); }
  Routine EndOfFrameLoop() {
    // The loop never finishes by itself. It goes back to waiting after each entry, which leaves
    // one "eof" per frame.
    for (;;) {
      co_await WaitEndOfFrame{};
      log->push_back("eof");
    }
  }
  Routine NextFrameOnce() {
    co_await WaitNextFrame{};
    log->push_back("resume");
  }
};

TEST(Frame, StagesRunInTheFixedOrder) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  StageProbe sys(&log);
  h.engine().AddSystem(&sys);
  auto* p = h.engine().CreateObject("P")->AddComponent<OrderProbe>();
  p->log = &log;
  GameObject* doomed = h.engine().CreateObject("Doomed");
  doomed->AddComponent<OrderProbe>()->log = &log;
  h.Step();
  // Drops what frame 0 logged, including the starts and calls of the first two components, so the
  // list below holds frame 1 alone.
  log.clear();
  p->StartRoutine(p->EndOfFrameLoop());
  p->StartRoutine(p->NextFrameOnce());
  h.engine().Destroy(doomed);
  h.engine().Post([&] { log.push_back("posted"); });
  h.engine().CreateObject("Newcomer")->AddComponent<OrderProbe>()->log = &log;  // starts in frame 1
  // In this frame P and the newcomer give two updates and two late updates, while the doomed
  // object gives only "destroy" at the very end. The single "start" and "call" come from the
  // newcomer, and the one pointer event makes "input1".
  h.Step({InputEvent::PointerDown(0, {1, 1})});
  EXPECT_EQ(log, (std::vector<std::string>{"start", "input1", "posted", "update", "update", "tweens", "call", "resume",
                                           "animators", "contacts", "late", "late", "layout", "draw", "eof",
                                           "destroy"}));
  // Locals die in reverse order, so sys goes before the engine. Without the removal the engine
  // would be torn down with a pointer to a dead system.
  h.engine().RemoveSystem(&sys);
}

TEST(Frame, ScaledTimeIsCappedAndScaledButRealTimeIsNot) {
  EngineHarness h;
  h.Step();
  // Engine::Step takes the time passed since the last frame, not an absolute clock. The jump of
  // 100 s goes into unscaledTime in full but into time only up to kMaxScaledDelta.
  h.engine().Step(SecondsToMicros(100.0));
  EXPECT_EQ(h.engine().unscaledTime(), SecondsToMicros(100.0));
  EXPECT_EQ(h.engine().time(), Engine::kMaxScaledDelta);
  h.engine().SetTimeScale(0.5f);
  // 20'000 microseconds at scale 0.5 give a scaled delta of 10'000. The frame count is 2 because
  // counting starts at 0.
  h.engine().Step(20'000);
  EXPECT_EQ(h.engine().deltaTime(), 10'000);
  EXPECT_EQ(h.engine().unscaledDeltaTime(), 20'000);
  EXPECT_EQ(h.engine().frameCount(), 2);
}

class WaitProbe : public ComponentT<WaitProbe> {
 public:
  // -1 means not resumed yet; 0 would not do, since it is a real frame number.
  std::int64_t resumedAt = -1;
  Routine WaitScaled(double s) {
    co_await WaitSeconds{s};
    resumedAt = engine()->frameCount();
  }
  Routine WaitReal(double s) {
    co_await WaitRealSeconds{s};
    resumedAt = engine()->frameCount();
  }
};

TEST(Frame, WaitsRoundUpToWholeFramesAt60Fps) {
  struct Case {
    double seconds;
    std::int64_t frames;
  };
  // A wait ends in the first frame at or after its deadline. With 60 frames a second, 0.035 s is
  // 2.1 frames and becomes 3, 0.71 s is 42.6 and becomes 43, while 0.1 s is exactly 6. A wait of 0
  // still takes one frame, because frame 0 is already over when it starts.
  const Case cases[] = {{0, 1}, {0.005, 1}, {0.035, 3}, {0.1, 6}, {0.5, 30}, {0.71, 43}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EngineHarness h;
    auto* scaled = h.engine().CreateObject("S")->AddComponent<WaitProbe>();
    auto* real = h.engine().CreateObject("R")->AddComponent<WaitProbe>();
    int calls = 0;
    std::int64_t callFrame = -1;
    // Frame 0 is at time 0, so a wait started after it has its length as its deadline, and the
    // frame number of the resume equals the number of frames waited.
    h.Step();  // frame 0: start the waits now
    scaled->StartRoutine(scaled->WaitScaled(c.seconds));
    real->StartRoutine(real->WaitReal(c.seconds));
    scaled->Invoke("Call", c.seconds, [&] {
      ++calls;
      callFrame = h.engine().frameCount();
    });
    // Frame 60 lies well past the longest case, 43, so a call that wrongly ran a second time would
    // have room to show up in the count.
    h.StepTo(60);
    EXPECT_EQ(scaled->resumedAt, c.frames);
    EXPECT_EQ(real->resumedAt, c.frames);
    EXPECT_EQ(callFrame, c.frames);
    EXPECT_EQ(calls, 1);
  }
}

TEST(Frame, At30FpsTheSameWaitsShiftToWholeFramesOfThatRate) {
  struct Case {
    double seconds;
    std::int64_t frames;
  };
  // A frame lasts 1/30 s here: 0.035 s is 1.05 frames and becomes 2, 0.71 s is 21.3 and becomes
  // 22, and 0.1 s is exactly 3.
  const Case cases[] = {{0, 1}, {0.035, 2}, {0.1, 3}, {0.71, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EngineHarness h(30);
    auto* p = h.engine().CreateObject("S")->AddComponent<WaitProbe>();
    h.Step();
    p->StartRoutine(p->WaitScaled(c.seconds));
    h.StepTo(40);
    EXPECT_EQ(p->resumedAt, c.frames);
  }
}

TEST(Frame, TimeScaleZeroFreezesScaledWaitsWhileRealWaitsRun) {
  EngineHarness h;
  auto* scaled = h.engine().CreateObject("S")->AddComponent<WaitProbe>();
  auto* real = h.engine().CreateObject("R")->AddComponent<WaitProbe>();
  h.Step();
  int calls = 0;
  scaled->StartRoutine(scaled->WaitScaled(1.0));
  real->StartRoutine(real->WaitReal(0.7));
  scaled->Invoke("Call", 1.0, [&] { ++calls; });
  // Set after the waits were scheduled, so this also shows that a deadline is compared with the
  // running scaled clock and is not turned into a frame number up front.
  h.engine().SetTimeScale(0);
  // Two seconds are 120 frames. The real wait ends at 0.7 * 60 = 42, while the scaled clock stays
  // at the 0 it had in frame 0.
  h.Advance(2.0);
  EXPECT_EQ(real->resumedAt, 42) << "0.7 s of real time";
  EXPECT_EQ(scaled->resumedAt, -1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(h.engine().time(), 0);
  h.engine().SetTimeScale(1);
  // Another 60 frames supply the full second that the scaled wait and the call still lacked, so
  // both end after frame 120.
  h.Advance(1.0);
  EXPECT_GT(scaled->resumedAt, 120);
  EXPECT_EQ(calls, 1);
}

class PauseListener : public ComponentT<PauseListener> {
 public:
  std::vector<bool> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

TEST(Frame, PauseArrivesOnceAndResumeJumpsRealTimeOnly) {
  EngineHarness h;
  auto* l = h.engine().CreateObject("L")->AddComponent<PauseListener>();
  std::vector<bool> raised;
  h.engine().applicationPause.Subscribe([&](bool p) { raised.push_back(p); });
  int ticks = 0;
  l->InvokeRepeating("UpdateSeconds", 1.0, 1.0, [&] { ++ticks; });
  h.Steps(10);
  // Both clocks are read before the pause, since the two limits below are about how far each one
  // moves across it.
  const Micros gameBefore = h.engine().time();
  const Micros realBefore = h.engine().unscaledTime();
  h.PauseFor(100.0);
  EXPECT_EQ(l->seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  EXPECT_GE(h.engine().unscaledTime() - realBefore, SecondsToMicros(100.0));
  // The pause may add at most one capped delta to game time, plus two ordinary frames of 1/60 s
  // around it.
  EXPECT_LE(h.engine().time() - gameBefore, Engine::kMaxScaledDelta + SecondsToMicros(1.0 / 30));
  // The repeating call counts scaled time, so 100 s away from the game must not turn into a
  // hundred ticks on return.
  EXPECT_LE(ticks, 1);
  // A repeated pause event changes nothing.
  h.Step({InputEvent::Of(InputEventType::Resume)});
  // The engine is already running again, so another Resume must not add a third entry.
  EXPECT_EQ(l->seen.size(), 2u);
}

TEST(Frame, BackKeyIsVisibleForTheFrameAndWorksAtTimeScaleZero) {
  EngineHarness h;
  h.engine().SetTimeScale(0);
  h.Step({InputEvent::Of(InputEventType::BackKey)});
  // The flag is read between two steps. It holds after the frame that got the key and is cleared
  // by the next one, even though scaled time stands still.
  EXPECT_TRUE(h.engine().backPressedThisFrame());
  h.Step();
  EXPECT_FALSE(h.engine().backPressedThisFrame());
}

class SettingsWriter : public ComponentT<SettingsWriter> {
 public:
  SettingsStore* store = nullptr;
  bool pendingSeenInLateUpdate = false;
  // Writes a new value in each frame, so every frame has something to commit and the stored number
  // tells which frame was saved last.
  void Update() override { store->SetInt("CurrentLevel", static_cast<int>(engine()->frameCount())); }
  // LateUpdate comes before the commit, so the change made in Update has to be still pending here.
  void LateUpdate() override { pendingSeenInLateUpdate = store->HasPendingChanges(); }
};

TEST(Frame, SettingsAreCommittedAtTheEndOfEveryFrameAndAtPause) {
  TempFolder folder("engine_settings_");
  ASSERT_TRUE(folder.made());
  const std::string dir = folder.path();
  {
    // The block closes this store before the file is opened again below, so the second store can
    // only read what reached the disk. The store is declared before the harness and therefore
    // outlives the engine.
    SettingsStore store(dir + "/settings.db");
    EngineHarness h;
    h.engine().SetSettingsStore(&store);
    int hookCommits = 0;
    h.engine().SetCommitHook([&] { ++hookCommits; });
    auto* w = h.engine().CreateObject("W")->AddComponent<SettingsWriter>();
    w->store = &store;
    h.Step();
    EXPECT_TRUE(w->pendingSeenInLateUpdate);
    EXPECT_FALSE(store.HasPendingChanges()) << "committed in the last stage";
    EXPECT_EQ(hookCommits, 1);
    // Set between two frames, so the value is already pending when the pause event arrives.
    store.SetInt("Paused", 1);
    h.Step({InputEvent::Of(InputEventType::Pause)});
    // One commit from frame 0, one at the pause and one at the end of this frame make 3.
    EXPECT_GE(hookCommits, 3) << "once at pause, once at the end of the frame";
    h.engine().SetSettingsStore(nullptr);
  }
  SettingsStore reopened(dir + "/settings.db");
  // Update also ran in the frame with the pause event, frame 1, and replaced the 0 stored by frame
  // 0. The fallback of -1 would mean that nothing was saved.
  EXPECT_EQ(reopened.GetInt("CurrentLevel", -1), 1);
  EXPECT_EQ(reopened.GetInt("Paused", 0), 1);
  std::filesystem::remove_all(dir);
}

// Only components with an Update or LateUpdate of their own take part in the per-frame passes; one whose
// Update comes from a base between it and Component still does, and so does one with only LateUpdate.
class CountingBase : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
// Declares no Update of its own. The override sits in CountingBase, so a check that looked only at
// the class itself would leave this component out of the pass.
class InheritsUpdate : public ComponentT<InheritsUpdate, CountingBase> {};
class OnlyLate : public ComponentT<OnlyLate> {
 public:
  int lates = 0;
  void LateUpdate() override { ++lates; }
};
class NoFrameWork : public ComponentT<NoFrameWork> {};

TEST(Frame, OnlyComponentsWithFrameWorkAreUpdatedAndInheritedUpdatesCount) {
  EngineHarness h;
  GameObject* o = h.engine().CreateObject("O");
  auto* inherited = o->AddComponent<InheritsUpdate>();
  auto* late = o->AddComponent<OnlyLate>();
  auto* none = o->AddComponent<NoFrameWork>();
  // The answer is known as soon as the component is added, before any frame has run.
  EXPECT_TRUE(inherited->HasFrameUpdates());
  EXPECT_TRUE(late->HasFrameUpdates());
  EXPECT_FALSE(none->HasFrameUpdates());
  h.Steps(3);
  EXPECT_EQ(inherited->updates, 3);
  EXPECT_EQ(late->lates, 3);
  // Disabled and enabled again within the list's life: still updated once per frame.
  inherited->SetEnabled(false);
  // The frame spent disabled adds nothing, so the total is 3 + 0 + 2 = 5. A component entered
  // twice on being enabled would reach 7.
  h.Step();
  inherited->SetEnabled(true);
  h.Steps(2);
  EXPECT_EQ(inherited->updates, 5);
}

}  // namespace
}  // namespace pel::test
