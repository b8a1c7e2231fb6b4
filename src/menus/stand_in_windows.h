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

// The opponent search's stand-in until the multiplayer screens exist: a search costs a life as it starts,
// and since no opponent can be found here, the life comes back when the search gives up after
// kSearchSeconds (or when the player closes the window while it searches). With no life left it opens
// the refill popup instead of searching. Its lives panel's button waits while a search runs.
class OpponentSearchStandIn : public ComponentT<OpponentSearchStandIn> {
 public:
  static constexpr double kSearchSeconds = 8.0;
  bool searching = false;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EndSearch();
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
