// Delayed calls by name: several pending of one name, cancel by name / all, repeating calls without
// drift, delay 0 in the next frame, surviving deactivation, ending with the component; and the
// delayed destroy.
#include <gtest/gtest.h>

#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

class Caller : public ComponentT<Caller> {
 public:
  std::vector<std::int64_t> frames;
  std::vector<std::string> names;
  void Record(const std::string& n) {
    frames.push_back(engine()->frameCount());
    names.push_back(n);
  }
};

// Each test begins after frame 0, at time 0, so a call with delay d runs in the frame d * 60
// rounded up, and at frame 1 at the earliest.
struct InvokeFixture : ::testing::Test {
  EngineHarness h;
  GameObject* obj = nullptr;
  Caller* c = nullptr;
  void SetUp() override {
    obj = h.engine().CreateObject("Gameplay");
    c = obj->AddComponent<Caller>();
    h.Step();
  }
};

TEST_F(InvokeFixture, SeveralPendingCallsOfOneNameRunInDueOrder) {
  // Scheduled out of order on purpose. The delays are 84.6, 0.6 and 42.6 frames, so the calls run
  // in frames 85, 1 and 43. The lambda copies d because the loop variable is gone by then.
  for (double d : {1.41, 0.01, 0.71}) c->Invoke("OnHintPower", d, [this, d] { c->Record(std::to_string(d)); });
  EXPECT_TRUE(c->IsInvoking("OnHintPower"));
  h.Advance(2.0);
  EXPECT_EQ(c->frames, (std::vector<std::int64_t>{1, 43, 85}));
  EXPECT_FALSE(c->IsInvoking("OnHintPower"));
}

TEST_F(InvokeFixture, SameDueTimeRunsInSchedulingOrder) {
  // Both calls are due in frame 6. B runs first because it was scheduled first; the name plays no
  // part.
  c->Invoke("B", 0.1, [this] { c->Record("B"); });
  c->Invoke("A", 0.1, [this] { c->Record("A"); });
  h.Advance(0.2);
  EXPECT_EQ(c->names, (std::vector<std::string>{"B", "A"}));
}

TEST_F(InvokeFixture, CancelByNameCancelsAllOfThatName) {
  for (int i = 0; i < 3; ++i) c->Invoke("A", 0.1 * (i + 1), [this] { c->Record("A"); });
  c->Invoke("B", 0.1, [this] { c->Record("B"); });
  c->CancelInvoke("A");
  EXPECT_FALSE(c->IsInvoking("A"));
  EXPECT_TRUE(c->IsInvoking("B"));
  EXPECT_TRUE(c->IsInvoking());
  h.Advance(1.0);
  EXPECT_EQ(c->names, (std::vector<std::string>{"B"}));
  c->Invoke("C", 0.1, [] {});
  c->InvokeRepeating("D", 0.1, 0.1, [] {});
  // Without a name this ends single and repeating calls alike.
  c->CancelInvoke();
  EXPECT_FALSE(c->IsInvoking());
}

TEST_F(InvokeFixture, CancellingInsideACallIsLegal) {
  // Both calls are due in the same frame. The first cancels the name while it is itself running,
  // and the second must then not run, although it was already due.
  c->Invoke("A", 0.1, [this] {
    c->Record("A");
    c->CancelInvoke("A");
  });
  c->Invoke("A", 0.1, [this] { c->Record("A2"); });
  h.Advance(0.5);
  EXPECT_EQ(c->names, (std::vector<std::string>{"A"}));
}

TEST_F(InvokeFixture, RepeatingCallsKeepTheirPeriodWithoutDrift) {
  // Each due time is a whole number of periods after the start, so the ticks fall on frames 60,
  // 120 and 180. Advancing 3.5 s ends at frame 210, before the fourth.
  c->InvokeRepeating("UpdateSeconds", 1, 1, [this] { c->Record("tick"); });
  h.Advance(3.5);
  EXPECT_EQ(c->frames, (std::vector<std::int64_t>{60, 120, 180}));
  // "First at once": a direct call, then the repeating call with the period as first delay.
  c->frames.clear();
  c->CancelInvoke("UpdateSeconds");
  c->Record("tick");
  c->InvokeRepeating("UpdateSeconds", 1, 1, [this] { c->Record("tick"); });
  const std::int64_t f = h.frame();
  h.Advance(2.0);
  EXPECT_EQ(c->frames, (std::vector<std::int64_t>{f, f + 60, f + 120}));
}

