// The one-round match until the match screens exist (match_stand_in.h).
#include "multiplayer/match_stand_in.h"

#include "kit/popups/popup_parts.h"
#include "kit/palette.h"
#include "multiplayer/ai_manager.h"
#include "multiplayer/game_controller.h"
#include "multiplayer/network_manager.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

// Decides a match once and shows the outcome. A solve by either side, or a loss reported by
// AIManager, ends in OnGameComplete, where the gameComplete flag lets only the first one through.
// That call stores the result and, after a delay, disconnects and opens the result window, whose
// button leads back to the menu. InitGamePlay has to run before each match, since it is what
// clears the flag.
constexpr std::string_view kTag = "GamePlayContoller";

// The result window's own behaviour: the title says who won; the button leaves the level window for the
// main menu.
class WinnerScreenStandIn : public ComponentT<WinnerScreenStandIn> {
 public:
  // Static because the controller sets it before the window is opened; OnEnable then reads it.
  static inline bool lastWon = false;
  void OnEnable() override {
    ShowTextById(gameObject()->Find("SafeArea/MainContent/txt_title"), lastWon ? "txt_matchWon" : "txt_matchLost");
  }
  void OnCloseButtonPressed() {
    if (!AcceptPopupTap(0.7f, true)) return;
    Invoke("Home", 0.2, [this] {
      StackManager* stack = StackManager::Instance();
      if (!stack) return;
      Engine* e = engine();
      // This window and the level window under it go; the main menu is shown again.
      for (int i = 0; i < 2; ++i) {
        GameObject* top = stack->PeekScreen();
        // Stops early if fewer than two windows lie above the menu, so the menu itself is never
        // popped or destroyed.
        if (!top || top->name() == "MainMenu") break;
        // Popped before it is destroyed, so the stack is not left holding a destroyed window.
        stack->PopScreeen();
        if (e) e->Destroy(top);
      }
      if (UserProfile* p = UserProfile::Instance()) p->SetGameType(GameType::NormalMode);
      if (stack->PeekScreenName() != "MainMenu") stack->SpawnUIScreen("MainMenu", false, true);
    });
  }
};

}  // namespace

void GamePlayContoller::Awake() { instance = Handle<GamePlayContoller>(this); }

void GamePlayContoller::OnDestroy() {
  // Only the current holder clears the handle; a controller that has since taken over in Awake
  // stays registered.
  if (instance.Get() == this) instance = Handle<GamePlayContoller>();
}

// Creates the controller on first use and reuses it for later matches, since its object survives
// scene loads. The counts are reset even when there is no engine to create it.
void GamePlayContoller::InitGamePlay() {
  PlayerCountAI = 0;
  OtherPlayerCountAI = 0;
  GamePlayContoller* c = Instance();
  if (!c) {
    Engine* e = Engine::Current();
    if (!e) return;
    GameObject* o = e->CreateObject("GamePlayContoller");
    e->SetSurvivesSceneLoad(o);
    c = o->AddComponent<GamePlayContoller>();
  }
  c->gameComplete = false;
  c->playerWon = false;
}

void GamePlayContoller::OnPlayerSolved() {
  // Keeps a second solve, or one after a loss, from sending the opponent another result call.
  if (gameComplete) return;
  // The opponent hears it first: its own result follows from this call, whatever its board shows.
  if (!Constants::isAIPlayer)
    if (NetworkManager* m = NetworkManager::Existing(); m && m->HasClient() && m->client().InRoom())
      m->client().Rpc(1, kResultCall, RpcTarget::Others, RelayValue::Int(1));
  OnGameComplete(true, false, 0.5);
}

void GamePlayContoller::OnOpponentSolved() { OnGameComplete(false, true, 0.5); }

void GamePlayContoller::OnRelayCall(const RelayPlayer& sender, const std::string& method) {
  // The relay's other calls end here silently; only a result call from the wrong actor is logged.
  if (method != kResultCall) return;
  // Only the opponent of this match may end it (never a replay of one's own call, never a stranger).
  if (!GameController::otherPlayer || GameController::otherPlayer->actor != sender.actor) {
    LogWarning(kTag, "a result call from actor " + std::to_string(sender.actor) + ", who is not the opponent: ignored");
    return;
  }
  OnOpponentSolved();
}

void GamePlayContoller::OnGameComplete(bool isPlayerWon, bool isLevelfailed, double delay) {
  (void)isLevelfailed;
  if (gameComplete) return;
  // Set before anything else happens, so a further report, even one arising from the calls below,
  // returns at once.
  gameComplete = true;
  playerWon = isPlayerWon;
  // Drops the computer's pending placement, which would otherwise still be made during the delay
  // before the result window.
  if (AIManager* ai = AIManager::Instance()) ai->CancelInvokeOnAIPlayer();
  if (UserProfile* p = UserProfile::Instance(); p && p->_UserProfileData) {
    p->_UserProfileData->setMultiplayerMatchResult(isPlayerWon ? 1 : -1);
    p->_UserProfileData->UserProfileDataClassToXml(false);
  }
  Log(kTag, isPlayerWon ? "the match is won" : "the match is lost");
  WinnerScreenStandIn::lastWon = isPlayerWon;
  // The disconnect waits for the same delay as the window, so the connection is not closed in the
  // very step in which OnPlayerSolved sends its result call.
  Invoke("WinnerScreen", delay, [] {
    if (NetworkManager* m = NetworkManager::Existing(); m && m->HasClient()) m->client().Disconnect();
    if (openWindow) openWindow("WinnerScreen");
  });
}

void RegisterWinnerScreenStandIn() {
  WindowTemplates::Register("WinnerScreen", [](const std::string& name) {
    auto root = MakeWindowTemplate(name);
    WinnerScreenStandIn* window = root->AddComponent<WinnerScreenStandIn>();
    AddDimmer(root.get());
    GameObject* safe = AddStretchChild(root.get(), "SafeArea");
    GameObject* content = AddMainContent(safe, {500, 420}, popup::kPanel);
    // The text given here is only a starting value: OnEnable looks the title up by its path and
    // sets the real result, so the object names must match that path.
    AddTextById(content, "txt_title", "txt_matchLost", {460, 90}, {0, 100}, 46);
    AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -120}, popup::kStop)
        ->BindTemplate(window, &WinnerScreenStandIn::OnCloseButtonPressed);
    return root;
  });
}

}  // namespace pel
