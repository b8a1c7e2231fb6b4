// The cross-feature wiring (wiring.h).
#include "flow/wiring.h"

#include <cstdlib>

#include "achievements/achievement_screen.h"
#include "cloud/cloud_scene.h"
#include "state/cloud/aws_manager.h"
#include "state/cloud/data_base_manager.h"
#include "consent/consent_windows.h"
#include "editor/entry/lvl_creater_panel.h"
#include "gameplay/window/gameplay.h"
#include "shell/windows/stack_manager.h"
#include "menus/main_menu.h"
#include "kit/services/gpgs_manager.h"
#include "platform/services/facebook_manager.h"
#include "platform/services/link_opener.h"
#include "settings/settings_popup.h"
#include "state/config/gdpr_controller.h"
#include "state/config/sdk_initializer.h"
#include "state/profile/user_profile.h"

namespace pel {

void WireFeatures(std::string currency) {
  // The cloud layer's hooks into the service starter, the level packs' storage and window stack.
  ConnectCloudHooks();
  // consent -> menus: after the consent window the menu shows its help tips; the region's currency (the
  // --currency setting, else the locale's country's).
  ConsentHooks::displayHelpTipsAfter = [](double seconds) {
    if (MainMenu* menu = MainMenu::Instance())
      menu->Invoke("OnDisplayHelpTips", seconds, [h = Handle<MainMenu>(menu)] {
        if (MainMenu* m = h.Get()) m->OnDisplayHelpTips();
      });
  };
  ConsentHooks::regionCurrency = [currency = std::move(currency)] {
    const char* locale = std::getenv("LC_ALL");
    if (locale == nullptr || *locale == 0) locale = std::getenv("LANG");
    return GDPRController::RegionCurrency(locale != nullptr ? locale : "", currency);
  };
  // consent -> the cloud client: a changed personalised-ads choice goes to the player's profile row.
  ConsentHooks::updatePersonalizeData = [] {
    if (AWSManager* aws = AWSManager::instance.Get()) aws->UpdatePersonalizeData();
  };
  // The service starter -> the social network and the game service (both stand-ins: neither is
  // reachable here). The social client's start finishes a sign-out an erasure left due; the game
  // service's silent sign-in fails without a game service and says so, as the menu's sign-in does.
  SDKInitializer::StartSocialNetwork = [] {
    FacebookManager::InitFacebook();
    GDPRController::OnInitCompleted(FacebookManager::IsInitialised());
  };
  SDKInitializer::StartGameServiceSignIn = [] { GPGSManager::Login(); };
  // consent, settings, review: a page address goes to the program's opener, which checks, logs and keeps
  // it and hands nothing to the system.
  UserProfile::promptHooks.openUrl = [](const std::string& url) { LinkOpener::Open(url); };
  // A sync that raised the unlock level refreshes the main menu's kept level.
  DataBaseManager::UpdateLevelNoOnFBSync = [] {
    if (MainMenu* menu = MainMenu::Instance()) menu->UpdateLevelNoOnFBSync();
  };
  WireLevelEditor();
  WireMenuChecks();
}

void WireLevelEditor() {
  // editor -> menus, gameplay: the developer panel plays its level from the main menu or the level window.
  using editor::LvlCreaterPanel;
  // The menu stays on the stack under the level window: the panel stands on the menu when it is on top.
  LvlCreaterPanel::hooks.mainMenuShown = [] {
    StackManager* stack = StackManager::instance.Get();
    return MainMenu::Instance() != nullptr && stack && stack->PeekScreenName() == "MainMenu";
  };
  LvlCreaterPanel::hooks.gameplayShown = [] { return Gameplay::Instance() != nullptr; };
  LvlCreaterPanel::hooks.playFromMainMenu = [] {
    StackManager* stack = StackManager::instance.Get();
    if (!stack) return;
    // The windows over the menu close (at most two); the menu itself stays, since its back step asks to
    // quit the game.
    for (int i = 0; i < 2; ++i) {
      GameObject* top = stack->PeekScreen();
      if (!top || top->name() == "MainMenu") break;
      stack->OnBackButtonPressed(true);
    }
    stack->SpawnUIScreen("Gameplay", false, true);
  };
  LvlCreaterPanel::hooks.nextLevelInGameplay = [] {
    if (Gameplay* g = Gameplay::Instance()) g->NextLevelFromLevelComplete();
  };
}

// ---- house-b: the menu's checks when a window over it hides (the start popups: start_popup_chain.h)
void WireMenuChecks() {
  // settings -> menus: the settings screen hidden, the menu checks for a pending data erasure.
  SettingsPopup::onHidden = [] {
    if (MainMenu* menu = MainMenu::Instance()) menu->CheckForDelete();
  };
  // achievements -> menus: the achievements screen hidden, the menu recounts its badge.
  AchievementScreen::onHidden = [] {
    if (MainMenu* menu = MainMenu::Instance()) menu->OnNotificationStatus();
  };
}

}  // namespace pel
