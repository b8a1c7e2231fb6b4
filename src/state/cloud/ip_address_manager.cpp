/*
 * Keeps a UTC base time paired with an engine clock reading, and derives the current server time
 * by adding the engine time elapsed since then. Start and SetServerTime write both halves
 * together, because GetCurrentServerTime is right only while they belong to the same instant.
 * Start also launches the routine that settles the user type.
 */
#include "state/cloud/ip_address_manager.h"

#include "platform/engine/engine.h"
#include "state/session/session_manager.h"

namespace pel {

std::int64_t IpAddressManager::DeviceUtcTicks() {
  const DeviceMoment m = DeviceClock::Now();
  return TicksFromCivil(m.local) - m.utcOffsetSeconds * kTicksPerSecond;
}

void IpAddressManager::Start() {
  startTicks_ = DeviceUtcTicks();
  startReal_ = engine()->unscaledTime();
  started_ = true;
  CheckForLocalUser();
}

void IpAddressManager::CheckForLocalUser(std::function<void(GameUser)> callback) {
  StartRoutine("CheckForLocalUser", Decide(std::move(callback)));
}

Routine IpAddressManager::Decide(std::function<void(GameUser)> callback) {
  co_await WaitNextFrame{};
  // Assigned before the event is raised, so a listener that reads gameUserType already sees Live.
  gameUserType = GameUser::Live;
  if (OnIpAddressFetched.HasListeners()) OnIpAddressFetched.Raise();
  if (callback) callback(gameUserType);
}

CivilTime IpAddressManager::GetCurrentServerTime() const {
  if (!started_ || !engine()) return CivilFromTicks(DeviceUtcTicks());
  const Micros elapsed = engine()->unscaledTime() - startReal_;
  return CivilFromTicks(startTicks_ + elapsed * (kTicksPerSecond / 1'000'000));
}

void IpAddressManager::SetServerTime(const CivilTime& time) {
  startTicks_ = TicksFromCivil(time) - 3600 * kTicksPerSecond;
  startReal_ = engine() ? engine()->unscaledTime() : 0;
  started_ = true;
  isLocalTimeUsed = false;
}

}  // namespace pel
