// The program's window table (window_table.h).
#include "flow/window_table.h"

#include <array>
#include <string>

#include "achievements/achievement_screen.h"
#include "cloud/cloud_scene.h"
#include "consent/consent_windows.h"
#include "customise/customize_shop_popup.h"
#include "daily/daily_challenge.h"
#include "editor/entry/creator_popup.h"
#include "gameplay/difficulty/difficulty_aids.h"
#include "kit/help/help_tips_popup.h"
#include "kit/popups/notice_popups.h"
#include "gameplay/window/gameplay.h"
#include "lives/life_refill_popup.h"
#include "map/episode_screen.h"
#include "menus/mode_selection.h"
#include "menus/stand_in_windows.h"
#include "multiplayer/opponent_find_screen.h"
#include "results/results_windows.h"
#include "settings/settings_popup.h"
#include "shops/coin_shop_popup.h"
#include "shops/power_shop_popup.h"
#include "shell/windows/quit_game_popup.h"
#include "startup/startup_windows.h"

namespace pel {
namespace {

// The windows the menu opens whose own screens do not exist yet. A window that gets its own screen
// leaves this list in the commit that adds its row below (else the table reports the clash).
constexpr std::array<std::string_view, 4> kMenuStandIns = {
    "MoreGamesMainMenu", "MoreGamesOfflineFinal", "ClassicModeHelpPopup", "ExpertModeHelpPopup"};

void RegisterMenuStandIns() { RegisterStandInWindows(kMenuStandIns); }

// ---- house-a: the level window's rows
// The level window and the windows the level's display, pause popup and result windows open over it,
// each under its owner; one run of the program's table at the level window's place.
constexpr WindowSource kLevelWindowRows[] = {
    {"gameplay", RegisterGameplayWindowTemplate},
    {"kit (notices and video windows)", RegisterPopupWindowTemplates},
    {"shops (power shop)", RegisterPowerShopTemplate},
    {"shops (coin shop)", RegisterCoinShopTemplate},
    {"customise", RegisterCustomiseWindowTemplates},
};
// ---- end of the level window's rows

// Each row registers only its owner's windows; the order is the order of this list and nothing else.
constexpr WindowSource kProgramWindows[] = {
    {"shell", RegisterShellWindowTemplates},
    {"cloud", RegisterCloudWindowTemplates},
    {"achievements", RegisterAchievementWindowTemplates},
    {"menus", RegisterModeSelectionTemplate},
    {"menus (stand-ins)", RegisterMenuStandIns},
    {"kit (help tips)", RegisterHelpTipsWindowTemplate},
    {"lives", RegisterLifeRefillWindowTemplates},
    {"consent", RegisterConsentWindows},
    {"startup", RegisterStartupWindows},
    {"gameplay (the level window and the windows over a level)", AddLevelWindowRows},
    {"map", RegisterEpisodeScreenTemplate},
    {"daily", RegisterDailyWindowTemplates},
    {"settings", RegisterSettingsWindowTemplates},
    {"results", RegisterResultWindows},
    {"gameplay (difficulty aids)", RegisterDifficultyWindowTemplates},
    // The level editor's windows (developer mode only).
    {"editor", editor::RegisterEditorWindows},
    {"multiplayer", RegisterMultiplayerWindows},
};

}  // namespace

std::span<const WindowSource> ProgramWindowSources() { return kProgramWindows; }

void AddLevelWindowRows() { AddWindowRows(kLevelWindowRows); }

void AddWindowRows(std::span<const WindowSource> sources) {
  for (const WindowSource& source : sources) {
    WindowTemplates::SetClaimant(std::string(source.owner));
    source.registerWindows();
  }
}

std::vector<WindowClaimClash> RegisterWindowTable(std::span<const WindowSource> sources) {
  WindowTemplates::OpenTable();
  AddWindowRows(sources);
  return WindowTemplates::CloseTable();
}

}  // namespace pel
