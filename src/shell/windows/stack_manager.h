// The window stack: every open screen and popup, opened by name from its template (or shown when the
// scene holds it ready), closed from the top by close buttons and the back key. It hides and
// input-gates covered windows, routes the back step of the level window and the level-result popups,
// lets single windows veto a back step, announces every open and close, asks for unused resources to
// be freed when certain windows open, and sends the app to the background on quitting.
// Not responsible for window contents (templates) or animations (the window hooks).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "state/core/game_modes.h"
#include "state/core/singleton.h"

namespace pel {

// One window that already exists in the scene and is shown and hidden instead of built and destroyed.
struct PrespawedScreen {
  Handle<GameObject> screenObject;
  bool isScreen = true;  // a full screen: opening it deactivates the window that was on top
  // The name of screenObject, or "" when the object no longer exists.
  std::string screenName() const {
    GameObject* o = screenObject.Get();
    return o ? o->name() : std::string();
  }
};

class StackManager : public Singleton<StackManager> {
 public:
  // --- Data
  // The open windows, bottom first (back() is the top). Each window is on it at most once.
  std::vector<Handle<GameObject>> GameWindowStack;
  std::vector<PrespawedScreen> prespawedScreens;
  // The canvas object windows are placed under.
  Handle<GameObject> UICanvas;
  // Set during a back step: true when the window's close animation removes the window itself.
  bool doesContainsWindowTransition = false;

  // (isSpawned, name, HideInSomeCondition): every open (true) and close (false); the third value is
  // always false from the stack.
  static inline Event<bool, const std::string&, bool> OnScreenStatusChangedEvent;
  // (pushed window or null, popped window or null) on every push and pop.
  static inline Event<GameObject*, GameObject*> GameWindowStackChangedEvent;

  // Opening one of these frees unused resources.
  static const std::vector<std::string>& screensforunloading();
  // Overlays under which the window directly below keeps its visibility.
  static const std::vector<std::string>& ScreensToIgnoreWhileHide();
  // How many times the stack asked for unused resources to be freed (engine resources may ignore it).
  int unloadRequests = 0;
  static inline Event<> OnUnloadUnusedResources;

  // --- Opening
  // The short form: loadTime 0 and SetPositionOnZero true.
  GameObject* SpawnUIScreen(std::string_view screenName, bool doRequireLoading, bool setUIParent);
  // Opens the window: a prespawned entry of that name is activated (and pushed), else a new window is
  // built from the template of that name. None when neither exists. Every call builds a new window.
  GameObject* SpawnUIScreen(std::string_view screenName, bool doRequireLoading, float loadTime, bool setUIParent,
                            bool SetPositionOnZero);
  // Replaces the top window: locks input for despawnDelay + 0.5 s, takes the top off, opens screenName.
  GameObject* DespawnLastScreenAndSpawningNewScreen(std::string_view screenName, float despawnDelay);
  // Takes the top window off the stack (delayTime is not used).
  void DeSpawnUIScreen(float delayTime = 0);
  // Builds the "ResolutionAlert" overlay under UICanvas; not pushed, no event.
  GameObject* LoadResolutionPauseScreen();

  // --- Closing
  // Closes (or routes) the top window. The back key calls it with false, close buttons with true. On the
  // main menu it hides the menu, which stays on the stack until "MainMenu" is opened again.
  void OnBackButtonPressed(bool ignoreInput);
  // Sends the app to the background after `delay` seconds (the process keeps running).
  void QuitGame(float delay);

  // --- The stack itself
  GameObject* PeekScreen() const;
  std::string PeekScreenName() const;
  // Pushes a window a scene object opened itself; ignores one already on the stack.
  void PushScreen(GameObject* window);
  // Pops the top without destroying it; null when the stack is empty.
  GameObject* PopScreeen();
  bool IsOnStack(const GameObject* window) const;
  // The live windows, top first (the dump of the app and the harness).
  std::vector<GameObject*> WindowsTopFirst() const;
  // Adds (or replaces, by object) a prespawned entry.
  void AddPrespawnedScreen(GameObject* window, bool isScreen);

  // --- Lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The stack's own listeners and steps (public for the components that call them).
  void OnGameWindowStackChanged(GameObject* PushObject, GameObject* PopObject);
  void OnScreenStatusUpdated(bool isSpawned, const std::string& screenName, bool HideInSomeCondition);
  void ManageUIInput(bool isSpawning);
  bool doAllowPerformBackForPopups(GameObject* window);
  PrespawedScreen* GetPrespawnedScreenData(const GameObject* window);

 private:
  // The back-step routing; alreadyClosed: the caller has already popped the window and started its
  // close animation.
  bool HandleGamePlayFlow(GameObject* RemovingScreen, bool doRemoveScreen, bool alreadyClosed);
  PrespawedScreen* PrespawnedByName(std::string_view name);
  std::string HomeTarget() const;
  // Opens `home`; when no window of that name exists, the main menu instead.
  void OpenHome(const std::string& home);
  void DestroyWindow(GameObject* window);

  SubscriptionId backSub_ = 0;
  SubscriptionId statusSub_ = 0;
  SubscriptionId stackSub_ = 0;
};

}  // namespace pel
