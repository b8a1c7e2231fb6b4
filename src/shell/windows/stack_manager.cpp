// The window stack (stack_manager.h).
#include "shell/windows/stack_manager.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "shell/boot/app_plugin.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/window_answers.h"
#include "shell/windows/window_templates.h"
#include "shell/windows/window_ui.h"
#include "state/config/firebase_controller.h"
#include "state/core/constants.h"
#include "state/core/extention_menthods.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Every accepted back step closes the gate for this many seconds, so a quick second press does not
// close the next window too.
constexpr float kBackStepLock = 0.7f;

// Names whose back step goes through the routing.
bool IsRoutedName(std::string_view name) {
  // Compared as whole names. For these HandleGamePlayFlow decides whether the window leaves the
  // stack; other windows are popped directly by OnBackButtonPressed.
  static const std::string_view kRouted[] = {"Gameplay",         "LevelCompletedPopup", "LevelCompletedPopupAB",
                                             "LevelFailedPopup", "LevelFailedPopupAB",  "EpisodeScreen",
                                             "WeeklyScreen",     "OwnPuzzleLevelComplete"};
  return std::find(std::begin(kRouted), std::end(kRouted), name) != std::end(kRouted);
}

bool IsResultPopupName(std::string_view name) {
  return name == "LevelCompletedPopup" || name == "LevelCompletedPopupAB" || name == "LevelFailedPopup" ||
         name == "LevelFailedPopupAB" || name == "OwnPuzzleLevelComplete";
}

// The two answers stand for two different components that a window may carry; None closes the
// window without asking it.
enum class Answer { None, OnBackButton, OnBackButtonPressed };

// Which back-key answer a window name asks for.
Answer AnswerOf(std::string_view name) {
  // A listed window that lacks the matching component may still close, so an entry here only has
  // an effect together with that component.
  static const std::pair<std::string_view, Answer> kTable[] = {
      {"PersonalizeDataDeleteInfo", Answer::OnBackButtonPressed},
      {"WinnerScreen", Answer::OnBackButton},
      {"opponentFindScreen", Answer::OnBackButton},
      {"PersonalizeOfferAccept", Answer::OnBackButtonPressed},
      {"RoundScreenPopup", Answer::OnBackButton},
      {"LevelFailedPopup", Answer::OnBackButton},
      {"GiftBarRewardPopup", Answer::OnBackButton},
      {"HelpTipsPopup", Answer::OnBackButton},
      {"LevelFailedPopupAB", Answer::OnBackButton},
      {"RescueTimePopupAB", Answer::OnBackButton},
      {"PersonalizeDeleteNotice", Answer::OnBackButton},
      {"PersonalizeDataErasedNotice", Answer::OnBackButton},
      {"RescueTimePopup", Answer::OnBackButton},
      {"ThanksForWatchingPopupNew", Answer::OnBackButton},
  };
  for (const auto& [n, a] : kTable)
    if (n == name) return a;
  return Answer::None;
}

GameplayFlow* FlowOn(GameObject* window) {
  return window ? window->GetComponentInChildren<GameplayFlow>(true) : nullptr;
}

// The level window's routing face: on the window named "Gameplay" nearest the top, else any active one.
GameplayFlow* LevelWindowFlow(const StackManager& stack) {
  for (GameObject* w : stack.WindowsTopFirst())
    if (w->name() == "Gameplay")
      if (GameplayFlow* f = FlowOn(w)) return f;
  // Reached when no stacked window named "Gameplay" yields a flow; the result can still be null,
  // and callers test for it.
  return FindComponent<GameplayFlow>();
}

}  // namespace

const std::vector<std::string>& StackManager::screensforunloading() {
  // Opening one of these raises the unload request in OnScreenStatusUpdated; closing one does not.
  static const std::vector<std::string> names = {"EpisodeScreen", "MainMenu", "LevelCompletedPopupAB",
                                                 "opponentFindScreen", "WinnerScreen"};
  return names;
}

