// The opponent search window and its two popups (opponent_find_screen.h).
#include "multiplayer/opponent_find_screen.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "kit/popups/popup_parts.h"
#include "multiplayer/ai_manager.h"
#include "multiplayer/game_controller.h"
#include "multiplayer/match_stand_in.h"
#include "multiplayer/opponent_properties.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/services/device_network.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/analytics/analytics.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Takes the player from the Play tap to a loaded match, and handles the ways a search can end
// without one. A tap leads through the life animation to the search, which arms a timer for the
// computer opponent and, on the relay path, also connects and starts matchmaking. Whichever
// opponent comes first cancels the pending timers and runs the closing spinner animation, which
// ends by loading the match. Flags shared by these steps keep them from repeating: one marks the
// opponent as found, others that the life was spent or returned, and doLeaveRoom tells OnDisable
// whether the relay is to be left. The remaining code serves the two popups and builds the window
// trees whose child names the lookups depend on.
constexpr std::string_view kTag = "opponentFindScreen";
// The path under which the builders at the bottom place the content; lookups fail if the two part
// ways.
constexpr const char* kContent = "SafeArea/MainContent/";

// Null without an engine or store; GetInt then answers its default and SetInt drops the write.
SettingsStore* Store() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

int GetInt(std::string_view key, int def) {
  SettingsStore* s = Store();
  return s ? s->GetInt(key, def) : def;
}

void SetInt(std::string_view key, int value) {
  if (SettingsStore* s = Store()) s->SetInt(key, value);
}

void LogMatchEvent(std::string_view name) {
  if (Analytics* a = FindComponent<Analytics>()) a->LogEventWithoutParameters(name);
}

StackManager* Stack() { return StackManager::Instance(); }

// Makes the manager at the first need and keeps it across scene loads, so its random generator and
// data outlive this window. Null when there is no engine.
AIManager* EnsureAIManager() {
  if (AIManager* m = AIManager::Instance()) return m;
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* o = e->CreateObject("AIManager");
  e->SetSurvivesSceneLoad(o);
  return o->AddComponent<AIManager>();
}

// A uniform entry of a remote list, or `fallback` when the list is empty.
int DrawEntry(const std::vector<int>& list, int fallback, Prng& prng) {
  if (list.empty()) return fallback;
  // Repeated entries act as weights: from {1, 1, 0} the result is 1 two times out of three.
  return list[prng.Below(list.size())];
}

}  // namespace

opponentFindScreen* opponentFindScreen::instance() {
  // The handle is set between OnEnable and OnDisable; outside that span the scene is searched
  // instead.
  if (opponentFindScreen* s = instance_.Get()) return s;
  return FindComponent<opponentFindScreen>();
}

GameObject* opponentFindScreen::Child(const std::string& path) const { return gameObject()->Find(kContent + path); }

bool opponentFindScreen::PlayButtonActive() const {
  GameObject* b = Child("btnPlay");
  Button* button = b ? b->GetComponent<Button>() : nullptr;
  return button && button->interactable && !lifeSpent;
}

void opponentFindScreen::OnEnable() {
  instance_ = Handle<opponentFindScreen>(this);
  ShowTextById(Child("txtSearching"), "txtOpponent");
  GameController::ResetForNewMatch();
  if (UserProfile* p = UserProfile::Instance()) {
    // A remote count of 0 or less still gives one round. The count is set before the level data is
    // requested.
    p->currentRoundNo = std::clamp(RemoteConfig::Data().multiplayer_NoOfRound, 1, OpponentLimits::kMaxRounds);
    p->SetGameType(GameType::MultiplayerMode);
    p->LevelDataForMultiplayer(false);
  }
  // The handler captures this window, so the subscription must end before the window does;
  // OnDisable and OpponentAI both see to it through subscribed_.
  subscription_ = NetworkManager::OnPhotonResponse.Subscribe(
      this, [this](NetworkManager::PhotonResponses r) { NetworkManager_OnPhotonResponse(r); });
  subscribed_ = true;
  // Asked by the matchmaking routine just before it joins. It reads the handle instead of
  // capturing this, so it stays valid to call after the window is gone.
  NetworkManager::searchWindowOpen = [] { return instance_.Get() != nullptr; };
  if (UIAudioController* audio = UIAudioController::Instance()) audio->DisableBGSoundForUI(false);
  StartRoutine("Start", StartSteps());
}

