// The results screens' lives (life_grant.h), through LifeController.
#include "results/small/life_grant.h"

#include <string>

#include "lives/life_controller.h"
#include "platform/base/log.h"

namespace pel {

bool HasLifeForMatch() {
  const LifeController* lives = LifeController::Instance();
  return !lives || lives->livesCount > 0;
}

void GrantLives(int count) {
  if (LifeController* lives = LifeController::Instance()) {
    lives->OnLifeRefilled(count, true);
    return;
  }
  LogWarning("GiftRewardPopup", "no lives model: " + std::to_string(count) + " lives not granted");
}

}  // namespace pel