const std::vector<std::string>& StackManager::ScreensToIgnoreWhileHide() {
  static const std::vector<std::string> names = {"SettingsPopup", "DailyChallenge", "CustomizeGameplay",
                                                 "HelpTipsPopup", "RoundScreenPopup"};
  return names;
}

void StackManager::Awake() { Singleton<StackManager>::Awake(); }

void StackManager::OnEnable() {
  // Only the registered instance subscribes; with two subscribers one back key would take two
  // steps.
  if (instance.Get() != this) return;  // a second copy about to go
  backSub_ = InputController::OnBackButtonPressedEvent.Subscribe(this, [this](bool ignore) { OnBackButtonPressed(ignore); });
  statusSub_ = OnScreenStatusChangedEvent.Subscribe(
      this, [this](bool s, const std::string& n, bool h) { OnScreenStatusUpdated(s, n, h); });
  // Window opacity hangs on this subscription: PushScreen and PopScreeen only raise the event, and
  // the handler sets the alphas.
  stackSub_ = GameWindowStackChangedEvent.Subscribe(
      this, [this](GameObject* pushed, GameObject* popped) { OnGameWindowStackChanged(pushed, popped); });
}

void StackManager::OnDisable() {
  InputController::OnBackButtonPressedEvent.Unsubscribe(backSub_);
  OnScreenStatusChangedEvent.Unsubscribe(statusSub_);
  GameWindowStackChangedEvent.Unsubscribe(stackSub_);
  backSub_ = statusSub_ = stackSub_ = 0;
}

// ---------------------------------------------------------------- opening

GameObject* StackManager::SpawnUIScreen(std::string_view screenName, bool doRequireLoading, bool setUIParent) {
  return SpawnUIScreen(screenName, doRequireLoading, 0.0f, setUIParent, true);
}

// A window the scene already holds takes precedence and is merely reactivated; otherwise one is
// built from its template. On both paths the status event comes before the push. Returns null when
// no template exists or a listener destroyed the new window.
GameObject* StackManager::SpawnUIScreen(std::string_view screenName, bool doRequireLoading, float loadTime,
                                        bool setUIParent, bool SetPositionOnZero) {
  if (PrespawedScreen* entry = PrespawnedByName(screenName)) {
    GameObject* window = entry->screenObject.Get();
    if (doRequireLoading) InputController::DisableInputForDelay(loadTime);
    window->SetActive(true);
    ExtentionMenthods::OnWindowSpawned(window);
    // Name and kind are copied before the event is raised, because listeners may change the
    // prespawned list; entry is not read after that.
    const std::string name = entry->screenName();
    const bool isScreen = entry->isScreen;
    FirebaseController::LogCrashlyticsCustomKeys("CurrentScreen", name);
    OnScreenStatusChangedEvent.Raise(true, name, false);
    // A full screen hides the window it covers. One that is still on the stack is exempt: a main
    // menu hidden by a back step is itself the top, and would be switched off right after being
    // switched on.
    if (isScreen && !IsOnStack(window)) {
      if (GameObject* top = PeekScreen()) top->SetActive(false);
    }
    // Does nothing for a window already on the stack, which keeps its old position.
    PushScreen(window);
    ManageUIInput(true);
    return window;
  }

  const GameObject* tmpl = WindowTemplates::Find(screenName);
  if (tmpl == nullptr) {
    LogWarning("StackManager", "no window named '" + std::string(screenName) + "'");
    return nullptr;
  }
  Engine* e = engine();
  GameObject* window = e->Instantiate(*tmpl);  // its creation and enable steps see "<name>(Clone)"
  // Later lookups compare plain names such as "MainMenu", which a name ending in "(Clone)" would
  // not match.
  window->SetName(std::string(screenName));
  GameObject* canvas = UICanvas.Get();
  if (setUIParent && canvas) window->SetParent(canvas, true);
  FillParentRect(window, SetPositionOnZero);
  window->SetActive(true);
  window->SetAsLastSibling();
  ExtentionMenthods::OnWindowSpawned(window);
  const std::string name(screenName);
  FirebaseController::LogCrashlyticsCustomKeys("CurrentScreen", name);
  OnScreenStatusChangedEvent.Raise(true, name, false);  // listeners still see the previous top
  if (!window->alive()) return nullptr;                 // a listener removed it
  PushScreen(window);
  ManageUIInput(true);
  return window;
}