// Empty because the start work needs waits: OnEnable runs StartSteps as a routine under the name
// "Start".
void opponentFindScreen::Start() {}

Routine opponentFindScreen::StartSteps() {
  co_await WaitSeconds{0.5};
  if (UserProfile* p = UserProfile::Instance()) {
    Prng& prng = EnsureAIManager()->prng();
    // An empty list falls back to 1, which turns the flag on.
    p->AIEmojiDiplayFlag = DrawEntry(RemoteConfig::Data().multiplayer_AI_Emoji_Display_List, 1, prng) == 1;
  }
  // The hint hand appears for counts 0, 1 and 2, so three times in all. The very first wait is 1
  // second, later ones are 5.
  if (GetInt("HandAnimationCount", 0) <= 2) {
    const bool shown = GetInt("HandAnimationShow", 0) == 1;
    if (!shown) SetInt("HandAnimationShow", 1);
    StartRoutine("HandAnimation", HandAnimation(shown ? 5.0 : 1.0));
  }
}

Routine opponentFindScreen::HandAnimation(double wait) {
  co_await WaitSeconds{wait};
  // Counted only once the wait is over, so a hint cut short by a tap on Play does not use up one
  // of the three.
  SetInt("HandAnimationCount", GetInt("HandAnimationCount", 0) + 1);
  if (GameObject* hand = Child("HandContent")) hand->SetActive(true);
}

void opponentFindScreen::Update() {
  // The search spinner turns at the animator's speed until it is told to stop.
  if (!lifeSpent || stopAnim) return;
  if (GameObject* spin = Child("Spinner")) {
    Engine* e = engine();
    const float dt = e ? static_cast<float>(MicrosToSeconds(e->deltaTime())) : 0.f;
    // At speed 2 and a frame of 0.02 seconds the turn is 180 * 2 * 0.02 = 7.2 degrees. The
    // remainder keeps the angle within one turn, so it does not grow and lose precision.
    spin->SetLocalRotationZ(std::fmod(spin->localRotationZ() - 180.f * animSpeed * dt, 360.f));
  }
}

// Checks run from cheap to costly, and the button is disabled only after they all pass, so a
// player sent to a popup can come back and tap again. No life is taken here.
void opponentFindScreen::OnPlayButtonClick() {
  if (!InputController::canInput()) return;
  if (!AcceptPopupTap(0.7f, true)) return;
  // Hides a hint already on screen and stops one still waiting to appear.
  if (GameObject* hand = Child("HandContent")) hand->SetActive(false);
  StopRoutine("HandAnimation");
  StackManager* stack = Stack();
  if (!DeviceNetwork::isInternetAvailable()) {
    if (stack) stack->SpawnUIScreen("ConnectionLostPopup", false, true);
    return;
  }
  // A missing hook counts as no lives, so the search cannot start for free.
  if (!hooks.livesLeft || hooks.livesLeft() <= 0) {
    if (stack) stack->SpawnUIScreen("LifeRefillPopup", false, true);
    return;
  }
  if (GameObject* b = Child("btnPlay"))
    if (Button* button = b->GetComponent<Button>()) button->interactable = false;
  Invoke("OnPlayButton", 0.2, [this] { StartRoutine("LifeAnimation", LifeAnimation()); });
}

// The life is taken about 2.2 seconds after the tap: 0.2 before this routine starts and two waits
// of 1 second. Until then lifeSpent is false and GiveLifeBackOnce does nothing.
Routine opponentFindScreen::LifeAnimation() {
  // The life's flight to its place takes 1 s; then the mark that a life was used shows.
  co_await WaitSeconds{1.0};
  if (GameObject* used = Child("energy_use")) used->SetActive(true);
  LifeAnimDone = true;
  co_await WaitSeconds{1.0};
  ShowTextById(Child("txtSearching"), "txtSearching");
  // This flag also starts the spinner in Update and makes PlayButtonActive answer false. Without
  // the hook it stays false and the window closes.
  lifeSpent = hooks.reduceLife && hooks.reduceLife(1);
  if (!lifeSpent) {
    // The life went meanwhile (the refill clock cannot take one back): nothing is searched for.
    LogWarning(kTag, "no life to spend: the search does not start");
    CloseOnce();
    co_return;
  }
  StartRoutine("opponentSearch", opponentSearch());
}

