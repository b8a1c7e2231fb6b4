// The user type and the server clock of the main scene. The user type starts NotDefined and becomes
// Live one frame after the manager starts (the only outcome in this build; the readers keep their Local
// branches); each decision is announced by OnIpAddressFetched. The server clock is the device's UTC
// time read once at the start, carried forward by the engine's real (monotonic) time: a pause of the
// application is counted once, at its real length, and changing the device's clock while the game runs
// moves nothing. No server is asked.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/time.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "state/core/singleton.h"

namespace pel {

class IpAddressManager : public Singleton<IpAddressManager> {
 public:
  enum class GameUser { NotDefined = 0, Local = 1, Live = 2 };

  static inline Event<> OnIpAddressFetched;

  IpAddressManager() = default;
  IpAddressManager(const IpAddressManager&) = delete;  // one per game

  void Start() override;

  // Decides the user type one frame from now, announces it, then calls `callback` with it.
  void CheckForLocalUser(std::function<void(GameUser)> callback = nullptr);

  // The server clock (UTC), with sub-second precision. Before the start: the device's UTC time.
  CivilTime GetCurrentServerTime() const;
  // Sets the clock to `time` minus one hour from now on (nothing in the game calls it).
  void SetServerTime(const CivilTime& time);

  GameUser gameUserType = GameUser::NotDefined;
  std::string IpAddress;
  bool isLocalTimeUsed = true;

 private:
  Routine Decide(std::function<void(GameUser)> callback);
  // The device's UTC time now, as ticks.
  static std::int64_t DeviceUtcTicks();

  std::int64_t startTicks_ = 0;  // UTC ticks at the start
  Micros startReal_ = 0;         // the engine's real time at the start
  bool started_ = false;
};

}  // namespace pel
