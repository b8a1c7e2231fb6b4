// The process-wide slot table behind Handle<T>: one slot per live target, a generation per slot.
// Not thread-safe by design (main thread only).
#include "platform/engine/handle.h"

namespace pel {
namespace detail {

std::vector<HandleSlot>& HandleSlots() {
  static auto* slots = new std::vector<HandleSlot>();  // never freed: targets may outlive statics
  return *slots;
}

namespace {
std::vector<std::uint32_t>& FreeSlots() {
  static auto* free = new std::vector<std::uint32_t>();
  return *free;
}
}  // namespace
}  // namespace detail

HandleTarget::HandleTarget() {
  auto& slots = detail::HandleSlots();
  auto& free = detail::FreeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[slot_].target = this;
  gen_ = slots[slot_].gen;
}

HandleTarget::HandleTarget(const HandleTarget&) : HandleTarget() {}

HandleTarget::~HandleTarget() { KillHandles(); }

void HandleTarget::KillHandles() {
  if (gen_ == 0) return;
  auto& s = detail::HandleSlots()[slot_];
  s.target = nullptr;
  if (++s.gen == 0) s.gen = 1;  // 0 means "empty handle"
  detail::FreeSlots().push_back(slot_);
  gen_ = 0;
}

}  // namespace pel
