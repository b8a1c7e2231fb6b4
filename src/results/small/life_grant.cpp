// The results screens' lives (life_grant.h), through the lives model's hooks.
#include "results/small/life_grant.h"

#include <string>

#include "platform/base/log.h"

namespace pel {

bool HasLifeForMatch() {
  const std::optional<int> lives = LifeGrantHooks::livesCount ? LifeGrantHooks::livesCount() : std::nullopt;
  return !lives || *lives > 0;
}

void GrantLives(int count) {
  if (LifeGrantHooks::refill && LifeGrantHooks::refill(count)) return;
  LogWarning("GiftRewardPopup", "no lives model: " + std::to_string(count) + " lives not granted");
}

}  // namespace pel