TEST_F(InvokeFixture, AShortPeriodRunsAtMostOncePerFrame) {
  // About 16 periods fit into one frame, but the missed ones are not made up: three frames give
  // three calls.
  c->InvokeRepeating("Fast", 0, 0.001, [this] { c->Record("f"); });
  h.Steps(3);
  EXPECT_EQ(c->frames, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(InvokeFixture, DelayZeroRunsInTheNextFrameNeverSynchronously) {
  c->Invoke("flurryEventCall", 0, [this] { c->Record("x"); });
  // A negative delay counts as 0 and does not make the call run at once or ahead of the one before
  // it.
  c->Invoke("negative", -1, [this] { c->Record("y"); });
  EXPECT_TRUE(c->frames.empty());
  h.Step();
  EXPECT_EQ(c->frames, (std::vector<std::int64_t>{1, 1}));
  // From inside a call: also the next frame.
  c->frames.clear();
  // The outer call runs in frame 2, the inner one in frame 3. A call scheduled from a running call
  // has to wait, or one that reschedules itself with delay 0 would never let the frame end.
  c->Invoke("outer", 0, [this] {
    c->Record("outer");
    c->Invoke("inner", 0, [this] { c->Record("inner"); });
  });
  h.Steps(2);
  EXPECT_EQ(c->frames, (std::vector<std::int64_t>{2, 3}));
}

TEST_F(InvokeFixture, CallsSurviveDeactivationAndEndWithTheObject) {
  c->Invoke("QuitThisGame", 0.1, [this] { c->Record("ran"); });
  obj->SetActive(false);
  c->SetEnabled(false);
  h.Advance(0.2);
  EXPECT_EQ(c->names, (std::vector<std::string>{"ran"}));

  // A local flag is used because c is freed at the end of the frame that follows the destroy, and
  // recording into it could not be checked afterwards.
  bool ran = false;
  c->Invoke("Later", 0.1, [&] { ran = true; });
  h.engine().Destroy(obj);
  EXPECT_FALSE(c->IsInvoking("Later"));
  h.Advance(0.5);
  EXPECT_FALSE(ran);
}

TEST_F(InvokeFixture, RemovingTheComponentEndsItsCalls) {
  bool ran = false;
  c->Invoke("Later", 0.1, [&] { ran = true; });
  obj->RemoveComponent(c);
  h.Advance(0.5);
  EXPECT_FALSE(ran);
  // The engine must have dropped the entry itself, not merely skipped it when it came due.
  EXPECT_EQ(h.engine().pendingCallCount(), 0u);
}

TEST(DelayedDestroy, UsesScaledTimeAndIsNotCancelledByDeactivation) {
  EngineHarness h;
  h.Step();
  GameObject* o = h.engine().CreateObject("removeDummy");
  // The raw pointer cannot tell whether the object is dead; the handle turns false when it is.
  Handle<GameObject> ho = o;
  h.engine().Destroy(o, 0.5);
  o->SetActive(false);
  // 0.5 s is 30 frames from frame 0, so 29 is the last frame in which the object lives.
  h.StepTo(29);
  EXPECT_TRUE(ho);
  h.Step();
  EXPECT_FALSE(ho) << "dead at frame 30";
  // Time scale 0 holds it; a delay <= 0 is an immediate destroy.
  GameObject* p = h.engine().CreateObject("p");
  Handle<GameObject> hp = p;
  h.engine().Destroy(p, 0.1);
  h.engine().SetTimeScale(0);
  h.Advance(1.0);
  EXPECT_TRUE(hp);
  h.engine().SetTimeScale(1);
  h.Advance(0.2);
  EXPECT_FALSE(hp);
  GameObject* q = h.engine().CreateObject("q");
  h.engine().Destroy(q, 0);
  // No frame has been stepped, so q may still be read although its handle is already empty.
  EXPECT_FALSE(q->handle());
}

}  // namespace
}  // namespace pel::test
