// xoshiro256** with splitmix64 seeding; bounded draws by rejection so every value is equally likely.
#include "platform/base/prng.h"

namespace pel {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1..63, since a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Prng::Seed(std::uint64_t seed) {
  // SplitMix advances seed through its reference, so each word differs. The state therefore can't
  // be all zeros, which the generator could never leave.
  for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Prng::NextU64() {
  // The output comes from the state before the update, and the order of the updates below is part
  // of the sequence.
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

std::uint64_t Prng::Below(std::uint64_t bound) {
  if (bound == 0) return 0;
  // The limit is a multiple of bound, so each remainder is equally frequent below it; draws at or
  // above it are repeated.
  const std::uint64_t limit = (~std::uint64_t{0}) - ((~std::uint64_t{0}) % bound);
  std::uint64_t v;
  do {
    v = NextU64();
  } while (v >= limit);
  return v % bound;
}

// 53 bits fit a double exactly, so the result stays below 1.
double Prng::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

int Prng::Range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  // Widened before subtracting, as the full int range overflows an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
  return static_cast<int>(lo + static_cast<std::int64_t>(Below(span)));
}

float Prng::Range(float lo, float hiInclusive) {
  // Written negated so that a NaN bound also returns lo.
  if (!(hiInclusive > lo)) return lo;
  // 24 random bits over [0, 2^24] inclusive, so both ends can be drawn.
  const double u = static_cast<double>(Below((1ull << 24) + 1)) / static_cast<double>(1ull << 24);
  const float v = static_cast<float>(lo + (static_cast<double>(hiInclusive) - lo) * u);
  return v > hiInclusive ? hiInclusive : v;
}

}  // namespace pel
