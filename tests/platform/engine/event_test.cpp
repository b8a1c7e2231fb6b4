// Static events: synchronous raise in subscription order, snapshot dispatch (added handlers wait,
// removed or dead ones are skipped), nested raises, owners, and destruction from inside a handler.
#include <gtest/gtest.h>

#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

TEST(Events, RaiseIsSynchronousInSubscriptionOrderAndTwiceMeansTwice) {
  Event<int> e;
  std::vector<std::string> log;
  EXPECT_FALSE(e.HasListeners());
  // The handler is a named object so that the same one can be subscribed twice. Equal handlers are
  // not merged, so Raise(1) logs "a1" on both sides of "b1".
  auto h = [&](int v) { log.push_back("a" + std::to_string(v)); };
  e.Subscribe(h);
  e.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
  e.Subscribe(h);
  EXPECT_TRUE(e.HasListeners());
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));
}

TEST(Events, DispatchWalksASnapshot) {
  Event<> e;
  std::vector<std::string> log;
  // The first handler captures b by reference because it is subscribed before B has an id. The id
  // is filled in before the first raise, so the handler removes the right subscription.
  SubscriptionId b = 0;
  bool addedC = false;
  e.Subscribe([&] {
    log.push_back("A");
    e.Unsubscribe(b);
    // Without this guard the second raise would subscribe another C. The handler also unsubscribes
    // b again in that raise, when the id is already gone, and the log must still be A, C.
    if (!addedC) {
      addedC = true;
      e.Subscribe([&] { log.push_back("C"); });
    }
  });
  b = e.Subscribe([&] { log.push_back("B"); });
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"A"})) << "B removed before its turn; C waits for the next raise";
  log.clear();
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
}

TEST(Events, AHandlerMayUnsubscribeItselfAndRaiseAgain) {
  Event<int> e;
  std::vector<int> seen;
  SubscriptionId self = 0;
  // Raise(0) records 0, raises 1, which raises 2, and then the calls unwind. Only depth 0
  // unsubscribes, after both nested raises have returned; removing the handler before raising
  // would leave them no listener.
  self = e.Subscribe([&](int depth) {
    seen.push_back(depth);
    if (depth < 2) e.Raise(depth + 1);
    if (depth == 0) e.Unsubscribe(self);
  });
  e.Raise(0);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  e.Raise(0);
  EXPECT_EQ(seen.size(), 3u);
}

class Listener : public ComponentT<Listener> {
 public:
  // Static, so every Listener in the process shares it. A subscription left behind here would be
  // seen by any later test.
  static inline Event<const std::string&> screenChanged;
  std::vector<std::string> seen;
  SubscriptionId sub = 0;
  GameObject* destroyOnEvent = nullptr;
  void OnEnable() override {
    sub = screenChanged.Subscribe(this, [this](const std::string& s) {
      seen.push_back(s);
      if (destroyOnEvent) engine()->Destroy(destroyOnEvent);
    });
  }
  void OnDisable() override { screenChanged.Unsubscribe(sub); }
};

TEST(Events, HandlersOfObjectsDestroyedDuringTheRaiseAreSkipped) {
  CallLog log;  // outlives the engine, whose teardown still logs
  EngineHarness h;
  auto* first = h.engine().CreateObject("Closer")->AddComponent<Listener>();
  GameObject* popupObj = h.engine().CreateObject("Popup");
  auto* popup = popupObj->AddComponent<Listener>();
  popupObj->AddComponent<Probe>(&log);
  // The first listener subscribed before the popup, in its own OnEnable, so its handler runs first
  // and can destroy the popup before the popup's turn.
  first->destroyOnEvent = popupObj;
  h.Step();
  Listener::screenChanged.Raise("Gameplay");
  EXPECT_EQ(first->seen, (std::vector<std::string>{"Gameplay"}));
  EXPECT_TRUE(popup->seen.empty()) << "its owner died before its turn";
  EXPECT_EQ(log.Count("Popup:OnDisable"), 0u) << "callbacks wait for the end of the frame";
  h.Step();
  EXPECT_EQ(log.Count("Popup:OnDisable"), 1u);
  EXPECT_EQ(log.Count("Popup:OnDestroy"), 1u);
  EXPECT_EQ(Listener::screenChanged.listenerCount(), 1u);
  h.engine().Destroy(first->gameObject());
  h.Step();
  EXPECT_FALSE(Listener::screenChanged.HasListeners());
}

TEST(Events, OwnedSubscriptionsEndWithTheOwnerEvenWithoutUnsubscribe) {
  EngineHarness h;
  Event<> e;
  int calls = 0;
  GameObject* o = h.engine().CreateObject("O");
  e.Subscribe(o, [&] { ++calls; });
  e.Raise();
  // No frame is stepped after this, so the second raise finds a dead owner whose end-of-frame
  // callbacks have not run. The count must still stay at 1.
  h.engine().Destroy(o);
  e.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(e.HasListeners());
}

}  // namespace
}  // namespace pel::test
