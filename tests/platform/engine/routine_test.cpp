// Routines: run to the first wait, every wait kind, owners, stopping (by handle, by name, with the
// owner) with the frame's locals destroyed, and joins.
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

// Closes a gate while alive, like an input lock held by a routine.
struct Guard {
  // Borrowed counter that must outlive the guard. In Locked it is the Runner's locks field, which
  // goes from 0 to 1 while the routine holds the guard.
  int* open;
  explicit Guard(int* o) : open(o) { ++*open; }
  // A copy would lower the counter a second time without having raised it.
  Guard(const Guard&) = delete;
  ~Guard() { --*open; }
};

class Runner : public ComponentT<Runner> {
 public:
  std::vector<std::string> log;
  int locks = 0;
  bool flag = false;

  Routine AWaitB() {
    log.push_back("A");
    co_await WaitNextFrame{};
    log.push_back("B@" + std::to_string(engine()->frameCount()));
  }
  Routine CheckBeforeWait(double seconds) {
    log.push_back("closed");
    // With 0 seconds no wait is reached, so the whole body runs inside the StartRoutine call.
    if (seconds > 0) co_await WaitRealSeconds{seconds};
    log.push_back("open");
  }
  Routine Locked(double seconds) {
    // Lives in the coroutine frame, so it is released both when the body ends and when the frame
    // is destroyed during the wait. Only the first way leaves a log entry, which lets tests tell
    // them apart.
    Guard g(&locks);
    co_await WaitSeconds{seconds};
    log.push_back("unlocked normally");
  }
  // The tag is taken by value because the coroutine frame keeps its own copy. A reference to the
  // caller's temporary would dangle after the first suspension.
  Routine Forever(std::string tag) {
    for (;;) {
      co_await WaitNextFrame{};
      log.push_back(tag);
    }
  }
  Routine EndOfFrameTwice() {
    co_await WaitEndOfFrame{};
    log.push_back("eof1@" + std::to_string(engine()->frameCount()));
    co_await WaitEndOfFrame{};
    log.push_back("eof2@" + std::to_string(engine()->frameCount()));
  }
  Routine Tagged(std::string tag) {
    co_await WaitEndOfFrame{};
    log.push_back(tag);
  }
  Routine Until(std::function<bool()> pred) {
    co_await WaitUntil{pred};
    log.push_back("until@" + std::to_string(engine()->frameCount()));
  }
  Routine While(std::function<bool()> pred) {
    co_await WaitWhile{pred};
    log.push_back("while@" + std::to_string(engine()->frameCount()));
  }
  Routine Child(double seconds) {
    co_await WaitSeconds{seconds};
    log.push_back("child done@" + std::to_string(engine()->frameCount()));
  }
  Routine InstantChild() {
    log.push_back("instant");
    co_return;
  }
  Routine Parent() {
    co_await Child(0.1);
    log.push_back("parent after child@" + std::to_string(engine()->frameCount()));
    // Awaiting a routine that has already ended must not cost a frame, so the entries before and
    // after this line carry the same frame number.
    co_await InstantChild();
    log.push_back("parent after instant@" + std::to_string(engine()->frameCount()));
  }
  Routine Joiner(RoutineHandle target) {
    co_await target;
    log.push_back("joined@" + std::to_string(engine()->frameCount()));
  }
  Routine DestroyOwnerThenSet() {
    co_await WaitNextFrame{};
    engine()->Destroy(gameObject());
    // Runs after Destroy on purpose: the owner is only marked, so its memory is still valid until
    // this segment reaches its next wait. The log entry after that wait must not appear.
    flag = true;
    co_await WaitNextFrame{};
    log.push_back("resumed after death");
  }
};

struct RoutineFixture : ::testing::Test {
  EngineHarness h;
  GameObject* obj = nullptr;
  Runner* r = nullptr;
  void SetUp() override {
    obj = h.engine().CreateObject("Owner");
    r = obj->AddComponent<Runner>();
    // Completes frame 0, and frameCount() still reads 0 until the next Step. A routine started by
    // a test therefore begins between frames, and the first Step in the test is frame 1.
    h.Step();
  }
};

