// The lives the results screens read and grant: whether a match can start (a life left) and a gift's
// lives, through the one lives model, which the program's wiring (flow/wiring.cpp) reaches for them.
#pragma once
#include <functional>
#include <optional>

namespace pel {

struct LifeGrantHooks {
  // The lives model's count; nullopt when the scene has no lives model. Unset: no lives model.
  static inline std::function<std::optional<int>()> livesCount;
  // Adds `count` lives through the lives model; false when the scene has none. Unset: none.
  static inline std::function<bool(int count)> refill;
};

// True when the lives model has a life left (or the scene has no lives model).
bool HasLifeForMatch();
// Adds `count` lives through the lives model; without one nothing is granted (logged).
void GrantLives(int count);

}  // namespace pel
