// Threads: the main-thread queue (posted work runs in the next frame's input stage), a worker whose
// caller waits, and a worker build applied on the main thread where the latest build wins.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/worker_task.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

// Checks how work crosses between worker threads and the main thread. A callback posted from
// another thread waits in a queue until a frame or an explicit drain runs it, whereas
// RunOnWorkerAndWait hands its result straight back to the blocked caller. WorkerTask joins the
// two ideas: builds run on workers, and the result is applied from the queue when the engine
// steps. The tests step the engine by hand, so the frame in which a callback lands is exact.
class Replier : public ComponentT<Replier> {
 public:
  std::vector<std::int64_t> handledAt;
  void Update() override {
    if (engine()->frameCount() != 1) return;
    Engine* e = engine();
    std::thread t([e, this] { e->Post([this] { handledAt.push_back(engine()->frameCount()); }); });
    t.join();  // the reply is posted while frame 1 is running
  }
};

TEST(Threads, PostedWorkRunsInTheNextFrame) {
  EngineHarness h;
  auto* r = h.engine().CreateObject("R")->AddComponent<Replier>();
  // Frames count from 0, so two steps run frames 0 and 1 and the post is still waiting; the third
  // step runs it as frame 2.
  h.Steps(2);
  EXPECT_TRUE(r->handledAt.empty());
  h.Step();
  EXPECT_EQ(r->handledAt, (std::vector<std::int64_t>{2}));
}

TEST(Threads, WorkerWithAWaitingCallerGivesTheInlineResult) {
  auto parse = [] {
    int sum = 0;
    for (int i = 1; i <= 1000; ++i) sum += i;
    return sum;
  };
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ranOn;
  const int viaWorker = RunOnWorkerAndWait([&] {
    ranOn = std::this_thread::get_id();
    return parse();
  });
  EXPECT_EQ(viaWorker, parse());
  EXPECT_NE(ranOn, caller);
}

TEST(Threads, TheLatestWorkerBuildWinsAndIsAppliedOnTheMainThread) {
  EngineHarness h;
  h.Step();
  WorkerTask<std::string> task(h.engine().mainThreadQueue());
  std::vector<std::string> applied;
  const std::thread::id mainId = std::this_thread::get_id();
  bool onMain = true;
  auto apply = [&](std::string table) {
    onMain = onMain && std::this_thread::get_id() == mainId;
    applied.push_back(std::move(table));
  };
  task.Start([] { return std::string("Hindi"); }, apply);
  task.Start([] { return std::string("English"); }, apply);
  // With both workers finished, the empty list below shows that a ready result waits for the step,
  // not that the builds were slow.
  task.JoinWorkers();
  EXPECT_TRUE(applied.empty()) << "results wait for the main thread";
  h.Step();
  EXPECT_EQ(task.running(), 0);
  EXPECT_EQ(applied, (std::vector<std::string>{"English"}));
  EXPECT_TRUE(onMain);
}

TEST(Threads, QueueDrainRunsOnlyWhatWasPostedBefore) {
  MainThreadQueue q;
  int runs = 0;
  q.Post([&] {
    ++runs;
    q.Post([&] { ++runs; });
  });
  // The inner post arrives during the drain and stays pending, so work that posts more work cannot
  // keep one drain going.
  EXPECT_EQ(q.Drain(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(q.pending(), 1u);
  q.Drain();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace pel::test