TEST_F(RoutineFixture, StartRunsTheBodyToItsFirstWait) {
  RoutineHandle handle = r->StartRoutine(r->AWaitB());
  EXPECT_EQ(r->log, (std::vector<std::string>{"A"}));
  EXPECT_TRUE(handle.IsRunning());
  h.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"A", "B@1"}));
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineFixture, ARoutineThatChecksBeforeWaitingFinishesInsideTheCall) {
  r->StartRoutine(r->CheckBeforeWait(0));
  EXPECT_EQ(r->log, (std::vector<std::string>{"closed", "open"}));
  EXPECT_EQ(h.engine().runningRoutineCount(), 0u);
  r->log.clear();
  // With a positive delay the same body stops after "closed", because the rest lies behind the
  // wait.
  r->StartRoutine(r->CheckBeforeWait(0.7));
  EXPECT_EQ(r->log, (std::vector<std::string>{"closed"}));
}

TEST_F(RoutineFixture, EndOfFrameWaits) {
  // From between frames (after frame 0): this frame is over, so the next frame's end.
  r->StartRoutine(r->EndOfFrameTwice());
  h.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"eof1@1"}));
  h.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"eof1@1", "eof2@2"})) << "from inside end of frame: the next one";
  // Two registered in one update resume in order, in that frame.
  r->log.clear();
  auto* p = obj->AddComponent<Probe>();
  h.Step();
  p->onUpdate = [this](Probe& self) {
    r->StartRoutine(r->Tagged("first"));
    r->StartRoutine(r->Tagged("second"));
    self.onUpdate = nullptr;
  };
  h.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RoutineFixture, PredicateWaitsAreTestedAtOnceThenEachFrame) {
  bool ready = true;
  // Captures by reference, so the routine's copy of the predicate still sees later changes to
  // ready.
  auto isReady = [&] { return ready; };
  r->StartRoutine(r->Until(isReady));
  EXPECT_EQ(r->log, (std::vector<std::string>{"until@0"})) << "already true: no suspension";
  ready = false;
  r->StartRoutine(r->Until(isReady));
  // Frames 1 to 3 test the predicate and find it false. It turns true before frame 4, which gives
  // "until@4".
  h.Steps(3);
  EXPECT_EQ(r->log.size(), 1u);
  ready = true;
  h.Step();
  EXPECT_EQ(r->log.back(), "until@4");
  bool busy = true;
  auto isBusy = [&] { return busy; };
  r->StartRoutine(r->While(isBusy));
  h.Step();
  // The first Step was frame 5 with busy still true, so the wait ends in frame 6.
  busy = false;
  h.Step();
  EXPECT_EQ(r->log.back(), "while@6");
}

TEST_F(RoutineFixture, AwaitingAnotherRoutineWaitsForItsEnd) {
  r->StartRoutine(r->Parent());
  // The child's 0.1 second wait ends in frame 6, and the parent has not moved on yet. It resumes
  // one frame later, in frame 7, and then passes through the instant child in that same frame.
  h.StepTo(6);
  EXPECT_EQ(r->log, (std::vector<std::string>{"child done@6"}));
  h.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"child done@6", "parent after child@7", "instant",
                                              "parent after instant@7"}))
      << "a child that ends at once does not suspend its parent";
}

TEST_F(RoutineFixture, StoppingDestroysTheFrameSoGuardsRelease) {
  RoutineHandle handle = r->StartRoutine(r->Locked(10));
  // The body has already run to its wait, so the guard is held as soon as StartRoutine returns.
  EXPECT_EQ(r->locks, 1);
  handle.Stop();
  EXPECT_EQ(r->locks, 0);
  EXPECT_FALSE(handle.IsRunning());
  handle.Stop();  // stopping a finished one is a no-op
  r->StopRoutine(handle);
  // Goes past the 10 second wait to show that no leftover timer resumes the stopped routine.
  h.Advance(11);
  EXPECT_TRUE(r->log.empty());
}

TEST(Routines, AHandleOutlivingItsEngineReadsNotRunning) {
  RoutineHandle handle;
  int locks = 0;
  {
    EngineHarness h;
    auto* r = h.engine().CreateObject("O")->AddComponent<Runner>();
    handle = r->StartRoutine(r->Locked(10));
    // Copied out because the Runner dies with the engine at the end of this scope and cannot be
    // read afterwards.
    locks = r->locks;
    EXPECT_TRUE(handle.IsRunning());
  }
  EXPECT_EQ(locks, 1);
  EXPECT_FALSE(handle.IsRunning());
  // Stop must also be harmless once the engine that ran the routine is gone.
  handle.Stop();
}