// Picks the kind of opponent: 0 is the computer, anything else goes to the relay first with the
// computer as the later resort.
Routine opponentFindScreen::opponentSearch() {
  SetInt("AIRematchCap", 0);
  const RemoteConfigData& rc = RemoteConfig::Data();
  AIManager* ai = EnsureAIManager();
  joinPlayerType = DrawEntry(rc.JoinAIPlayerRatioList, 1, ai->prng());
  // The first matches are against the computer whatever was drawn: with a limit of 2, that holds
  // for play counts 0 and 1. LoadGamePlay raises the count.
  if (GetInt(keys::multiplayer_isPlayFirstTime, 0) < rc.multiplayer_GameWith_AI) joinPlayerType = 0;
  // A remote value of 0 or less becomes 30 seconds, so the search does not end at once.
  const double notFoundAfter = rc.multiplayer_opponentNotFoundTimeout > 0 ? rc.multiplayer_opponentNotFoundTimeout : 30.0;
  if (joinPlayerType == 0) {
    Invoke("OpponentAI", ai->prng().Range(1.0f, 3.0f), [this] { OpponentAI(); });
    // Still needed on this path: OpponentAI gives up when the device is offline, and this timer
    // then ends the search.
    Invoke("opponentNotFound", notFoundAfter, [this] { opponentNotFound(); });
    co_return;
  }
  // Each part is clamped on its own, so -1 and 5 give 5, not 4.
  const double wait = std::max(0.0f, rc.multiplayer_opponentWaitTime) + std::max(0.0f, rc.multiplayer_opponentWaitDefaltTime);
  // Armed before connecting, so a relay that never answers still leads to a computer opponent.
  Invoke("OpponentAI", wait, [this] { OpponentAI(); });
  // isConnecting is cleared by a failed attempt as well as by a successful one, which is why
  // readiness is waited for separately below.
  NetworkManager::Connect(false);
  while (NetworkManager::isConnecting) co_await WaitNextFrame{};
  NetworkManager* m = NetworkManager::Instance();
  if (!m) co_return;
  while (!m->client().IsConnectedAndReady()) co_await WaitNextFrame{};
  m->StartMatchMaking();
  // This countdown begins when matchmaking starts, so time spent connecting is not taken from it.
  Invoke("opponentNotFound", notFoundAfter, [this] { opponentNotFound(); });
}

void opponentFindScreen::NetworkManager_OnPhotonResponse(NetworkManager::PhotonResponses value) {
  using R = NetworkManager::PhotonResponses;
  NetworkManager* m = NetworkManager::Existing();
  switch (value) {
    case R::OnDisconnectedFromPhoton: {
      StackManager* stack = Stack();
      // Closes only while this window is on top; with another screen above it, the back step would
      // hit that screen.
      if (stack && stack->PeekScreen() == gameObject()) {
        GiveLifeBackOnce();
        CloseOnce();
      }
      // Shown at most once, and only while no opponent has been settled on.
      if (doShowConnectionAlert && doLeaveRoom) {
        doShowConnectionAlert = false;
        if (stack) stack->SpawnUIScreen("ConnectionLostPopup", false, true);
      }
      break;
    }
    // The joiner gets here from its own join, with two players already listed. The creator's join
    // lists one and stops at the count below; it passes when the second player enters.
    case R::OnJoinedRoom:
    case R::OnPhotonPlayerConnected: {
      if (!m || !m->client().InRoom()) break;
      RelayClient& c = m->client();
      const RelayRoomSnapshot* room = c.CurrentRoom();
      // RotationEffectCalled stops a repeated event from starting the match twice.
      if (static_cast<int>(room->players.size()) != 2 || RotationEffectCalled) break;
      // Both timers must go before anything else, or the computer or the "not found" popup could
      // step into a match with a real player.
      CancelInvoke("OpponentAI");
      CancelInvoke("opponentNotFound");
      c.SetRoomOpen(false);
      // The match is on, so OnDisable must neither return the life nor leave the relay.
      doLeaveRoom = false;
      if (GameObject* b = Child("btnClose")) b->SetActive(false);
      // Taken from the room list because a joiner gets no entry event for a player who was there
      // before it.
      for (const RelayPlayer& p : room->players)
        if (p.actor != c.localActor()) GameController::otherPlayer = p;
      Constants::isAIPlayer = false;
      // Needs otherPlayer from the loop above, and must come before the update event so that its
      // receivers read the new data.
      FillOtherUserData();
      GameController::InvokPlayerInfoUpdateEvet();
      LogMatchEvent("multiplayer_actual_match");
      StartRoutine("RotationEffect", RotationEffect());
      break;
    }
    case R::OnRoomLeft:
      doLeaveRoom = true;
      break;
    default:
      break;
  }
}