GameObject* StackManager::DespawnLastScreenAndSpawningNewScreen(std::string_view screenName, float despawnDelay) {
  // The swap itself happens at once; only the gate waits, for example 0.75 s for a despawnDelay of
  // 0.25. The spawn below passes false for loading, since a timed closing of its own would replace
  // this one.
  InputController::DisableInputForDelay(despawnDelay + 0.5f);
  DeSpawnUIScreen(0);
  return SpawnUIScreen(screenName, false, 0.0f, true, true);
}

// Takes the top off without asking the window and without the routing, unlike OnBackButtonPressed,
// and plays no closing transition.
void StackManager::DeSpawnUIScreen(float /*delayTime*/) {
  GameObject* top = PopScreeen();
  if (top != nullptr) {
    // Copied because the event below still needs the name after the window has been destroyed.
    const std::string name = top->name();
    PrespawedScreen* entry = PrespawnedByName(name);
    if (entry != nullptr) {
      // Only hidden, so that the next opening by this name finds and reuses it.
      entry->screenObject->SetActive(false);
      OnScreenStatusChangedEvent.Raise(false, name, false);
    } else if (name == "opponentFindScreen") {
      DestroyWindow(top);
      // The window below goes with the search screen, except the main menu, which is never destroyed.
      GameObject* next = PeekScreen();
      if (next != nullptr && next->name() != "MainMenu") DestroyWindow(PopScreeen());
      ManageUIInput(false);
      return;
    } else {
      // A built window taken off the stack is not left behind in the scene.
      DestroyWindow(top);
      OnScreenStatusChangedEvent.Raise(false, name, false);
    }
  }
  ManageUIInput(false);
}

GameObject* StackManager::LoadResolutionPauseScreen() {
  const GameObject* tmpl = WindowTemplates::Find("ResolutionAlert");
  if (tmpl == nullptr) {
    LogWarning("StackManager", "no template 'ResolutionAlert'");
    return nullptr;
  }
  // Instantiated beside the stack: nothing is pushed and no event is raised, so a back step still
  // acts on the window underneath.
  GameObject* overlay = engine()->Instantiate(*tmpl);
  overlay->SetName("ResolutionAlert");
  if (GameObject* canvas = UICanvas.Get()) overlay->SetParent(canvas, true);
  FillParentRect(overlay, true);
  return overlay;
}

// ---------------------------------------------------------------- closing

