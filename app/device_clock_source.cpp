// Anchors UTC once and derives local time with the zone offset of that moment.
#include "device_clock_source.h"

#include <chrono>
#include <ctime>

namespace pel {

void InstallDesktopDeviceClock() {
  using namespace std::chrono;
  const auto anchorUtc = system_clock::now();
  const auto anchorMono = steady_clock::now();
  DeviceClock::Set([anchorUtc, anchorMono] {
    const auto utc = anchorUtc + duration_cast<system_clock::duration>(steady_clock::now() - anchorMono);
    const std::time_t secs = system_clock::to_time_t(utc);
    std::tm local{};
    localtime_r(&secs, &local);
    DeviceMoment m;
    m.local.year = local.tm_year + 1900;
    m.local.month = local.tm_mon + 1;
    m.local.day = local.tm_mday;
    m.local.hour = local.tm_hour;
    m.local.minute = local.tm_min;
    m.local.second = local.tm_sec < 60 ? local.tm_sec : 59;
    const auto sub = duration_cast<nanoseconds>(utc.time_since_epoch()).count() % 1'000'000'000;
    m.local.subTicks = static_cast<int>((sub < 0 ? sub + 1'000'000'000 : sub) / 100);
    m.utcOffsetSeconds = local.tm_gmtoff;
    return m;
  });
}

}  // namespace pel
