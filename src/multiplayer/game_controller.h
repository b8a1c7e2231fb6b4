// The match channel: who the opponent is and whether it is still there, as the relay manager records it,
// and the per-round completion times of both players. Kept for the whole run (PhotonSingleton); the data
// is static so every screen of a match reads the same record. Announces the opponent's data to the
// player cards (PlayerDataEvent). Rematches belong to the match screens and are not offered here.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/photon_singleton.h"
#include "platform/relay/relay_messages.h"

namespace pel {

class GameController : public ComponentT<GameController, PhotonSingleton<GameController>> {
 public:
  static constexpr const char* kObjectName = "GameController";

  static inline std::string OtherPlayerName;
  static inline bool isOtherPlayerConnected = false;
  static inline std::optional<RelayPlayer> otherPlayer;
  static inline bool isOtherPlayerGamePause = false;
  static inline bool doRematch = false;
  static inline bool doRematchStart = false;
  static inline std::vector<int> meWordCompleteTime;
  static inline std::vector<int> otherWordCompleteTime;

  void Start() override { KeepAcrossSceneLoads(); }

  // A new opponent: the opponent's name and presence forgotten.
  static void ResetForNewMatch();
  // The opponent's data is known: the player cards refresh.
  static void InvokPlayerInfoUpdateEvet();
  // Everything of the last match forgotten (tests and a fresh run).
  static void ResetAll();
};

}  // namespace pel