void StackManager::OnBackButtonPressed(bool ignoreInput) {
  // Popup buttons pass true because their own tap has just closed the gate: the quit popup locks
  // input for 0.7 s and calls this after a short delay, when the gate can still be closed.
  if (!ignoreInput && !InputController::canInput()) return;
  InputController::DisableInputForDelay(kBackStepLock);

  GameObject* top = PeekScreen();
  PrespawedScreen* entry = GetPrespawnedScreenData(top);
  // Reset for each step, as both this method and HandleGamePlayFlow may set it; when it ends up
  // true, the last block leaves the window to its closing transition.
  doesContainsWindowTransition = false;
  bool closeResult = false;

  if (top != nullptr && entry != nullptr && entry->isScreen && top->name() == "MainMenu") {
    // A close request on the main menu hides it: it stays on the stack (it is never popped or destroyed)
    // and opening "MainMenu" shows it again. No event: nothing was taken off the stack. The back key
    // never gets here (over the main menu it asks to quit).
    if (doAllowPerformBackForPopups(top)) top->SetActive(false);
  } else if (top != nullptr && entry != nullptr && entry->isScreen) {
    // A window that refuses stays on the stack, though the 0.7 s lock taken above still applies.
    if (doAllowPerformBackForPopups(top)) {
      // A full screen the scene holds: popped once here; the routing does not pop again.
      const std::string name = top->name();
      PopScreeen();
      doesContainsWindowTransition = ExtentionMenthods::OnWindowDespawned(top);
      // The last argument says the pop has been done; a second pop would take the window
      // underneath off the stack.
      closeResult = HandleGamePlayFlow(top, true, true);
      OnScreenStatusChangedEvent.Raise(false, name, false);
    }
  } else if (top != nullptr) {
    if (doAllowPerformBackForPopups(top)) {
      const std::string name = top->name();
      if (IsRoutedName(name)) {
        closeResult = HandleGamePlayFlow(top, true, false);
      } else {
        PopScreeen();
        doesContainsWindowTransition = ExtentionMenthods::OnWindowDespawned(top);
        closeResult = true;
      }
      OnScreenStatusChangedEvent.Raise(false, name, false);
    }
  }

  // Runs after the pops, so the window now on top gets its pointer input back.
  ManageUIInput(false);

  // The alive test matters because the routing may already have destroyed the window: leaving
  // "EpisodeScreen" does so and still returns true.
  if (closeResult && !doesContainsWindowTransition && top != nullptr && top->alive()) {
    // Looked up afresh instead of reusing entry, since event listeners have run in between.
    if (GetPrespawnedScreenData(top) != nullptr) {
      top->SetActive(false);  // stays in the scene for its next opening
    } else {
      DestroyWindow(top);
    }
  }
}

// Asks the window itself whether it may close. The component's reply counts only for names in the
// answer table; "LevelCompletedPopup", for instance, is not listed and closes unasked.
bool StackManager::doAllowPerformBackForPopups(GameObject* window) {
  if (window == nullptr) return true;
  switch (AnswerOf(window->name())) {
    case Answer::OnBackButton:
      if (auto* a = window->GetComponent<OnBackButtonAnswer>()) return a->OnBackButton();
      return true;
    case Answer::OnBackButtonPressed:
      if (auto* a = window->GetComponent<OnBackButtonPressedAnswer>()) return a->OnBackButtonPressed();
      return true;
    case Answer::None:
      return true;
  }
  return true;
}

std::string StackManager::HomeTarget() const {
  const UserProfile* profile = UserProfile::Instance();
  // A missing profile counts as classic mode. Daily challenge mode leads to "MainMenu" even when
  // episodes are available.
  const GameModes mode = profile ? profile->GetGameMode() : GameModes::ClassicMode;
  return (mode != GameModes::DailyChallangeMode && Constants::IsEpisodeAvailable) ? "EpisodeScreen" : "MainMenu";
}

