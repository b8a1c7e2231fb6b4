// Plain stand-ins for the windows the main menu and the mode selection open by name before their own
// screens exist: a title, a line saying what will be there and a close button that closes the window
// through the stack. Each is registered under the exact window name the menu opens.
#pragma once
#include <span>
#include <string_view>

#include "platform/engine/component.h"

namespace pel {

class StandInWindow : public ComponentT<StandInWindow> {
 public:
  // The close button: gated (0.7 s lock, close sound), closes the window after the common short delay.
  void OnCloseButtonPressed();
};

// Registers "AchievementScreen", "SettingsPopup", "EditProfilePopup", "MoreGamesMainMenu",
// "MoreGamesOfflineFinal", "opponentFindScreen", "UnlockMultiplayer", "DailyChallenge",
// "ClassicModeHelpPopup" and "ExpertModeHelpPopup", each only while no builder has that name (a world
// of tests without the real windows).
void RegisterStandInWindowTemplates();
// Registers the stand-in of each named window (the program's table names the ones it still needs; a
// stand-in leaves that list when its window's own screen is registered). A name without a stand-in is
// logged as an error.
void RegisterStandInWindows(std::span<const std::string_view> windows);

}  // namespace pel
