// The main menu as it stands for now: a scene object that pushes itself onto the window stack when it
// starts and offers a play button that opens "Gameplay" for the current level. Also holds the stand-in
// level window and pause popup the play road needs until puzzle play replaces them, and the builder of
// the main scene (canvas, window stack, input gate, main menu). Not the full menu of modes and offers.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "shell/windows/window_answers.h"

namespace pel {

class Engine;

class MainMenu : public ComponentT<MainMenu> {
 public:
  static constexpr float kTapLock = 0.7f;
  // The main menu of the loaded scene, looked up on first use and kept; null while none is loaded.
  static MainMenu* Instance();

  void Start() override;  // pushes its own window onto the stack
  void OnEnable() override;
  void OnDisable() override;

  // The play button: gated, locks input 0.7 s and opens "Gameplay" for the profile's current Classic
  // level (its last unlocked one) after the common short delay.
  void OnPlayButton();
  // The developer button (shown only with Constants::difficultyGUI): gated, locks input 0.7 s and
  // opens the dynamic-difficulty tuning panel "Dynamic_Difficulty".
  void OnDDButton();
  // Listener of the stack's status event: locks the input gate for 0.7 s on every open and close.
  void OnScreenChangedEvent(bool isSpawned, const std::string& name, bool flag);

 private:
  static inline Handle<MainMenu> instance_;
  SubscriptionId statusSub_ = 0;
};

// The stand-in level window: shows the level number and a pause button; answers the back-step
// routing's questions with its flags.
class GameplayStandIn : public ComponentT<GameplayStandIn, GameplayFlow> {
 public:
  bool homeButtonPressed = false;
  bool levelCompleted = false;
  bool rescueCalled = false;
  bool helpAvailable = false;
  int helpDismissals = 0;

  bool isHomeButtonPressed() const override { return homeButtonPressed; }
  bool isLevelCompleted() const override { return levelCompleted; }
  bool isRescueCalled() const override { return rescueCalled; }
  bool isHelpAvailable() const override { return helpAvailable; }
  void DestroyHintShuffleDeleteShareHelp() override;
  void OnPauseButton() override;  // opens "PausePopup" over the level window
  void MarkHomeButtonPressed() override { homeButtonPressed = true; }

  void Start() override;  // shows the level number
  void OnPauseButtonPressed();  // the pause button: gated, then OnPauseButton
};

// The stand-in pause popup: resume closes it; home marks the level left and closes it and the level.
// The game is paused (the level clock held) while it is shown.
class PausePopupStandIn : public ComponentT<PausePopupStandIn> {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnResumeButtonPressed();
  void OnHomeButtonPressed();
};

// Registers the templates "Gameplay" and "PausePopup".
void RegisterMenuWindowTemplates();

// Builds the main scene's shell into the active scene: "UICanvas" (root canvas 640 x 1136, height
// matched, hit-tester), the window stack and input gate objects, and the "MainMenu" window under the
// canvas, listed as a prespawned full screen. Registers the window templates. Returns the main menu.
GameObject* BuildMainMenuScene(Engine& engine);

}  // namespace pel
