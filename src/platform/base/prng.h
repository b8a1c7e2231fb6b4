// The game's own seedable pseudo-random generator (xoshiro256**, seeded through splitmix64).
// Deterministic across platforms and library versions; std:: distributions are never used.
#pragma once
#include <cstdint>

namespace pel {

class Prng {
 public:
  explicit Prng(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

  void Seed(std::uint64_t seed);
  std::uint64_t NextU64();
  std::uint32_t NextU32() { return static_cast<std::uint32_t>(NextU64() >> 32); }
  // Uniform in [0, bound) without modulo bias; bound 0 gives 0.
  std::uint64_t Below(std::uint64_t bound);
  // Uniform double in [0, 1).
  double NextDouble();
  // Integer in [lo, hiExclusive); returns lo when the range is empty.
  int Range(int lo, int hiExclusive);
  // Float in [lo, hiInclusive].
  float Range(float lo, float hiInclusive);

 private:
  std::uint64_t s_[4];
};

}  // namespace pel
