// The quit confirmation "QuitGamePopup": Yes sends the app to the background and closes the popup, No
// closes it; the back key closes it like any window. Also registers the shell's own templates
// ("QuitGamePopup", "ResolutionAlert"). Not responsible for how the app goes to the background.
#pragma once
#include "platform/engine/component.h"

namespace pel {

class QuitGamePopup : public ComponentT<QuitGamePopup> {
 public:
  static constexpr float kTapLock = 0.7f;
  // Button handlers: gated, lock input 0.7 s, act after the common short delay.
  void OnYesButtonPressed();
  void OnNoButtonPressed();
  // The actions.
  void OnYesButton();
  void OnNoButton();
};

// The sorting order of the "ResolutionAlert" overlay's canvas: above every window.
constexpr int kResolutionAlertSortingOrder = 500;

// Registers the templates "QuitGamePopup" and "ResolutionAlert" with the window template registry.
void RegisterShellWindowTemplates();

}  // namespace pel
