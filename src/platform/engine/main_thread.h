// The one main thread and the queue that brings results from other threads onto it. Post is
// thread-safe; the engine drains the queue in the input stage of the next frame. Not responsible for
// running work on other threads (see worker_task.h).
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace pel {

// Records the calling thread as the main thread (the Engine does this when constructed).
void SetMainThread();
bool IsMainThread();  // true also when no main thread was recorded yet
// Aborts in debug builds when called off the main thread (names `what` in the log first).
void AssertMainThread(const char* what);

class MainThreadQueue {
 public:
  // Any thread: queue `fn` to run on the main thread at the next drain.
  void Post(std::function<void()> fn);
  // Main thread: runs what was posted before this call, in posting order; work posted while draining
  // waits for the next drain. Returns the number of items run.
  std::size_t Drain();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> items_;
};

}  // namespace pel
