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
#include "customise/customize_shop_popup.h"
#include "customise/profile/edit_profile_popup.h"
#include "kit/lives/life_panel.h"
#include "kit/services/tournament_controller.h"
#include "menus/main_menu.h"
#include "kit/services/gpgs_manager.h"
#include "platform/services/facebook_manager.h"
#include "platform/services/link_opener.h"
#include "settings/settings_popup.h"
#include "state/config/gdpr_controller.h"
#include "state/config/sdk_initializer.h"
#include "state/profile/user_profile.h"

// The level window's joins (WireLevelWindow).
#include "customise/customize_gameplay.h"
#include "customise/customize_shop_popup.h"
#include "customise/level_screen_link.h"
#include "gameplay/display/game_play_ui.h"
#include "gameplay/window/gameplay.h"
#include "kit/popups/customise_tabs.h"
#include "kit/lives/life_controller.h"
#include "results/small/life_grant.h"
#include "shops/power_shop_popup.h"
#include "state/session/level_session.h"

// The match mode's wiring (WireMultiplayer below).
#include "gameplay/window/gameplay.h"
#include "kit/popups/result_flow.h"
#include "kit/lives/life_controller.h"
#include "kit/lives/life_panel.h"
#include "multiplayer/ai_manager.h"
#include "multiplayer/match_stand_in.h"
#include "multiplayer/network_manager.h"
#include "multiplayer/opponent_find_screen.h"
#include "platform/storage/files.h"
#include "shell/windows/stack_manager.h"
#include "state/core/constants.h"
#include "state/levels/level_finder.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// The match mode: the search window's lives and level files, the lives panel's refill while a search
// runs, the unlock popup's rerun of the menu's match button, the result popups' relay hooks, and the
// computer opponent's and the match's view of the level window.
void WireMultiplayer() {
  opponentFindScreen::hooks.livesLeft = [] {
    LifeController* lives = LifeController::Instance();
    return lives ? lives->livesCount : 0;
  };
  opponentFindScreen::hooks.reduceLife = [](int n) {
    LifeController* lives = LifeController::Instance();
    return lives && lives->ReduceLife(n);
  };
  opponentFindScreen::hooks.refillLife = [](int n, bool automatic) {
    if (LifeController* lives = LifeController::Instance()) lives->OnLifeRefilled(n, automatic);
  };
  opponentFindScreen::hooks.addLifePanel = [](GameObject* content) { AddLifePanel(content, {250, 52}, {0, 420}); };
  opponentFindScreen::hooks.levelExists = [](const SendMultiplayerLevelData& d) {
    LevelQuery q;
    q.mode = GameModes::MultiplayerMode;
    q.gameType = GameType::MultiplayerMode;
    q.folder = d.CategoryName;
    q.levelNo = d.LevelNo;
    LevelSources src;
    UserProfile* p = UserProfile::Instance();
    src.persistentFolder = p && !p->persistantPath.empty() ? p->persistantPath : Files::PersistentDataPath();
    src.bundles = &ShippedLevelBundles();
    return static_cast<bool>(FindLevel(q, src));
  };
  // The lives panel's refill waits while the search's Play button cannot be pressed any more.
  LifePanel::searchAllowsLifeButton = [] {
    opponentFindScreen* s = opponentFindScreen::instance();
    return s == nullptr || s->PlayButtonActive();
  };
  UnlockMultiplayer::rerunMultiplayerButton = [] {
    if (MainMenu* menu = MainMenu::Instance()) menu->OnMultiplayerButton();
  };
  ResultFlow::connectRelay = [] { NetworkManager::Connect(false); };
  ResultFlow::disconnectRelay = [] {
    if (NetworkManager* m = NetworkManager::Instance()) m->ClearRoomDataAndDisconnect(true);
  };
  auto matchBoard = [] {
    Gameplay* g = Gameplay::Instance();
    UserProfile* p = UserProfile::Instance();
    return g && p && p->GetGameType() == GameType::MultiplayerMode ? g : nullptr;
  };
  AIManager::board.exists = [matchBoard] { return matchBoard() != nullptr; };
  AIManager::board.totalGeneratedGroup = [matchBoard] {
    Gameplay* g = matchBoard();
    return g ? static_cast<int>(g->level->totalNoOfGroup.size()) : 0;
  };
  AIManager::board.isShowLoading = [matchBoard] {
    Gameplay* g = matchBoard();
    return g && g->isShowLoading;
  };
  AIManager::board.playerGroups = [matchBoard] {
    Gameplay* g = matchBoard();
    return g ? g->PlacedGroupCount() : 0;
  };
  AIManager::board.roundSolved = [](int) {
    if (GamePlayContoller* c = GamePlayContoller::Instance()) c->OnOpponentSolved();
  };
  // The match board is ready at once; the computer starts its round with it.
  Gameplay::onMatchBoardBuilt = [](Gameplay& g) {
    g.MultiplayerGameRedy = true;
    if (Constants::isAIPlayer)
      if (AIManager* ai = AIManager::Instance()) ai->AIResetForSeedMode();
  };
  Gameplay::onMatchBoardSolved = [](Gameplay&) {
    if (GamePlayContoller* c = GamePlayContoller::Instance()) c->OnPlayerSolved();
  };
  GamePlayContoller::openWindow = [](const std::string& window) {
    if (StackManager* stack = StackManager::Instance()) stack->SpawnUIScreen(window, false, true);
  };
}

}  // namespace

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
  // it, and opens it only through the system opener the program installed (none in headless runs).
  UserProfile::promptHooks.openUrl = [](const std::string& url) { LinkOpener::Open(url); };
  // A sync that raised the unlock level refreshes the main menu's kept level.
  DataBaseManager::UpdateLevelNoOnFBSync = [] {
    if (MainMenu* menu = MainMenu::Instance()) menu->UpdateLevelNoOnFBSync();
  };
  WireLevelEditor();
  WireMenuChecks();
  WireLevelWindow();
  WireMultiplayer();
  WireNicknameEditor();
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

