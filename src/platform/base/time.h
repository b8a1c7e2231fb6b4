// Time values of the whole game: integer microseconds, never floating seconds in state.
// Conversion helpers only; nothing here reads a clock (the front end passes time in).
#pragma once
#include <cmath>
#include <cstdint>

namespace pel {

// A duration or a point on one of the engine's clocks, in microseconds.
using Micros = std::int64_t;

constexpr Micros kMicrosPerSecond = 1'000'000;

// Seconds (as the game's data states them) to microseconds, rounded to the nearest microsecond.
inline Micros SecondsToMicros(double seconds) { return static_cast<Micros>(std::llround(seconds * 1e6)); }
constexpr double MicrosToSeconds(Micros us) { return static_cast<double>(us) / 1e6; }
constexpr float MicrosToSecondsF(Micros us) { return static_cast<float>(static_cast<double>(us) / 1e6); }

// The time of frame k at a fixed rate, floor(k * 1e6 / fps) microseconds.
constexpr Micros FrameTime(std::int64_t frame, int fps = 60) { return frame * kMicrosPerSecond / fps; }

}  // namespace pel
