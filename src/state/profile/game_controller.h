// Stand-in for the match controller's one event the profile's player card listens to: raised by the
// opponent search once the opponent's data is known. Replaced by the match subsystem's controller.
#pragma once
#include "platform/engine/event.h"

namespace pel {

class GameController {
 public:
  static inline Event<> OnPlayerDataUpdate;
};

}  // namespace pel
