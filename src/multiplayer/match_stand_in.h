// The match as it is played until the match screens exist: one round, the first to solve the board wins.
// `GamePlayContoller` counts the groups on both boards for the computer opponent, hears the player's
// solve (the level window's match branch) and the opponent's (the computer's round, or a real
// opponent's "GameCompleteInfo" call from the opponent's actor only), records the result once and opens
// "WinnerScreen", a plain window that says who won and goes back to the menu.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/relay/relay_client.h"

namespace pel {

class GamePlayContoller : public ComponentT<GamePlayContoller> {
 public:
  static constexpr const char* kResultCall = "GameCompleteInfo";

  static inline Handle<GamePlayContoller> instance;
  static GamePlayContoller* Instance() { return instance.Get(); }

  static inline int PlayerCountAI = 0;
  static inline int OtherPlayerCountAI = 0;

  // Opens the window that shows the result (the level window's stack), set by the wiring.
  static inline std::function<void(const std::string& window)> openWindow;

  bool gameComplete = false;
  bool playerWon = false;

  void Awake() override;
  void OnDestroy() override;

  // The match starts: counters reset; against a real opponent the controller listens to its calls.
  static void InitGamePlay();
  // The player solved the board (first solve wins).
  void OnPlayerSolved();
  // The opponent solved its board.
  void OnOpponentSolved();
  // Records the result once (won or lost), leaves the room and opens "WinnerScreen" after `delay`.
  void OnGameComplete(bool isPlayerWon, bool isLevelfailed, double delay);
  // A call from the relay: only the opponent's actor may end the match.
  void OnRelayCall(const RelayPlayer& sender, const std::string& method);
};

// The plain result window: "txt_title" says who won, "btnClose" goes back to the menu.
void RegisterWinnerScreenStandIn();

}  // namespace pel
