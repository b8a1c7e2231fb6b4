// The headless harness itself: the fake 60 fps clock, Advance, RunUntil and the report.
// The engine rules the harness drives are pinned by the other test files.
#include <gtest/gtest.h>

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

TEST(Harness, RunUntilStopsAtTheFirstFrameThatSatisfiesOrGivesUp) {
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
  EXPECT_FALSE(h.RunUntil([] { return false; }, 0.1));
  EXPECT_EQ(h.frame(), 36);
}

}  // namespace
}  // namespace pel::test
