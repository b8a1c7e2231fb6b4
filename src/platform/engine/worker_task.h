// Work on other threads: RunOnWorkerAndWait runs a function on a worker while the caller waits for
// its result; WorkerTask<T> builds a value on a worker and applies it on the main thread (through the
// engine's queue) unless a newer build was started meanwhile (last wins). Nothing here touches
// scene objects off the main thread.
#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/main_thread.h"

namespace pel {

// Runs `fn` on a worker thread and blocks the calling thread until it returns; returns its result.
template <class F>
auto RunOnWorkerAndWait(F fn) -> std::invoke_result_t<F> {
  auto future = std::async(std::launch::async, std::move(fn));
  return future.get();
}

template <class T>
class WorkerTask {
 public:
  explicit WorkerTask(std::shared_ptr<MainThreadQueue> queue) : queue_(std::move(queue)), state_(std::make_shared<State>()) {}
  ~WorkerTask() {
    state_->alive = false;
    JoinWorkers();
  }
  WorkerTask(const WorkerTask&) = delete;
  WorkerTask& operator=(const WorkerTask&) = delete;

  // Main thread: builds a value with `build` on a worker; `apply` receives it on the main thread in a
  // later frame, unless Start was called again before then (the older result is dropped).
  void Start(std::function<T()> build, std::function<void(T)> apply) {
    AssertMainThread("WorkerTask::Start");
    const std::uint64_t gen = ++state_->generation;
    state_->apply = std::move(apply);
    ++state_->running;
    // Join the workers that have finished, so threads do not pile up.
    std::erase_if(workers_, [](Worker& w) {
      if (!w.finished->load()) return false;
      w.thread.join();
      return true;
    });
    std::weak_ptr<MainThreadQueue> weakQueue = queue_;
    std::shared_ptr<State> state = state_;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Worker& worker = workers_.emplace_back();
    worker.finished = finished;
    worker.thread = std::thread([weakQueue, state, gen, finished, build = std::move(build)]() mutable {
      T value = build();
      if (auto q = weakQueue.lock()) {
        auto shared = std::make_shared<T>(std::move(value));
        q->Post([state, gen, shared] {
          --state->running;
          if (state->alive && state->generation == gen && state->apply) state->apply(std::move(*shared));
        });
      }
      finished->store(true);
    });
  }
  // Blocks until every build started so far has finished on its worker; the results still arrive
  // through the main-thread queue (the next frame's input stage).
  void JoinWorkers() {
    for (auto& w : workers_)
      if (w.thread.joinable()) w.thread.join();
    workers_.clear();
  }
  // Builds started whose result has not been delivered (or dropped) on the main thread yet.
  int running() const { return state_->running; }

 private:
  struct State {
    std::atomic<std::uint64_t> generation{0};
    bool alive = true;  // main thread only
    int running = 0;    // main thread only
    std::function<void(T)> apply;
  };
  std::shared_ptr<MainThreadQueue> queue_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::shared_ptr<State> state_;
  std::vector<Worker> workers_;
};

}  // namespace pel