// Routes the step for level, result and episode windows. The return value tells the caller whether
// it still has to hide or destroy RemovingScreen; alreadyClosed means the caller has popped it, so
// each pop here is conditional on it.
bool StackManager::HandleGamePlayFlow(GameObject* RemovingScreen, bool doRemoveScreen, bool alreadyClosed) {
  const std::string name = RemovingScreen->name();
  const std::string home = HomeTarget();

  // A substring match, so a prespawned full screen whose name merely contains "Gameplay" takes
  // this branch too.
  if (name.find("Gameplay") != std::string::npos) {
    GameplayFlow* flow = FlowOn(RemovingScreen);
    // Unless home was pressed, a back step does not leave the level: it does nothing once the
    // level is completed or a rescue is running, and otherwise dismisses the help or pauses.
    if (flow == nullptr || !flow->isHomeButtonPressed()) {
      if (flow == nullptr || flow->isLevelCompleted() || flow->isRescueCalled()) return false;
      // Help goes first: one step removes it, and a further step without help opens the pause.
      if (flow->isHelpAvailable()) {
        flow->DestroyHintShuffleDeleteShareHelp();
      } else {
        flow->OnPauseButton();
      }
      return false;
    }
    if (!alreadyClosed) PopScreeen();
    const UserProfile* profile = UserProfile::Instance();
    const GameType type = profile ? profile->GetGameType() : GameType::NormalMode;
    // A multiplayer level is removed without opening a home window.
    if (type == GameType::MultiplayerMode) return doRemoveScreen;
    OpenHome(home);
    return doRemoveScreen;
  }

  if (IsResultPopupName(name)) {
    GameplayFlow* level = LevelWindowFlow(*this);
    // When the level is not completed, as after a failure, the popup falls through to the plain
    // closing at the end.
    if (level != nullptr && level->isLevelCompleted()) {
      const bool homePressed = level->isHomeButtonPressed();
      if (!alreadyClosed) PopScreeen();
      // Destroyed here without a transition, which is why this branch returns false: the caller
      // has nothing left to remove.
      DestroyWindow(RemovingScreen);
      if (homePressed) return false;
      GameObject* next = PeekScreen();
      // The level goes with its popup. From MainMenu, Gameplay, LevelCompletedPopup only MainMenu
      // remains, and then the home window opens on top of it.
      if (next != nullptr && next->name() != "MainMenu") DestroyWindow(PopScreeen());
      OpenHome(home);
      return false;
    }
  }

  const bool isEpisode = name == "EpisodeScreen";
  if (!alreadyClosed) PopScreeen();
  if (isEpisode) {
    DestroyWindow(RemovingScreen);
    // Leaving the episode screen leads to the main menu; if a prespawned menu is still on the
    // stack, this shows it again without a second entry.
    SpawnUIScreen("MainMenu", false, 0.0f, true, true);
    return doRemoveScreen;
  }
  // With alreadyClosed the caller has made this call itself, and repeating it would run the
  // despawn step twice.
  if (!alreadyClosed) doesContainsWindowTransition = ExtentionMenthods::OnWindowDespawned(RemovingScreen);
  return doRemoveScreen;
}

void StackManager::OpenHome(const std::string& home) {
  // Without a level map to open, the way home ends on the main menu: shown again when the level hid it.
  if (SpawnUIScreen(home, false, 0.0f, true, true) != nullptr || home == "MainMenu") return;
  PrespawedScreen* menu = PrespawnedByName("MainMenu");
  // A menu that is already active needs no second opening; a hidden or absent one is spawned.
  if (menu == nullptr || !menu->screenObject->activeSelf()) SpawnUIScreen("MainMenu", false, 0.0f, true, true);
}

void StackManager::QuitGame(float delay) {
  Invoke("QuitThisGame", delay, [] { PluginUtilityCollection::SendAppToBackground(); });
}

// ---------------------------------------------------------------- the stack

GameObject* StackManager::PeekScreen() const {
  // Also null when the top entry's window has been destroyed: a dead entry is not skipped here,
  // whereas WindowsTopFirst leaves it out.
  return GameWindowStack.empty() ? nullptr : GameWindowStack.back().Get();
}

std::string StackManager::PeekScreenName() const {
  GameObject* top = PeekScreen();
  return top ? top->name() : std::string();
}

bool StackManager::IsOnStack(const GameObject* window) const {
  if (window == nullptr) return false;
  for (const auto& h : GameWindowStack)
    if (h.Get() == window) return true;
  return false;
}

void StackManager::PushScreen(GameObject* window) {
  // Keeps each window on the stack at most once; pushing it again neither moves it nor raises the
  // event.
  if (window == nullptr || IsOnStack(window)) return;
  GameWindowStack.emplace_back(window);
  GameWindowStackChangedEvent.Raise(window, nullptr);
}

