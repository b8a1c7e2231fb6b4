// The match channel (game_controller.h).
#include "multiplayer/game_controller.h"

#include "state/profile/player_data_event.h"

namespace pel {

// Clears the static match record at two depths: ResetForNewMatch drops only the opponent's name
// and presence, while ResetAll also drops its relay identity, the flags and both time lists.
void GameController::ResetForNewMatch() {
  OtherPlayerName.clear();
  isOtherPlayerConnected = false;
}

void GameController::InvokPlayerInfoUpdateEvet() { PlayerDataEvent::OnPlayerDataUpdate.Raise(); }

void GameController::ResetAll() {
  ResetForNewMatch();
  otherPlayer.reset();
  isOtherPlayerGamePause = false;
  doRematch = false;
  doRematchStart = false;
  meWordCompleteTime.clear();
  otherWordCompleteTime.clear();
}

}  // namespace pel