void opponentFindScreen::OpponentAI() {
  // Offline, the search is left running for the opponentNotFound timer to end.
  if (!DeviceNetwork::isInternetAvailable()) return;
  if (GameObject* b = Child("btnClose")) b->SetActive(false);
  CancelInvoke("OpponentAI");
  // A real opponent was found first.
  if (RotationEffectCalled) return;
  SetInt("AIPlayerCountForFirstTime", GetInt("AIPlayerCountForFirstTime", 0) + 1);
  Constants::isAIPlayer = true;
  // Must come before the disconnection below: its event would otherwise reach this window, return
  // the life and close it in the middle of the match start.
  if (subscribed_) {
    NetworkManager::OnPhotonResponse.Unsubscribe(subscription_);
    subscribed_ = false;
  }
  if (NetworkManager* m = NetworkManager::Existing(); m && m->HasClient()) {
    if (m->client().InRoom()) m->client().LeaveRoom(false);
    m->client().Disconnect();
  }
  EnsureAIManager()->InitAIData();
  LogMatchEvent("multiplayer_ai_played");
  GameController::InvokPlayerInfoUpdateEvet();
  StartRoutine("RotationEffect", RotationEffect());
}

void opponentFindScreen::FillOtherUserData() {
  UserProfile* p = UserProfile::Instance();
  if (!p) return;
  // Without a known opponent the data is reset to defaults, so nothing of an earlier opponent
  // remains.
  p->otherPlayerProfileData = GameController::otherPlayer ? ReadOpponentProperties(GameController::otherPlayer->properties)
                                                          : OtherPlayerData{};
}

// From here to the loaded match takes about 6.4 seconds: 1 before slowing, 7 * 0.05 slowing, 6 *
// 0.3 settling, 2.75 of pauses and 0.5 before LoadGamePlay.
Routine opponentFindScreen::RotationEffect() {
  GameController::doRematchStart = false;
  if (RotationEffectCalled) co_return;
  // Set before the first wait, so a second start in the meantime returns at once.
  RotationEffectCalled = true;
  CancelInvoke("OpponentAI");
  if (GameObject* b = Child("btnClose")) b->SetActive(false);
  doLeaveRoom = false;
  CancelInvoke("opponentNotFound");
  float s = 2.0f;  // single precision, as the animator's parameter: 7 slowing and 6 settling steps
  co_await WaitSeconds{1.0};
  // The seventh step depends on float rounding: after six, s is a hair above 1.7f, so it goes once
  // more, to about 1.65. Using double could change the count.
  while (s > 1.7f) {
    s -= 0.05f;
    animSpeed = s;
    ++slowingSteps;
    co_await WaitSeconds{0.05};
  }
  // Update stops turning the spinner here; the settling steps still change animSpeed and set the
  // pace.
  stopAnim = true;
  while (s > 1.2f) {
    s -= 0.08f;
    animSpeed = s;
    ++settlingSteps;
    co_await WaitSeconds{0.3};
  }
  // Only a relay match has a room in which to publish a start time.
  if (!Constants::isAIPlayer) StartRoutine("SetRoomLoadTime", SetRoomLoadTime());
  co_await WaitSeconds{2.0};
  co_await WaitSeconds{0.75};  // the coins' collection
  Invoke("LoadGamePlay", 0.5, [this] { LoadGamePlay(); });
}

Routine opponentFindScreen::SetRoomLoadTime() {
  NetworkManager* m = NetworkManager::Existing();
  // Only the master writes, so the room gets a single start time.
  if (!m || !m->client().IsMasterClient()) co_return;
  m->client().SetRoomOpen(false);
  // The server clock reads about 0 until it is known, and a start time based on that would be
  // meaningless. Losing the room ends the wait.
  while (m->client().ServerTime() < 0.0001) {
    co_await WaitNextFrame{};
    if (!m->client().InRoom()) co_return;
  }
  // Added to the last room-property change when there was one, else to a fresh table.
  RelayTable t = NetworkManager::roomCustomProperties;
  // Counted on the server's clock, which both devices share: with a countdown of 10 and server
  // time 500, the start is 512.
  t.Set("StartTime", RelayValue::Double(m->client().ServerTime() + m->GamePlayCountdown + 2));
  m->client().SetRoomProperties(t);
}

