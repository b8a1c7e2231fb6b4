// Hand-overs between the level-complete popup and the windows that open over it, which cannot see it:
// the way straight on to the next level after a reward window closes; and the match relay the popup asks
// (a stand-in until the relay exists: it counts the calls and connects nothing).
#pragma once
#include <functional>

namespace pel {

struct ResultFlow {
  // Installed by the open level-complete popup: when that popup is on top with no coin shop open, opens
  // input and moves on to the next level. Empty while no such popup is open.
  static inline std::function<void()> continueAfterReward;
  static void ContinueAfterReward() {
    if (continueAfterReward) continueAfterReward();
  }
  // The match relay: connecting before a search and leaving the room after a match's popup closes.
  static inline int relayConnects = 0, relayDisconnects = 0;
  static void ConnectRelay() { ++relayConnects; }
  static void DisconnectRelay() { ++relayDisconnects; }
};

}  // namespace pel
