// Plain stand-ins for the windows the main menu and the mode selection open by name before their own
// screens exist: a title, a line saying what will be there and a close button that closes the window
// through the stack. Each is registered under the exact window name the menu opens.
#pragma once
#include "platform/engine/component.h"

namespace pel {

class StandInWindow : public ComponentT<StandInWindow> {
 public:
  // The close button: gated (0.7 s lock, close sound), closes the window after the common short delay.
  void OnCloseButtonPressed();
};

// Registers "AchievementScreen", "SettingsPopup", "EditProfilePopup", "MoreGamesMainMenu",
// "MoreGamesOfflineFinal", "opponentFindScreen", "UnlockMultiplayer", "CreatorPopup", "DailyChallenge",
// "ClassicModeHelpPopup" and "ExpertModeHelpPopup", each only while no builder has that name.
void RegisterStandInWindowTemplates();

}  // namespace pel