void opponentFindScreen::opponentNotFound() {
  if (NetworkManager* m = NetworkManager::Existing(); m && m->HasClient()) m->client().Disconnect();
  // Keeps the disconnection just requested from also raising the connection popup over this one.
  doShowConnectionAlert = false;
  GiveLifeBackOnce();
  if (StackManager* stack = Stack()) stack->SpawnUIScreen("opponentNotFound", false, true);
}

// Ends a match that had an opponent but cannot be loaded. RotationEffect cleared doLeaveRoom, so
// it is set again here to make OnDisable run its leaving steps.
void opponentFindScreen::AbortMatchStart(const std::string& why) {
  LogWarning(kTag, "the match cannot start: " + why);
  if (NetworkManager* m = NetworkManager::Existing(); m && m->HasClient()) {
    if (m->client().InRoom()) m->client().LeaveRoom(false);
    m->client().Disconnect();
  }
  doLeaveRoom = true;
  doShowConnectionAlert = false;
  GiveLifeBackOnce();
  if (StackManager* stack = Stack()) stack->SpawnUIScreen("opponentNotFound", false, true);
}

void opponentFindScreen::LoadGamePlay() {
  UserProfile* p = UserProfile::Instance();
  if (!p) return;
  UserProfile::SetCurrentLevel(1);
  const int rounds = p->currentRoundNo;
  // Sized by the player's own round count, which is final for a computer match; a relay match
  // sizes them again below.
  GameController::meWordCompleteTime.assign(static_cast<std::size_t>(rounds), 0);
  GameController::otherWordCompleteTime.assign(static_cast<std::size_t>(rounds), 0);
  if (!Constants::isAIPlayer) {
    NetworkManager* m = NetworkManager::Existing();
    // The room can be lost during the seconds of animation, so it is looked up afresh.
    const RelayRoomSnapshot* room = m && m->HasClient() ? m->client().CurrentRoom() : nullptr;
    if (!room) {
      AbortMatchStart("the room is gone");
      return;
    }
    // The properties come from the other device, so they are read with a check that the levels
    // exist, and an error ends the start instead of loading.
    auto read = ReadRoomRounds(room->properties, hooks.levelExists);
    if (!read) {
      AbortMatchStart(read.error());
      return;
    }
    // Both players play the rounds the room's creator published; the joiner's own list is dropped.
    p->SendMultiplayerLevelDataList = std::move(*read);
    // The published list may differ in length: with 3 rounds here and 2 published, both arrays
    // shrink to 2.
    GameController::meWordCompleteTime.assign(p->SendMultiplayerLevelDataList.size(), 0);
    GameController::otherWordCompleteTime.assign(p->SendMultiplayerLevelDataList.size(), 0);
  }
  // A match starts: it counts among the matches played (the computer's level and the first matches'
  // rule read the count).
  SetInt(keys::multiplayer_isPlayFirstTime, GetInt(keys::multiplayer_isPlayFirstTime, 0) + 1);
  // One round until the match screens exist: the first round's level, whatever the count.
  p->currentRoundNo = RemoteConfig::Data().multiplayer_NoOfRound;
  // Mode and type are set before the match controller is initialised and the screen is swapped.
  p->SetGameMode(GameModes::MultiplayerMode);
  p->SetGameType(GameType::MultiplayerMode);
  GamePlayContoller::InitGamePlay();
  if (StackManager* stack = Stack()) stack->DespawnLastScreenAndSpawningNewScreen("Gameplay", 0.5f);
}

// Several endings can follow one another, such as a timeout, the disconnection it causes and the
// closing window; the two flags let just one of them return the life.
void opponentFindScreen::GiveLifeBackOnce() {
  if (!lifeSpent || lifeGivenBack) return;
  // Set before the hook runs, so a call back into this method cannot refund twice.
  lifeGivenBack = true;
  if (hooks.refillLife) hooks.refillLife(1, true);
}

void opponentFindScreen::CloseOnce() {
  if (closing_) return;
  closing_ = true;
  StackManager* stack = Stack();
  // The back step acts on the top screen, so it is taken only when that is this window.
  if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
}

