// Records every raise of an engine Event while it lives and unsubscribes when it goes, also when a failed
// assertion returns from the test early, so no handler is left pointing at a finished test's locals.
//   EventRecorder shown(StackManager::OnScreenStatusChangedEvent);
//   ...  EXPECT_EQ(shown.size(), 1u);  EXPECT_EQ(std::get<1>(shown.calls[0]), "MainMenu");
#pragma once
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/engine/event.h"

namespace pel::test {

template <class... Args>
class EventRecorder {
 public:
  using Call = std::tuple<std::decay_t<Args>...>;

  // `alsoRun` is called on each raise after it is recorded (e.g. to look at the world at that moment).
  explicit EventRecorder(Event<Args...>& event, std::type_identity_t<std::function<void(Args...)>> alsoRun = {})
      : event_(event), alsoRun_(std::move(alsoRun)) {
    id_ = event_.Subscribe([this](Args... args) {
      calls.emplace_back(args...);
      if (alsoRun_) alsoRun_(args...);
    });
  }
  ~EventRecorder() { Stop(); }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Stops recording (what was recorded stays).
  void Stop() {
    if (id_ != 0) event_.Unsubscribe(id_);
    id_ = 0;
  }
  std::size_t size() const { return calls.size(); }
  // The I-th argument of every recorded call whose arguments satisfy `keep`.
  template <std::size_t I>
  std::vector<std::tuple_element_t<I, Call>> Arg(const std::function<bool(const Call&)>& keep = {}) const {
    std::vector<std::tuple_element_t<I, Call>> out;
    for (const Call& c : calls)
      if (!keep || keep(c)) out.push_back(std::get<I>(c));
    return out;
  }

  std::vector<Call> calls;

 private:
  Event<Args...>& event_;
  std::function<void(Args...)> alsoRun_;
  SubscriptionId id_ = 0;
};

}  // namespace pel::test
