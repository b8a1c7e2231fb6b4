// The main-thread record and the queue that carries other threads' results onto it.
// Not responsible for starting threads (worker_task.h).
#include "platform/engine/main_thread.h"

#include <atomic>
#include <cassert>
#include <string>
#include <thread>

#include "platform/base/log.h"
#include "platform/engine/event.h"

namespace pel {
namespace {
// Told apart from the id itself, so that IsMainThread can answer true for every thread until one
// has been recorded.
std::atomic<bool> g_mainSet{false};
std::atomic<std::thread::id> g_main{};
}  // namespace

void SetMainThread() {
  // The id goes in before the flag: a thread that sees the flag set also sees the recorded id.
  g_main.store(std::this_thread::get_id());
  g_mainSet.store(true);
}

bool IsMainThread() { return !g_mainSet.load() || g_main.load() == std::this_thread::get_id(); }

void AssertMainThread(const char* what) {
  if (IsMainThread()) return;
  LogError("Engine", std::string(what) + " called off the main thread");
  assert(false && "main thread only");
}

namespace detail {
SubscriptionId NextSubscriptionId() {
  static SubscriptionId next = 0;
  return ++next;
}
}  // namespace detail

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(std::move(fn));
}

std::size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The swap empties the queue under the lock, and the batch then runs unlocked. An item can
    // therefore call Post without deadlocking on the mutex, and what it posts lands in items_, not
    // in this batch.
    batch.swap(items_);
  }
  for (auto& fn : batch) fn();
  return batch.size();
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_.size();
}

}  // namespace pel
