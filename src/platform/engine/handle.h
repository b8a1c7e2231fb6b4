// Generation-checked handles to engine-owned things (scene objects and components). A handle reads
// null the moment its target is destroyed ("dead at once"), even while the target's memory is still
// alive until the end of the frame. Not thread-safe: handles are used on the main thread only.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

namespace pel {

// Base of everything a handle can point at. Each live target owns one slot of a process-wide table;
// killing the target bumps the slot's generation so every outstanding handle reads null at once.
class HandleTarget {
 public:
  HandleTarget();
  HandleTarget(const HandleTarget&);  // a copy is a new target with its own slot
  HandleTarget& operator=(const HandleTarget&) = delete;
  virtual ~HandleTarget();

  bool alive() const { return gen_ != 0; }

 protected:
  // Marks the target dead: every handle to it reads null from now on. Idempotent.
  void KillHandles();

 private:
  template <class T>
  friend class Handle;
  friend class AnyHandle;
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;  // 0 once dead
};

namespace detail {
struct HandleSlot {
  HandleTarget* target = nullptr;
  std::uint32_t gen = 1;
};
// The process-wide slot table (main thread only).
std::vector<HandleSlot>& HandleSlots();
inline HandleTarget* ResolveHandle(std::uint32_t slot, std::uint32_t gen) {
  if (gen == 0) return nullptr;
  auto& slots = HandleSlots();
  if (slot >= slots.size()) return nullptr;
  const HandleSlot& s = slots[slot];
  return s.gen == gen ? s.target : nullptr;
}
}  // namespace detail

// An untyped handle (event subscriptions, queues) to any HandleTarget.
class AnyHandle {
 public:
  AnyHandle() = default;
  explicit AnyHandle(const HandleTarget* t) {
    if (t && t->alive()) {
      slot_ = t->slot_;
      gen_ = t->gen_;
    }
  }
  HandleTarget* Get() const { return detail::ResolveHandle(slot_, gen_); }
  bool alive() const { return Get() != nullptr; }
  bool empty() const { return gen_ == 0; }
  friend bool operator==(const AnyHandle& a, const AnyHandle& b) { return a.slot_ == b.slot_ && a.gen_ == b.gen_; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

// A typed handle. T is GameObject, Component or any class derived from them.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: implicit on purpose
  Handle(const T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      const HandleTarget* t = static_cast<const HandleTarget*>(target);
      if (t->alive()) {
        slot_ = t->slot_;
        gen_ = t->gen_;
      }
    }
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Handle(const Handle<U>& other) : Handle(static_cast<const T*>(other.Get())) {}  // NOLINT

  // The target, or nullptr when it was destroyed (or the handle is empty).
  T* Get() const {
    HandleTarget* t = detail::ResolveHandle(slot_, gen_);
    return t ? static_cast<T*>(t) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool alive() const { return Get() != nullptr; }
  void Reset() { slot_ = gen_ = 0; }

  friend bool operator==(const Handle& a, const Handle& b) { return a.slot_ == b.slot_ && a.gen_ == b.gen_; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return !a.alive(); }

 private:
  template <class U>
  friend class Handle;
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

}  // namespace pel
