// Timed routines as C++20 coroutines: the `Routine` return type, the waits a routine can co_await,
// and `RoutineHandle` to stop or join one. Scheduling (due times, end-of-frame FIFO, stopping with the
// owner) lives in Engine; this file is only the coroutine plumbing.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

// Rules for bodies: member functions or free functions taking parameters by value; no capturing lambda
// coroutines; build a capturing lambda on its own line, never inside a co_await expression.

namespace pel {

class Engine;
class Routine;
namespace detail {
struct RoutineState;
}

// Refers to a started routine. Stays valid (reading "not running") after the routine ends, and after
// its engine is gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // True from start until the routine finishes or is stopped.
  bool IsRunning() const;
  // Stops it (its frame is destroyed at once, or at its next wait if it is running right now).
  void Stop() const;
  explicit operator bool() const { return IsRunning(); }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return a.engine_ == b.engine_ && a.slot_ == b.slot_ && a.gen_ == b.gen_;
  }

 private:
  friend class Engine;
  Engine* LiveEngine() const;
  std::uint64_t engine_ = 0;  // the engine's serial number (0: empty handle)
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

// co_await on a handle (or on a freshly made Routine, which then runs on the same owner) waits until
// that routine has ended. Tested at once: an ended routine does not suspend.
struct JoinAwaiter {
  RoutineHandle target;
  bool await_ready() const { return !target.IsRunning(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// The return type of every routine body.
class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();

    template <class A>
    A&& await_transform(A&& awaitable) noexcept {
      return std::forward<A>(awaitable);
    }
    // `co_await Child()` starts Child on this routine's owner (running it to its first wait) and
    // waits until it has ended.
    JoinAwaiter await_transform(Routine&& child);
    JoinAwaiter await_transform(RoutineHandle target) { return JoinAwaiter{target}; }
  };

  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }  // a routine never started is discarded without running

 private:
  friend class Engine;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }
  std::coroutine_handle<promise_type> h_;
};

// --- Waits. Each resumes on the first frame whose clock is at or past the deadline; nothing registered
// in a frame is checked before the next one, so every timed wait lasts at least one frame.

// Scaled (game) seconds: frozen while the time scale is 0.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Real (unscaled) seconds: runs on at time scale 0.
struct WaitRealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resume in the next frame (after that frame's updates).
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resume at the end of this frame (after drawing), or of the next one when already there.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resume once the predicate holds; tested at once, then once per frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resume once the predicate no longer holds; tested at once, then once per frame.
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate(); }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

}  // namespace pel
