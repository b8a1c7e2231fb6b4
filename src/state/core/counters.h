// Stored counters (sessions, days played, slot levels, daily levels) count up by saturating: a counter at
// the largest 32-bit value stays there instead of wrapping to a negative count.
#pragma once
#include <cstdint>
#include <limits>

namespace pel {

constexpr std::int32_t CountedUp(std::int32_t n) { return n == std::numeric_limits<std::int32_t>::max() ? n : n + 1; }

}  // namespace pel
