// The opponent search window "opponentFindScreen": the player spends one life, the window then decides
// between a real opponent on the relay and the computer opponent, runs the search timers, announces the
// found opponent with the slowing spin, lets the room's master publish the match start time, fills the
// opponent's record and hands over to the match level. Nobody found within the wait gives the life back
// in the popup "opponentNotFound".
//
// A search that ends before a match starts (not found, closed, back key, lost connection) gives its life
// back exactly once, and the window closes once, whichever of the close and the disconnection report
// comes first. The opponent's properties and the room's rounds are read through the checks of
// opponent_properties.h; a room whose rounds cannot be read ends the search like a lost opponent (the
// room left, the life back, "opponentNotFound"). Lives and level files belong to other parts of the
// program and are reached through `hooks`, which the program's wiring fills.
#pragma once
#include <functional>
#include <string>

#include "multiplayer/network_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "shell/windows/window_answers.h"
#include "state/profile/send_multiplayer_level_data.h"

namespace pel {

class opponentFindScreen : public ComponentT<opponentFindScreen, OnBackButtonAnswer> {
 public:
  struct Hooks {
    std::function<int()> livesLeft;
    std::function<bool(int)> reduceLife;
    std::function<void(int, bool)> refillLife;
    std::function<void(GameObject* content)> addLifePanel;
    std::function<bool(const SendMultiplayerLevelData&)> levelExists;
  };
  static inline Hooks hooks;

  static inline Handle<opponentFindScreen> instance_;
  static opponentFindScreen* instance();

  // --- state (see the window's header comment)
  bool doShowConnectionAlert = true;
  bool doLeaveRoom = true;
  int joinPlayerType = 1;
  bool LifeAnimDone = false;
  bool RotationEffectCalled = false;
  // The search animator's parameters: its speed and whether it was told to stop.
  float animSpeed = 2.0f;
  bool stopAnim = false;
  int slowingSteps = 0, settlingSteps = 0;
  bool lifeSpent = false;
  bool lifeGivenBack = false;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  bool OnBackButton() override { return doLeaveRoom; }

  void OnPlayButtonClick();
  void OnCloseButtonPressed();
  void NetworkManager_OnPhotonResponse(NetworkManager::PhotonResponses value);
  void OpponentAI();
  void opponentNotFound();
  void FillOtherUserData();
  void LoadGamePlay();
  // True while the Play button can still be pressed (the lives panel's refill follows it).
  bool PlayButtonActive() const;

 private:
  Routine StartSteps();
  Routine HandAnimation(double wait);
  Routine LifeAnimation();
  Routine opponentSearch();
  Routine RotationEffect();
  Routine SetRoomLoadTime();
  void GiveLifeBackOnce();
  void CloseOnce();
  void AbortMatchStart(const std::string& why);
  GameObject* Child(const std::string& path) const;

  bool closing_ = false;
  SubscriptionId subscription_ = 0;
  bool subscribed_ = false;
};

// "opponentNotFound": its close button closes it, and whenever it is hidden it asks the window stack for
// one more close, so the search window below goes too.
class opponentNotFound : public ComponentT<opponentNotFound> {
 public:
  void OnCloseButtonPressed();
  void OnDisable() override;

 private:
  bool closedBelow_ = false;
};

// "UnlockMultiplayer": the match mode bought with coins before the unlock level. The price is taken as
// spent coins (the balance falls by the price, nothing counts as free coins); then the multiplayer button
// that opened it runs again (`rerunMultiplayerButton`, installed by the wiring).
class UnlockMultiplayer : public ComponentT<UnlockMultiplayer> {
 public:
  static inline std::function<void()> rerunMultiplayerButton;
  void OnEnable() override;
  void OnCoinButton();
  void OnCloseButtonPressed();
};

// The search window, "opponentNotFound", "UnlockMultiplayer" and "WinnerScreen".
void RegisterMultiplayerWindows();

}  // namespace pel