void opponentFindScreen::OnCloseButtonPressed() {
  if (!AcceptPopupTap(0.7f, true)) return;
  // Done while the room is still joined, so its round keys can be overwritten before the
  // disconnection.
  if (NetworkManager* m = NetworkManager::Existing(); m && m->HasClient()) m->ClearRoomDataAndDisconnect(true);
  doShowConnectionAlert = false;
  Invoke("OnCloseButton", 0.2, [this] { CloseOnce(); });
}

void opponentFindScreen::OnDisable() {
  if (subscribed_) {
    NetworkManager::OnPhotonResponse.Unsubscribe(subscription_);
    subscribed_ = false;
  }
  // A timer left running would act on a window that is no longer shown.
  CancelInvoke("opponentNotFound");
  CancelInvoke("OpponentAI");
  if (instance_.Get() == this) instance_ = Handle<opponentFindScreen>();
  // Matchmaking that is still waiting for the relay now finds no open window and does not join.
  NetworkManager::searchWindowOpen = nullptr;
  // After an opponent was found this is false, and the connection stays up for the match.
  if (doLeaveRoom) {
    // No match starts: the life comes back (once) and the relay is left.
    GiveLifeBackOnce();
    if (UIAudioController* audio = UIAudioController::Instance()) audio->EnableBGSoundForUI();
    if (NetworkManager* m = NetworkManager::Existing(); m && m->HasClient()) m->client().Disconnect();
    if (UserProfile* p = UserProfile::Instance()) p->SetGameType(GameType::NormalMode);
  }
}

// --- "opponentNotFound"

void opponentNotFound::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

void opponentNotFound::OnDisable() {
  // A second disable must not close another screen.
  if (closedBelow_) return;
  closedBelow_ = true;
  // The search window below goes with it.
  Engine* e = engine();
  if (!e) return;
  // Posted instead of done directly because the stack may be in the middle of removing this popup.
  // The task captures nothing, so it does not depend on the popup being alive, and it checks which
  // screen is on top when it runs.
  e->Post([] {
    StackManager* stack = Stack();
    if (stack && stack->PeekScreenName() == "opponentFindScreen") stack->OnBackButtonPressed(true);
  });
}

// --- "UnlockMultiplayer"

void UnlockMultiplayer::OnEnable() {
  const RemoteConfigData& rc = RemoteConfig::Data();
  // Replaces the placeholder text that the builder gave the price label.
  if (GameObject* price = gameObject()->Find(std::string(kContent) + "btnCoins/txtPrice"))
    if (Text* t = price->GetComponent<Text>()) t->SetText(FormatInt(rc.multiplayer_UnlockCoinValue));
  Invoke("Description", 0.1, [this] {
    ShowTextById(gameObject()->Find(std::string(kContent) + "txtDescription"), "txtreaxhlevel",
                 FormatInt(RemoteConfig::Data().multiplayer_UnlockAfterLevels));
  });
}

void UnlockMultiplayer::OnCoinButton() {
  if (!InputController::canInput()) return;
  // Two seconds outlast the half second before the purchase, so a second tap cannot queue another
  // one.
  InputController::DisableInputForDelay(2.0f);
  Invoke("Buy", 0.5, [this] {
    UserProfile* p = UserProfile::Instance();
    StackManager* stack = Stack();
    if (!p) return;
    // A negative remote price counts as 0, so buying can never add coins.
    const int price = std::max(0, RemoteConfig::Data().multiplayer_UnlockCoinValue);
    // With a price of 500, 499 coins lead to the shop with nothing spent, while 500 are enough.
    if (p->GetTotalCoin() < price) {
      if (stack) stack->SpawnUIScreen("CoinShopPopup", false, true);
      return;
    }
    SetInt(keys::is_multiplayer_Unlocked, 1);
    p->UpdateTotalCoin(-price, CoinType::spentCoins, false);
    p->OnSpentCoinUpdate("multiplayer_unlock", price);
    // The popup goes before the multiplayer button's action is run again, so whatever that opens
    // is not closed by this back step.
    if (stack && stack->PeekScreen() == gameObject()) stack->OnBackButtonPressed(true);
    if (rerunMultiplayerButton) rerunMultiplayerButton();
  });
}

void UnlockMultiplayer::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

