// The headless harness itself: the fake 60 fps clock, Advance, RunUntil, the report and the background-work hook.
// The engine rules the harness drives are pinned by the other test files.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/worker_task.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

class Waiter : public ComponentT<Waiter> {
 public:
  bool done = false;
  Routine Later() {
    co_await WaitSeconds{0.5};
    done = true;
  }
};

TEST(Harness, FramesFollowTheFixedClock) {
  EngineHarness h;
  EXPECT_EQ(h.frame(), -1);
  h.Step();
  EXPECT_EQ(h.engine().unscaledTime(), 0);
  h.Steps(3);
  EXPECT_EQ(h.frame(), 3);
  EXPECT_EQ(h.engine().unscaledTime(), 50'000);
  h.Advance(1.0);
  EXPECT_EQ(h.frame(), 63);
  EXPECT_EQ(h.now(), FrameTime(63));
}

TEST(Harness, RunUntilStopsAtTheFirstFrameThatSatisfiesOrFailsTheTest) {
  EngineHarness h;
  auto* w = h.engine().CreateObject("Waiter")->AddComponent<Waiter>();
  h.Step();
  w->StartRoutine("Later", w->Later());
  w->Invoke("Ping", 3.0, [] {});
  const std::string report = h.Report();
  EXPECT_NE(report.find("\"Waiter\" {Waiter}"), std::string::npos) << report;
  EXPECT_NE(report.find("routine \"Later\" on Waiter<Waiter>"), std::string::npos)
      << report;
  EXPECT_NE(report.find("call \"Ping\""), std::string::npos) << report;
  EXPECT_TRUE(h.RunUntil([&] { return w->done; }, 2.0));
  EXPECT_EQ(h.frame(), 30);
  // Giving up fails the test, naming what was waited for, with the object tree.
  bool result = true;
  EXPECT_NONFATAL_FAILURE(result = h.RunUntil([] { return false; }, 0.1, "the moon"), "for the moon in vain");
  EXPECT_FALSE(result);
  EXPECT_EQ(h.frame(), 36);
  EXPECT_NONFATAL_FAILURE(h.RunUntil([] { return false; }, 0.1), "\"Waiter\" {Waiter}");
}

TEST(Harness, FinishBackgroundWorkDeliversWhatWorkersPostedAndWhatThatStarted) {
  EngineHarness h;
  h.Step();
  WorkerTask<int> task(h.engine().mainThreadQueue());
  std::vector<int> got;
  task.Start([] { return 1; }, [&](int v) {
    got.push_back(v);
    task.Start([] { return 2; }, [&](int w) { got.push_back(w); });  // a delivery that starts more work
  });
  const std::int64_t before = h.frame();
  h.FinishBackgroundWork([&] { task.JoinWorkers(); });
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_EQ(task.running(), 0);
  EXPECT_EQ(h.frame() - before, 2) << "one frame per delivery";
  h.FinishBackgroundWork([&] { task.JoinWorkers(); });
  EXPECT_EQ(h.frame() - before, 2) << "nothing left: no frame stepped";
}

}  // namespace
}  // namespace pel::test
