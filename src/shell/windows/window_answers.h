// What the window stack asks of particular windows: the back-key answers of the windows that may
// veto a back step, and the level window's flags and steps that the back-step routing reads. Window
// components derive from these; the stack finds them on the window. Interfaces only.
#pragma once
#include "platform/engine/component.h"

namespace pel {

// A window whose component answers the back key under the name `OnBackButton`: true lets the stack
// go on, false means the window acted itself (or wants nothing to happen).
class OnBackButtonAnswer : public Component {
 public:
  virtual bool OnBackButton() = 0;
};

// The same answer under the name `OnBackButtonPressed`.
class OnBackButtonPressedAnswer : public Component {
 public:
  virtual bool OnBackButtonPressed() = 0;
};

// The level window ("Gameplay") as the back-step routing sees it.
class GameplayFlow : public Component {
 public:
  virtual bool isHomeButtonPressed() const = 0;
  virtual bool isLevelCompleted() const = 0;
  virtual bool isRescueCalled() const = 0;
  virtual bool isHelpAvailable() const = 0;
  // Dismisses the in-level help.
  virtual void DestroyHintShuffleDeleteShareHelp() = 0;
  // Opens "PausePopup" over the level window.
  virtual void OnPauseButton() = 0;
  // Marks the level as left through the home button (the next back step goes home).
  virtual void MarkHomeButtonPressed() = 0;
};

}  // namespace pel
