// Hand-overs between the level-complete popup and the windows that open over it, which cannot see it:
// the way straight on to the next level after a reward window closes; and the match relay the popups ask
// to connect before a search and to leave after a match (hooks the program's wiring points at the relay
// manager; the calls are counted either way).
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
  static inline std::function<void()> connectRelay, disconnectRelay;
  static void ConnectRelay() {
    ++relayConnects;
    if (connectRelay) connectRelay();
  }
  static void DisconnectRelay() {
    ++relayDisconnects;
    if (disconnectRelay) disconnectRelay();
  }
};

}  // namespace pel
