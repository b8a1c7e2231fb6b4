// The event the profile's player cards listen to: raised once the opponent's data of a match is known
// (by the match channel, which lives with the relay feature). Kept here so the cards need no feature.
#pragma once
#include "platform/engine/event.h"

namespace pel {

struct PlayerDataEvent {
  static inline Event<> OnPlayerDataUpdate;
};

}  // namespace pel