// ---------------------------------------------------------------- the level window and the windows over it

void WireLevelWindow() {
  // results, daily -> gameplay: the windows over a level ask the open level window to go on, reset its
  // data, show its power counts again or add the rescue's time.
  LevelSession::nextLevel = [] {
    if (Gameplay* level = Gameplay::Instance()) level->NextLevelFromLevelComplete();
  };
  LevelSession::resetLevelData = [] {
    if (Gameplay* level = Gameplay::Instance()) level->ResetCurrentLevelData();
  };
  LevelSession::updatePowerCounts = [] {
    if (Gameplay* level = Gameplay::Instance()) level->UpdatePowerCount();
  };
  // The display adds the time once the rescue popup has gone; a display gone by then adds nothing.
  LevelSession::addMoreTimeLater = [](double delay) {
    if (GamePlayUI* ui = GamePlayUI::Instance()) {
      Handle<GamePlayUI> h(ui);
      ui->Invoke("OnAddMoreTimeToTimer", delay, [h] {
        if (GamePlayUI* d = h.Get()) d->OnAddMoreTimeToTimer();
      });
    }
  };
  // results -> lives: a match needs a life left; a gift's lives go through the lives model.
  LifeGrantHooks::livesCount = []() -> std::optional<int> {
    const LifeController* lives = LifeController::Instance();
    return lives ? std::optional<int>(lives->livesCount) : std::nullopt;
  };
  LifeGrantHooks::refill = [](int count) {
    LifeController* lives = LifeController::Instance();
    if (lives) lives->OnLifeRefilled(count, true);
    return lives != nullptr;
  };
  // results, map, gameplay -> customise: the shop or the in-level picker opens on the tab of its origin.
  CustomiseTabs::choose = [](GameObject& window, Origin origin) {
    if (auto* shop = window.GetComponent<CustomizeShopPopup>())
      shop->setTab(origin);
    else if (auto* picker = window.GetComponent<CustomizeGameplay>())
      picker->setTab(origin);
  };
  // customise -> gameplay: the customisation windows hide the board while shown; the picker keeps the
  // theme button in front.
  LevelScreenLink::mainGamePlay = []() -> GameObject* {
    Gameplay* g = Gameplay::Instance();
    return g ? g->mainGridPanel.Get() : nullptr;
  };
  LevelScreenLink::customizeButton = []() -> GameObject* {
    Gameplay* g = Gameplay::Instance();
    GameObject* bar = g ? g->PowerUpContainer.Get() : nullptr;
    return bar ? bar->Find("btnTheme") : nullptr;
  };
  // gameplay -> shops: the power shop offers the power the level asked for; shops -> gameplay: a pack
  // bought refreshes both power buttons.
  Gameplay::onPowerShopOpened = [](GameObject& shop, int powerType) {
    if (auto* p = shop.GetComponent<PowerShopPopup>()) p->thisPowerDataType = powerType;
  };
  PowerShopPopup::UpdateGameplayPowerCount = [] {
    if (Gameplay* level = Gameplay::Instance()) level->UpdatePowerCount();
  };
}

// ---- house-b: the leaderboard's nickname editor
void WireNicknameEditor() {
  // kit (tournament) -> customise: the leaderboard asks for a nickname with the profile editor in its
  // leaderboard mode.
  TournamentController::openNicknameEditor = [] {
    StackManager* stack = StackManager::Instance();
    GameObject* w = stack ? stack->SpawnUIScreen("EditProfilePopup", false, true) : nullptr;
    if (auto* e = w ? w->GetComponent<EditProfilePopup>() : nullptr) e->CloseBtnShow = 2;
  };
}

}  // namespace pel