// --- templates

namespace {

// Child names here are the ones the window looks up at run time, such as "Spinner", "btnPlay" and
// "txtSearching"; a renamed child is not found and its step is silently skipped.
std::unique_ptr<GameObject> BuildSearchWindow(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  opponentFindScreen* window = root->AddComponent<opponentFindScreen>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {520, 760}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_standInOpponent", {480, 70}, {0, 320}, 42);
  AddTextById(content, "txtSearching", "txtOpponent", {460, 60}, {0, 240}, 30);
  GameObject* you = AddBox(content, "userLeft", {180, 200}, {-130, 60});
  AddImage(you, palette::kGo);
  AddTextById(you, "txtName", "txtYou", {170, 50}, {0, -70}, 26);
  GameObject* other = AddBox(content, "userRight", {180, 200}, {130, 60});
  AddImage(other, palette::kGold);
  GameObject* spin = AddBox(content, "Spinner", {90, 90}, {0, 60});
  AddImage(spin, palette::kStop);
  GameObject* life = AddBox(content, "LifeImg", {60, 60}, {-150, -120});
  AddImage(life, palette::kStop);
  AddBox(content, "DisLifeImg", {60, 60}, {150, -120});
  // Lies exactly on DisLifeImg and starts hidden; LifeAnimation shows it once the life has
  // arrived.
  GameObject* used = AddBox(content, "energy_use", {60, 60}, {150, -120});
  AddImage(used, palette::kPanel);
  used->SetActive(false);
  AddButton(content, "btnPlay", "txt_play", {240, 80}, {0, -220}, palette::kGo)
      ->BindTemplate(window, &opponentFindScreen::OnPlayButtonClick);
  GameObject* hand = AddBox(content, "HandContent", {60, 60}, {70, -260});
  AddImage(hand, palette::kGold);
  // Hidden until HandAnimation's wait is over.
  hand->SetActive(false);
  AddButton(content, "btnClose", "txt_closeMark", {70, 70}, {220, 330}, popup::kStop)
      ->BindTemplate(window, &opponentFindScreen::OnCloseButtonPressed);
  // Read when this builder runs, so the hook has to be installed by then for the panel to appear.
  if (opponentFindScreen::hooks.addLifePanel) opponentFindScreen::hooks.addLifePanel(content);
  return root;
}

// Builds both small popups, which share dimmer, panel, title, description and close button. T
// supplies the component and its close handler.
template <class T>
std::unique_ptr<GameObject> BuildSmallPopup(const std::string& name, const char* title, const char* line, bool coinButton) {
  auto root = MakeWindowTemplate(name);
  T* window = root->AddComponent<T>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 440}, popup::kPanel);
  AddTextById(content, "txt_title", title, {460, 70}, {0, 150}, 42);
  AddTextById(content, "txtDescription", line, {440, 140}, {0, 30}, 28)->wrap = true;
  // Decided by the type at compile time, because the coin handler belongs to UnlockMultiplayer and
  // could not be bound to the other popup.
  if constexpr (std::is_same_v<T, UnlockMultiplayer>) {
    (void)coinButton;
    Button* coins = AddButton(content, "btnCoins", "txt_play", {220, 70}, {0, -90}, palette::kGo);
    coins->BindTemplate(window, &UnlockMultiplayer::OnCoinButton);
    AddTextById(coins->gameObject(), "txtPrice", "txt_play", {200, 60}, {0, 0}, 30);
  }
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -170}, popup::kStop)
      ->BindTemplate(window, &T::OnCloseButtonPressed);
  return root;
}

}  // namespace

// Must run before any of these windows is opened. The names are the ones passed to SpawnUIScreen
// and compared with PeekScreenName, so they have to stay in step.
void RegisterMultiplayerWindows() {
  WindowTemplates::Register("opponentFindScreen", BuildSearchWindow);
  WindowTemplates::Register("opponentNotFound", [](const std::string& name) {
    return BuildSmallPopup<opponentNotFound>(name, "txt_standInOpponent", "txt_standInNoOpponent", false);
  });
  WindowTemplates::Register("UnlockMultiplayer", [](const std::string& name) {
    return BuildSmallPopup<UnlockMultiplayer>(name, "txt_standInUnlockMatch", "txtreaxhlevel", true);
  });
  RegisterWinnerScreenStandIn();
}

}  // namespace pel