TEST_F(RoutineFixture, DeactivatingTheOwnerStopsItForGood) {
  GameObject* parent = h.engine().CreateObject("Window");
  obj->SetParent(parent, false);
  r->StartRoutine(r->Locked(0.5));
  r->StartRoutine(r->Forever("tick"));
  h.Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick"}));
  // Switching off the parent is enough: the owner becomes inactive through it, and its routines
  // end inside this call, before another frame runs.
  parent->SetActive(false);
  EXPECT_EQ(r->locks, 0) << "the guard's destructor ran";
  EXPECT_EQ(h.engine().runningRoutineCount(), 0u);
  h.Step();
  parent->SetActive(true);
  // One second is longer than the 0.5 second wait, so a surviving Locked would have logged by now.
  h.Advance(1.0);
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick"})) << "reactivation does not resume";
}

TEST_F(RoutineFixture, DisablingTheComponentDoesNotStopIt) {
  r->StartRoutine(r->Forever("tick"));
  // Unlike deactivating the object, this leaves the routine running, and it ticks in both of the
  // following frames.
  r->SetEnabled(false);
  h.Steps(2);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(RoutineFixture, StartingOnAnInactiveOwnerDoesNothing) {
  obj->SetActive(false);
  LogCapture capture;
  // Calling AWaitB() only creates the routine, and StartRoutine is what runs it. The log therefore
  // stays empty, without even the "A" that comes before the first wait.
  RoutineHandle handle = r->StartRoutine(r->AWaitB());
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(r->log.empty());
  EXPECT_FALSE(capture.lines().empty());
}

TEST_F(RoutineFixture, OwnedByTheComponentItWasStartedOnNotTheCaller) {
  GameObject* callerObj = h.engine().CreateObject("Caller");
  auto* caller = callerObj->AddComponent<Runner>();
  (void)caller;
  r->StartRoutine(r->Forever("tick"));  // started by the caller's code on r
  // The routine belongs to r on the Owner object, so losing the caller's object must not cost it a
  // tick.
  h.engine().Destroy(callerObj);
  h.Steps(2);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(RoutineFixture, StopByNameStopsAllOfThatNameAndJoinersResumeNextFrame) {
  r->StartRoutine("X", r->Forever("x1"));
  r->StartRoutine("X", r->Forever("x2"));
  RoutineHandle y = r->StartRoutine("Y", r->Forever("y"));
  // The joiner sits on a separate object, so stopping routines on r cannot stop it directly.
  auto* joinerObj = h.engine().CreateObject("J")->AddComponent<Runner>();
  RoutineHandle x3 = r->StartRoutine("X", r->Locked(100));
  joinerObj->StartRoutine(joinerObj->Joiner(x3));
  h.Step();  // frame 1
  r->log.clear();
  // Ends x1, x2 and x3 at once and leaves Y alone. For the joiner a stopped routine counts as
  // ended, so it resumes in frame 2 just as after a normal finish.
  r->StopRoutine("X");
  EXPECT_EQ(r->locks, 0);
  EXPECT_FALSE(x3.IsRunning());
  h.Step();  // frame 2
  EXPECT_EQ(r->log, (std::vector<std::string>{"y"}));
  EXPECT_EQ(joinerObj->log, (std::vector<std::string>{"joined@2"}));
  EXPECT_TRUE(y.IsRunning());
  r->StopAllRoutines();
  EXPECT_FALSE(y.IsRunning());
}

TEST_F(RoutineFixture, ARoutineThatDestroysItsOwnerFinishesItsSegmentAndNeverResumes) {
  bool flagSeen = false;
  Runner* runner = r;
  // Observed from the dying object's OnDisable, while its memory is still valid.
  auto* obs = obj->AddComponent<Probe>();
  // Both conditions matter: flag shows that the code after Destroy ran before teardown, and the
  // empty log shows that the second wait had not resumed. The result goes into a local because the
  // Runner is gone after the Step.
  obs->onDisable = [&, runner](Probe&) { flagSeen = runner->flag && runner->log.empty(); };
  r->StartRoutine(r->DestroyOwnerThenSet());
  h.Step();
  EXPECT_EQ(h.engine().FindObject("Owner"), nullptr);
  EXPECT_EQ(h.engine().runningRoutineCount(), 0u);
  EXPECT_TRUE(flagSeen);
}

}  // namespace
}  // namespace pel::test