GameObject* StackManager::PopScreeen() {
  if (GameWindowStack.empty()) return nullptr;
  GameObject* popped = GameWindowStack.back().Get();
  // Removed before the event is raised, so that listeners walking the stack already see the new
  // top.
  GameWindowStack.pop_back();
  GameWindowStackChangedEvent.Raise(nullptr, popped);
  return popped;
}

std::vector<GameObject*> StackManager::WindowsTopFirst() const {
  std::vector<GameObject*> out;
  for (auto it = GameWindowStack.rbegin(); it != GameWindowStack.rend(); ++it)
    if (GameObject* w = it->Get()) out.push_back(w);
  return out;
}

void StackManager::AddPrespawnedScreen(GameObject* window, bool isScreen) {
  if (window == nullptr) return;
  // Registering a window again only updates its kind, so the list holds one entry per window.
  if (PrespawedScreen* entry = GetPrespawnedScreenData(window)) {
    entry->isScreen = isScreen;
    return;
  }
  prespawedScreens.push_back(PrespawedScreen{Handle<GameObject>(window), isScreen});
}

PrespawedScreen* StackManager::GetPrespawnedScreenData(const GameObject* window) {
  if (window == nullptr) return nullptr;
  for (auto& e : prespawedScreens)
    if (e.screenObject.Get() == window) return &e;
  return nullptr;
}

// Entries whose window is gone are passed over, so callers may use the returned entry's
// screenObject without a null test.
PrespawedScreen* StackManager::PrespawnedByName(std::string_view name) {
  for (auto& e : prespawedScreens)
    if (e.screenObject.Get() != nullptr && e.screenName() == name) return &e;
  return nullptr;
}

void StackManager::DestroyWindow(GameObject* window) {
  if (window != nullptr && window->alive()) engine()->Destroy(window);
}

// ---------------------------------------------------------------- covered windows

void StackManager::ManageUIInput(bool isSpawning) {
  std::vector<GameObject*> windows = WindowsTopFirst();
  if (windows.empty()) return;
  if (isSpawning) {
    // Index 0 is the new top and keeps its input. Opening only switches off the windows below, and
    // closing only switches on the one that has become the top.
    for (std::size_t i = 1; i < windows.size(); ++i) {
      if (windows[i]->name() == "MainMenu") continue;  // the main menu keeps its pointer input
      if (HasHitTester(windows[i])) SetHitTesterEnabled(windows[i], false);
    }
  } else if (HasHitTester(windows.front())) {
    SetHitTesterEnabled(windows.front(), true);
  }
}

void StackManager::OnGameWindowStackChanged(GameObject* /*PushObject*/, GameObject* /*PopObject*/) {
  // Top down: the top is opaque, every other window transparent, except the one window directly below
  // a listed overlay, which keeps its transparency; that spared window's own name spares nothing.
  const auto& overlays = ScreensToIgnoreWhileHide();
  bool spareNext = false;
  bool first = true;
  for (GameObject* w : WindowsTopFirst()) {
    // With SettingsPopup over Gameplay over MainMenu, the popup gets alpha 1, Gameplay keeps its
    // value and MainMenu gets 0. With HelpTipsPopup over SettingsPopup over Gameplay,
    // SettingsPopup is spared and Gameplay gets 0.
    if (spareNext) {
      spareNext = false;
    } else {
      SetGroupAlpha(w, first ? 1.0f : 0.0f);
      spareNext = std::find(overlays.begin(), overlays.end(), w->name()) != overlays.end();
    }
    // Cleared for a spared window too, so only the topmost one can receive full opacity.
    first = false;
  }
}

void StackManager::OnScreenStatusUpdated(bool isSpawned, const std::string& screenName, bool /*HideInSomeCondition*/) {
  if (!isSpawned) return;
  const auto& names = screensforunloading();
  if (std::find(names.begin(), names.end(), screenName) == names.end()) return;
  ++unloadRequests;
  OnUnloadUnusedResources.Raise();
}

}  // namespace pel
