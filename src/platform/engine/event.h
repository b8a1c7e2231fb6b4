// Typed multicast events ("static events" of managers): Subscribe with an owner (skipped and dropped
// once the owner is destroyed) or as a bare token, Unsubscribe by id, Raise synchronously in
// subscription order. Dispatch walks a snapshot: handlers added during a raise wait for the next one;
// a handler removed (or whose owner died) before its turn is skipped. Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/main_thread.h"

namespace pel {

using SubscriptionId = std::uint64_t;

namespace detail {
SubscriptionId NextSubscriptionId();
}

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A subscription that lasts until Unsubscribe(id).
  SubscriptionId Subscribe(Handler handler) { return Add(AnyHandle(), false, std::move(handler)); }
  // A subscription that also ends when `owner` (an object or component) is destroyed.
  SubscriptionId Subscribe(const HandleTarget* owner, Handler handler) {
    return Add(AnyHandle(owner), true, std::move(handler));
  }

  void Unsubscribe(SubscriptionId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return;
      }
    }
  }
  // Removes every subscription made with this owner.
  void UnsubscribeOwner(const HandleTarget* owner) {
    AnyHandle h(owner);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
      if (!e->hasOwner || !(e->owner == h)) return false;
      e->removed = true;
      return true;
    });
  }
  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }

  // "Has listeners": any subscription whose owner is still alive.
  bool HasListeners() const { return listenerCount() > 0; }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
      if (!e->hasOwner || e->owner.alive()) ++n;
    return n;
  }

  // Calls every handler subscribed when the raise began, in subscription order, on this thread.
  void Raise(Args... args) {
    AssertMainThread("Event::Raise");
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& e : snapshot) {
      if (e->removed) continue;
      if (e->hasOwner && !e->owner.alive()) {
        Unsubscribe(e->id);
        continue;
      }
      e->fn(args...);
    }
  }

 private:
  struct Entry {
    SubscriptionId id = 0;
    AnyHandle owner;
    bool hasOwner = false;
    bool removed = false;
    Handler fn;
  };
  SubscriptionId Add(AnyHandle owner, bool hasOwner, Handler handler) {
    auto e = std::make_shared<Entry>();
    e->id = detail::NextSubscriptionId();
    e->owner = owner;
    e->hasOwner = hasOwner;
    e->fn = std::move(handler);
    entries_.push_back(e);
    return e->id;
  }
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace pel
