// The level-complete popup (level_completed_popup.h): opening, entry routine, reveal sequence, stars,
// coins, the video offer, the gift bar, the mode banner, the routes and the closing.
#include "results/level_complete/level_completed_popup.h"

#include <algorithm>
#include <string>

#include "state/levels/completion_rules.h"
#include "state/session/level_session.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "kit/popups/customise_tabs.h"
#include "kit/popups/notice_popups.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "kit/popups/result_flow.h"
#include "results/rules/level_result_rules.h"
#include "results/small/life_grant.h"
#include "kit/services/banner_ad_listener.h"
#include "shell/audio/audio_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/ui_popup_position.h"
#include "shell/locale/locale_manager.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_ui.h"
#include "state/achievements/user_data_manager.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"
#include "state/session/ads_attempt_counter.h"

namespace pel {
namespace {

// The game service's gift-reward achievement.
constexpr int kGiftAchievement = 5;


constexpr double kScaleTime = 0.25;
constexpr char kTag[] = "LevelCompletedPopupAB";

// Null when the component has no engine; callers test the result, so without storage they use
// defaults or skip the save.
SettingsStore* Store(const Component& c) { return c.engine() ? c.engine()->settingsStore() : nullptr; }

// Grows the object from whatever scale it has now to 1, overshooting slightly before it settles.
// It does not activate the object, so a hidden button needs ShowObject as well.
void ScaleUp(const Handle<GameObject>& h, double seconds = kScaleTime) {
  if (GameObject* o = h.Get()) TweenScale(o, 1.0f, seconds).SetEase(Ease::OutBack);
}

void Tap() {
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnButtonTap();
}

// The common handler pattern: the input test, the lock and the tap sound; false when input is closed.
bool AcceptTap(float lock) {
  // The test comes before the lock, so the second of two quick taps is refused in silence and
  // queues no second action. A handler that gets false must return at once.
  if (!InputController::canInput()) return false;
  InputController::DisableInputForDelay(lock);
  Tap();
  return true;
}

StackManager* Stack() { return StackManager::instance.Get(); }

// Null when there is no stack manager, so callers that go on to use the window test the pointer
// first.
GameObject* Spawn(std::string_view name) {
  StackManager* stack = Stack();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

// Searches the whole stack, not just the top, so a window covered by another still counts as open.
bool WindowOpen(std::string_view name) {
  if (StackManager* stack = Stack())
    for (GameObject* w : stack->WindowsTopFirst())
      if (w->name() == name) return true;
  return false;
}

// These three tests are false without a profile, so a missing profile takes the ordinary level
// path.
bool IsDaily(const UserProfile* p) { return p && p->GetGameMode() == GameModes::DailyChallangeMode; }
bool IsOwnPuzzle(const UserProfile* p) { return p && p->GetGameType() == GameType::OwnPuzzleMode; }
bool IsMatch(const UserProfile* p) { return p && p->GetGameType() == GameType::MultiplayerMode; }

Analytics* AnalyticsIfUp() { return FirebaseController::analytics; }

// Reads a number back from a label. Commas are dropped, so "1,250" gives 1250; a missing label, an
// empty text, or one that std::stoi rejects or finds too large gives 0.
int ReadCount(const Handle<GameObject>& h) {
  GameObject* o = h.Get();
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  if (!t) return 0;
  std::string digits;
  for (char c : t->text)
    if (c != ',') digits += c;
  try {
    return digits.empty() ? 0 : std::stoi(digits);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// ------------------------------------------------------------------ opening

void LevelCompletedPopupAB::Awake() {}

// Runs its body once: opened_ stops a second enable from subscribing and starting the routines
// again, and closed_ stops a closed popup from coming back. What is subscribed here is undone in
// Closing.
void LevelCompletedPopupAB::OnEnable() {
  if (closed_ || opened_) return;
  opened_ = true;
  instance_ = this;
  UserProfile* profile = UserProfile::instance.Get();
  const LevelSession* level = LevelSession::Current();
  // 1-2: the hard tag and the tournament points.
  if (level && level->isHardLevel) ShowObject(HardLevelTag, true);
  SetObjectText(scoreTxt, "+" + std::to_string(profile ? profile->TournamentScore : 0));
  // 3: orientation and language.
  orientationSub_ = OrientationDetector::OnOrientationChanged.Subscribe(
      this, [this](ScreenOrientation o) { HandleOnOrientationChanged(o); });
  // The event reports only later changes, so the current language is applied by hand just below,
  // with "EN" when no locale is set.
  localeSub_ = LocaleManager::OnLocaleChangedEvent.Subscribe(
      this, [this](const Locale& l) { OnLocalChanged(l.languageLocale); });
  if (LocaleManager* locale = LocaleManager::Instance())
    OnLocalChanged(locale->currentLocale ? locale->currentLocale->languageLocale : "EN");
  // 4-5: the lock and the stars.
  InputController::DisableInputForDelay(1.0f);
  // The level before the last unlocked one: with level 12 unlocked this is 11. The gift bar's
  // start level, the banner list and the interstitials use this number, while the title and the
  // coins use CurrentLevel(). It must be set before CheckForModeAndStart, which reads it.
  CommLevelNo = profile ? profile->LastUnlockLevel() - 1 : 1;
  // Kept within 1 to 3, so a stored 0 still shows one star. StarAnimation reads the value, so it
  // is set before that routine starts.
  StarCount = profile ? std::clamp(profile->Star, 1, 3) : 1;
  StartRoutine("StarAnimation", StarAnimation());
  // 6: the video outcomes.
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(
      this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  // 7-8.
  if (level && level->isPreviousLevel) ShowObject(RewardsPanel, false);
  ShowFeedbackPanel(CurrentOrientation());
  // Sets levelCompleteCoins, which the delayed PreCoinValue call below reads.
  CheckForModeAndStart();
  // 9: the counter shows the balance before this level.
  Invoke("PreCoinValue", 0.25, [this] {
    // The balance already includes this level's coins, so they are taken off for display: with 500
    // in total and 20 earned it shows 480, and IncrementCoinEffect later counts up to 500. A
    // replay earns 0 and shows the balance itself. The result is never below 0.
    UserProfile* p = UserProfile::instance.Get();
    SetObjectText(coinPurchaseText, std::to_string(std::max(0, (p ? p->GetTotalCoin() : 0) - levelCompleteCoins)));
  });
  // 10.
  if (profile && profile->GetGameType() == GameType::NormalMode && profile->GetGameMode() == GameModes::ClassicMode &&
      CheckLevelToDisplayBannerMode(RemoteConfig::Data().banner_for_mode_in_levelcompleteList, CommLevelNo))
    NotShowBannerAds = true;
  // The level window below stays visible: the popup sits over the finished board.
  stackSub_ = StackManager::GameWindowStackChangedEvent.Subscribe(this, [this](GameObject*, GameObject*) { KeepBoardVisible(); });
  // Applied once by hand, as the event above speaks only of later stack changes.
  KeepBoardVisible();
  // The hook outlives this call, so it holds a handle instead of a bare pointer and does nothing
  // once the popup is gone.
  ResultFlow::continueAfterReward = [h = Handle<LevelCompletedPopupAB>(this)] {
    LevelCompletedPopupAB* popup = h.Get();
    StackManager* stack = Stack();
    // Moves on only when this popup is the top window and no coin shop is open anywhere in the
    // stack, so a window the player is still using is not swept away.
    if (!popup || !stack || stack->PeekScreen() != popup->gameObject() || WindowOpen("CoinShopPopup")) return;
    // Input is opened first because OnNextLevelButtonPressed returns at once while it is closed.
    // The true passed there leaves out the tap sound, as no button was pressed.
    InputController::EnableInput(true);
    popup->OnNextLevelButtonPressed(true);
  };
}

ScreenOrientation LevelCompletedPopupAB::CurrentOrientation() const {
  // The detector's value wins. Without it the UI's shape decides, and landscape is then reported
  // as LandscapeLeft; with no UI system either, the answer is Portrait.
  if (OrientationDetector* d = OrientationDetector::instance.Get()) return d->currentOrientation;
  UiSystem* ui = UiSystem::Of(engine());
  return ui && !ui->portrait() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

// Repeated each frame so that an alpha set by other code between stack events does not leave the
// board hidden.
void LevelCompletedPopupAB::LateUpdate() { KeepBoardVisible(); }

void LevelCompletedPopupAB::KeepBoardVisible() {
  // The covered-window rule makes every window below the top transparent; while this popup is open the
  // level window under it keeps showing its board (the popup's own dimmer darkens it).
  StackManager* stack = Stack();
  // Once closed, the popup leaves the other windows' alpha alone.
  if (!stack || closed_) return;
  bool below = false;
  // The walk goes from the top down and skips everything above this popup. Only the window
  // directly below it is looked at, and it is changed only if it is "Gameplay"; with another
  // window in between, nothing is changed.
  for (GameObject* w : stack->WindowsTopFirst()) {
    if (w == gameObject()) {
      below = true;
      continue;
    }
    if (below) {
      if (w->name() == "Gameplay") SetGroupAlpha(w, 1.0f);
      break;
    }
  }
}

// Fixes the two numbers the rest of the popup depends on, the video multiplier and
// levelCompleteCoins, and then writes them into the labels. The order matters: the labels at the
// end need both values.
void LevelCompletedPopupAB::CheckForModeAndStart() {
  UserProfile* profile = UserProfile::instance.Get();
  const LevelSession* level = LevelSession::Current();
  const RemoteConfigData& remote = RemoteConfig::Data();
  const bool replay = level && level->isPreviousLevel;
  // 1: the multiplier, on every opening.
  if (SettingsStore* store = Store(*this))
    levelcomplete_video_x_value = ChooseVideoMultiplier(*store, remote.levelcomplete_2x_after_3x_freq, remote.levelcomplete_3x_freq);
  const GameModes mode = profile ? profile->GetGameMode() : GameModes::ClassicMode;
  // A part given other places for the two orientations: hidden, placed and shown again, so its place
  // component applies them at once.
  auto place = [](const Handle<GameObject>& h, Vec2 portrait, Vec2 landscape) {
    GameObject* o = h.Get();
    if (!o) return;
    o->SetActive(false);
    if (auto* p = o->GetComponent<UIPopup_Position>()) {
      p->PortraitPostion = portrait;
      p->LandscapePosition = landscape;
    }
    o->SetActive(true);
  };
  if (mode == GameModes::DailyChallangeMode) {
    SetObjectText(LevelText, "");
    // No level title and no gift bar: in portrait the rewards move up into the room they leave, the
    // buttons a little down; in landscape both stay in the right-hand column, the rewards lower.
    place(RewardsPanel, {0, 100}, {270, 50});
    place(MiddleContianer, {0, -405}, {270, -200});
    // A daily puzzle pays its coins without looking at the replay flag, unlike the other modes
    // below.
    levelCompleteCoins = LevelCompleteCoinsFor(mode, UserProfile::CurrentLevel(), remote);
    ShowObject(GiftbarParent, false);
  } else {
    // A replay earns nothing: the coin labels read "+0" and no coins are counted up later.
    levelCompleteCoins = replay ? 0 : LevelCompleteCoinsFor(mode, UserProfile::CurrentLevel(), remote);
    if (replay) place(NormalModeTopContianer, {0, -120}, {0, -220});
    ShowObject(NormalModeTopContianer, true);
    // Needs CommLevelNo, and sets the PreBarFillValue from which BarStep later grows the bar.
    OpeningBarState();
    if (GameObject* t = LevelText.Get()) ShowTextById(t, "txt_levelNo", std::to_string(UserProfile::CurrentLevel()));
  }
  for (const auto& h : {coinText_Normal, coinText_Rewards}) SetObjectText(h, "+" + std::to_string(levelCompleteCoins));
  // Shows the full sum, not the factor: 20 coins with a multiplier of 3 gives 60.
  // AdMobAds_OnAdVideoCompleted pays the same product, so the two must be changed together.
  if (GameObject* label = VideoBtnLabel.Get())
    ShowTextById(label, "txt_videoOfferX", std::to_string(levelCompleteCoins * levelcomplete_video_x_value));
  AdsAttemptCounter::IncreaseAttemptCount();
  // Held until GiftBarFillAnim has shown the buttons, so the layout does not turn during the
  // reveal. Closing releases it too, in case the popup goes before that point.
  if (OrientationDetector* d = OrientationDetector::instance.Get()) d->LockOrientation(true);
}

void LevelCompletedPopupAB::OpeningBarState() {
  SettingsStore* store = Store(*this);
  const int start = RemoteConfig::Data().GamePlay_GiftBar_StartLevel;
  // Before the start level the bar is only a preview: with a start of 10, level 9 shows the "reach
  // level 10" text and grey marks, and level 10 has a working bar.
  if (CommLevelNo < start) {
    ShowObject(videoBtn_Green, false);
    ShowObject(unlocklevel_text, true);
    ShowTextById(unlocklevel_text.Get(), "txtreaxhlevel", std::to_string(start));
    // The marks are children 1 to 3 of the bar, and the image to grey is the second child of each.
    // A missing mark, or one with too few children, is passed over.
    if (GameObject* bar = GiftbarParent.Get())
      for (std::size_t i = 1; i <= 3 && i < bar->childCount(); ++i)
        if (GameObject* mark = bar->GetChild(i); mark && mark->childCount() > 1)
          if (Image* img = mark->GetChild(1)->GetComponent<Image>()) img->color = {0.55f, 0.55f, 0.55f, 1};
    // With 0 here BarStep adds nothing and stores 0, so no fill is carried into the first level
    // that counts.
    PreBarFillValue = 0;
    return;
  }
  ShowObject(unlocklevel_text, false);
  // The stored value is kept as it is for BarStep and the claim test; only the drawn amount is
  // held between 0 and 1.
  PreBarFillValue = store ? store->GetFloat("BarFill_value", 0) : 0;
  if (GameObject* fill = GiftBarFill.Get())
    if (Image* img = fill->GetComponent<Image>()) img->fillAmount = std::clamp(PreBarFillValue, 0.0f, 1.0f);
}

// ------------------------------------------------------------------ entry and reveal

void LevelCompletedPopupAB::Start() {
  if (closed_) return;
  entryStarted_ = true;
  StartRoutine("EntryRoutine", EntryRoutine());
}

// Slides the content in, records a finished daily puzzle, and then lets the gift bar and the coins
// run side by side. It leans on the values OnEnable worked out.
Routine LevelCompletedPopupAB::EntryRoutine() {
  UserProfile* profile = UserProfile::instance.Get();
  const ScreenOrientation now = CurrentOrientation();
  const bool portrait = now != ScreenOrientation::LandscapeLeft && now != ScreenOrientation::LandscapeRight;
  if (Analytics* a = AnalyticsIfUp()) a->LogOrientationEvent(portrait ? "Portrait" : "Landscape");
  if (GameObject* content = MainContent.Get()) {
    if (auto* rt = content->GetComponent<RectTransform>())
      TweenAnchorPos(rt, {0, 0}, 0.15).SetEase(Ease::OutQuad);
  }
  // Longer than the 0.15 second slide, so the content has arrived before the rewards begin; the
  // position is then set outright, in case the tween did not end exactly there.
  co_await WaitSeconds{0.4};
  // The solved board stays under the popup: its data is cleared when the next level loads or the level
  // window goes (clearing it here would also drop the level's completed mark the back route needs).
  if (GameObject* content = MainContent.Get())
    if (auto* rt = content->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, 0});
  if (IsDaily(profile)) {
    if (SettingsStore* store = Store(*this)) {
      // The order matches the daily level numbers: level 1 is easy, 2 medium and 3 hard, so
      // finishing level 2 sets the Medium key. A number outside 1 to 3 marks nothing.
      static const char* kKeys[] = {"DailyPuzzleLastPlayedEasy", "DailyPuzzleLastPlayedMedium", "DailyPuzzleLastPlayedHard"};
      const int d = UserProfile::CurrentLevel();
      if (d >= 1 && d <= 3) store->SetString(kKeys[d - 1], "1");
      // The day is complete only when all three keys hold "1"; an unset key counts as "0".
      // OnContinueButton reads the "Complete" mark to choose its window.
      bool all = true;
      for (const char* k : kKeys) all = all && store->GetString(k, "0") == "1";
      if (all) store->SetString("DailyPuzzleLastPlayedMode", "Complete");
    }
  }
  // The banner belongs to the portrait layout, so when the popup opens in landscape the choice is
  // not made and the stored banner flag does not move on.
  if (portrait) checkOtherModeBanner();
  // Started but not awaited, so the bar and the buttons do not wait for the coin count below.
  StartRoutine("GiftBarFillAnim", GiftBarFillAnim());
  const LevelSession* level = LevelSession::Current();
  if (!(level && level->isPreviousLevel) && !IsOwnPuzzle(profile)) {
    co_await RewardsCollection();
  } else {
    // There is no coin count on this path, so Closing has no unfinished one to make good.
    coinsAnnounced_ = true;
  }
}

// Shows the earned stars one after another: the first after 0.1 seconds, each next one 0.4 seconds
// later.
Routine LevelCompletedPopupAB::StarAnimation() {
  co_await WaitSeconds{0.1};
  for (int i = 1; i <= 3; ++i) {
    if (i > 1) co_await WaitSeconds{0.4};
    // The pause comes before this test, so the routine lasts the same 0.9 seconds for one star or
    // three; unearned stars are just left as they are.
    if (StarCount < i) continue;
    GameObject* c = StarContainer.Get();
    GameObject* star = c ? c->Find("Star_" + std::to_string(i)) : nullptr;
    if (!star) continue;
    star->SetActive(true);
    star->SetLocalScale({0, 0, 1});
    TweenScale(star, 1.0f, 0.3).SetEase(Ease::OutBack);
    if (AudioManager::SoundStatus && Star_1)
      if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnPlayAudioOneShot(Star_1);
  }
}

// Fills the gift bar, brings in the buttons, releases the orientation lock and, if the bar is
// full, claims the gift. The claim comes last so that the player first sees the bar reach its end.
Routine LevelCompletedPopupAB::GiftBarFillAnim() {
  UserProfile* profile = UserProfile::instance.Get();
  const LevelSession* level = LevelSession::Current();
  const bool replay = level && level->isPreviousLevel;
  // 1: the tournament panel (its hook; the panel itself comes with the tournament).
  TournamentButtonOnOff(false);
  // 2.
  if (!replay && !IsDaily(profile) && !IsOwnPuzzle(profile)) {
    // BarStep works out and stores the new fill before anything moves, so closing the popup during
    // the animation loses no progress. It returns false when the bar did not grow, and then the
    // waits are skipped.
    if (BarStep()) {
      if (GameObject* box = GiftBarAnim_Object.Get()) box->SetActive(true);
      co_await WaitSeconds{1.0};
      if (GameObject* fill = GiftBarFill.Get())
        if (Image* img = fill->GetComponent<Image>()) TweenFill(img, std::clamp(UpdatedFillValue, 0.0f, 1.0f), 0.35);
      // As long as the fill tween, so the bar has stopped moving; the next wait is a short rest on
      // the result.
      co_await WaitSeconds{0.35};
      co_await WaitSeconds{0.3};
    }
    ShowObject(NextBlueBtn, true);
  } else if (replay) {
    // A replay has no coins to show or multiply, so the rewards and the video offer go and only
    // the next button is left.
    ShowObject(RewardsPanel, false);
    ShowObject(currVideoBtn, false);
    ShowObject(NothanksBtn, false);
    ShowObject(NextBlueBtn, true);
    ScaleUp(NextBlueBtn);
  } else {
    ShowObject(NextBlueBtn, true);
  }
  // 3-4.
  ScaleUp(currVideoBtn);
  // A small stagger: the video button starts to grow first and the other two follow.
  co_await WaitSeconds{0.07};
  ScaleUp(NothanksBtn);
  ScaleUp(NextBlueBtn);
  // Equal to kScaleTime, so the last buttons have reached full size before the screen may turn.
  co_await WaitSeconds{0.25};
  // 5.
  if (OrientationDetector* d = OrientationDetector::instance.Get()) d->UnlockOrientation(true);
  // 6. A stored fill of 0.99 or more claims (a fill exactly at 0.99 that never grows again would
  // otherwise lock input at every level without ever claiming).
  if (UpdatedFillValue >= 0.99f && !replay && !IsDaily(profile) && !IsOwnPuzzle(profile) &&
      CommLevelNo >= RemoteConfig::Data().GamePlay_GiftBar_StartLevel) {
    // Called by the routine, not by a tap. The bar's conditions are tested again because BarStep
    // ran only on the path for ordinary levels, and a bar below its start level must not claim.
    OnGiftClaimButtonPressed();
    co_await WaitSeconds{0.25};
  }
  // 7-8.
  StartRoutine("WaitForWinner", WaitForWinner());
}

void LevelCompletedPopupAB::TournamentButtonOnOff(bool visible) {
  // The tournament panel is not built yet: it stays hidden whatever "IsTournamentRunning" says.
  (void)visible;
  ShowObject(LeaderBoardContainer, false);
}

Routine LevelCompletedPopupAB::WaitForWinner() {
  // A popup closed within these two seconds adds nothing to the count. The closed_ test covers a
  // routine that wakes after the closing.
  co_await WaitSeconds{2.0};
  if (closed_) co_return;
  if (SettingsStore* store = Store(*this)) store->SetInt("TotalCompletedLevels", store->GetInt("TotalCompletedLevels", 0) + 1);
}

// Computes the new fill, stores it and tells whether the bar grew. The result also stays in
// UpdatedFillValue, which GiftBarFillAnim uses for the tween and for the claim.
bool LevelCompletedPopupAB::BarStep() {
  SettingsStore* store = Store(*this);
  UserProfile* profile = UserProfile::instance.Get();
  const LevelSession* level = LevelSession::Current();
  const RemoteConfigData& remote = RemoteConfig::Data();
  if (GameObject* fill = GiftBarFill.Get())
    if (Image* img = fill->GetComponent<Image>()) img->fillAmount = std::clamp(PreBarFillValue, 0.0f, 1.0f);
  float step = 0;
  const bool expert = profile && profile->GetGameMode() == GameModes::ExpertMode;
  // The bar grows only from its start level on, only while it is not yet full, and only if the
  // level earned its gift; in ExpertMode every level counts as having earned it.
  if (CommLevelNo >= remote.GamePlay_GiftBar_StartLevel && PreBarFillValue < 0.99f &&
      ((level && level->isGiftAchieved) || expert)) {
    // Set by OnClaimBox, so the calculator can tell the first gift from later ones.
    const bool firstDone = store && store->GetInt("FirstGiftRewardValueDone", 0) != 0;
    const float full = profile ? profile->GiftBarLevel_1_AB : 1.0f;
    step = GiftBarCalculator::GetCurrentGiftIncreaseValue(PreBarFillValue, full, firstDone, remote.GiftbarAttempt_Value_AB);
  }
  // Without a step this is simply the old fill, so a stored 0.99 still counts as full and leads to
  // a claim. With a step, 0.5 plus 0.25 gives 0.75 and no claim yet.
  UpdatedFillValue = PreBarFillValue + step;
  // Keeps the player from leaving before the claim. With a growing bar the claim comes about 1.97
  // seconds later (1.0, 0.35, 0.3, 0.07 and 0.25), well within the 5 seconds.
  if (UpdatedFillValue >= 0.99f) InputController::DisableInputForDelay(5.0f);
  if (store) store->SetFloat("BarFill_value", CommLevelNo < remote.GamePlay_GiftBar_StartLevel ? 0.0f : UpdatedFillValue);
  return step > 0;
}

// ------------------------------------------------------------------ coins

Routine LevelCompletedPopupAB::RewardsCollection() {
  // Lasts exactly as long as the wait below, so no tap is taken before the coin panel appears.
  InputController::DisableInputForDelay(0.75f);
  co_await WaitSeconds{0.75};
  ShowObject(img_Rewards_BG, true);
  ShowObject(EarnedCoins, true);
  ShowObject(EarnedCoinWithRewards, false);
  // The parent is what grows, so everything grouped with the coins grows along with them.
  if (GameObject* coins = EarnedCoins.Get())
    if (GameObject* parent = coins->parent()) TweenScale(parent, 1.0f, 0.4).SetEase(Ease::OutBack);
  co_await WaitSeconds{0.5};
  GameObject* coins = EarnedCoins.Get();
  GameObject* purchase = btnCoinPurchase.Get();
  // Held as handles because the flight runs over many frames, in which either object may be
  // destroyed.
  Handle<GameObject> origin = coins ? coins->Find("coins/img_CoinIcon") : nullptr;
  Handle<GameObject> target = purchase ? purchase->Find("imgCoinPurchase_sliced") : nullptr;
  // Started without waiting, so the coins fly while the counter runs. The count below is awaited,
  // since coinsAnnounced_ may turn true only when it has ended.
  StartRoutine("CoinCollectingAnimation", CoinCollectingAnimation(origin, target));
  co_await IncrementCoinEffect(coinPurchaseText, levelCompleteCoins);
  // Adds 0 coins: the call is there to bring the coin displays to the real balance, not to pay.
  if (UserProfile* profile = UserProfile::instance.Get()) profile->UpdateTotalCoin(0, CoinType::freeCoins, false);
  coinsAnnounced_ = true;
}

// Counts the label up by one coin at a time, spreading the whole count over about half a second
// whatever the amount.
Routine LevelCompletedPopupAB::IncrementCoinEffect(Handle<GameObject> coinText, int coinValue) {
  d_coinRemain = coinValue;
  co_await WaitSeconds{0.1};
  // The counter ends at the balance (never above it), however the frames fall.
  UserProfile* profile = UserProfile::instance.Get();
  // Without a profile the end is the number shown plus the reward. It is read after the short
  // wait, by when OnEnable's delayed call has set the starting number.
  const int balance = profile ? profile->GetTotalCoin() : ReadCount(coinText) + coinValue;
  while (d_coinRemain > 0) {
    // Goes on from the number in the label, not from a private counter. With 480 shown, a balance
    // of 500 and 20 coins, it takes 20 steps of 0.025 seconds and ends at 500.
    SetObjectText(coinText, std::to_string(std::min(balance, ReadCount(coinText) + 1)));
    // Reached only while coins remain, so a reward of 0 skips the loop and never divides by zero.
    co_await WaitSeconds{0.5 / coinValue};
    d_coinRemain -= 1;
  }
}

Routine LevelCompletedPopupAB::CoinCollectingAnimation(Handle<GameObject> origin, Handle<GameObject> target) {
  // One sound for the whole flight, and none when no clip is set.
  if (CoinCollectSound)
    if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnPlayAudioOneShot(CoinCollectSound);
  co_await FlyCoins(origin, target, 9);
}

// ------------------------------------------------------------------ the video offer

void LevelCompletedPopupAB::OnGet2XRewardsButtonPressed() {
  if (!InputController::canInput()) return;
  // Only the length of the lock depends on this: 2 seconds when a video can start, 0.7 when it
  // cannot, so the player may soon try again. The request is made either way. AcceptTap is not
  // used because the lock has to be chosen after the input test.
  const bool ready = DeviceNetwork::isInternetAvailable() && GoogleAdMobController::isRewardedAdAvailable();
  InputController::DisableInputForDelay(ready ? 2.0f : 0.7f);
  Tap();
  Invoke("onDoubleRewardBtn", Constants::MethodInvokeDelay(), [this] { onDoubleRewardBtn(); });
}

void LevelCompletedPopupAB::onDoubleRewardBtn() {
  // The flag is raised by the callback, not on the tap. Without it AdMobAds_OnAdVideoCompleted
  // pays nothing.
  RequestRewardedVideo(AdPlacement::LevelCompletedPopup, [this] { videoRequested_ = true; });
}

void LevelCompletedPopupAB::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  if (placement != AdPlacement::LevelCompletedPopup || closed_) return;
  // One payout per request: a repeated or stray outcome pays nothing, nor one of a video shown for
  // another placement since.
  if (!videoRequested_ || videoPaid_ > 0 || GoogleAdMobController::currentPlacement() != AdPlacement::LevelCompletedPopup) return;
  // Cleared before the payout, so a second outcome for the same request stops at the test above
  // even when the amount is 0 and videoPaid_ cannot stop it.
  videoRequested_ = false;
  if (Analytics* a = AnalyticsIfUp()) {
    a->LogWatchVideoOtherLocationEvent("levelcompletepopup");
    // Only a multiplier of 3 has its own event; any other value is logged as 2x.
    if (levelcomplete_video_x_value == 3) {
      a->LogWatchvideoLevelComplete3xEvent();
    } else {
      a->LogWatchvideoLevelComplete2xEvent();
    }
  }
  // Paid on top of the level's own coins, which the balance already holds: with 20 coins and a
  // multiplier of 3, this adds 60 and the level brings 80 altogether.
  const int amount = levelcomplete_video_x_value * levelCompleteCoins;
  videoPaid_ = amount;
  if (UserProfile* profile = UserProfile::instance.Get()) profile->UpdateTotalCoin(amount, CoinType::freeCoins, false);
  if (GameObject* w = Spawn("ThanksForWatchingPopup"))
    if (auto* thanks = w->GetComponent<ThanksForWatchingPopup>()) thanks->coinValue = amount;
  // The offer is used up, so the three buttons around it give way to a single next button.
  if (currVideoBtn.Get()) {
    ShowObject(currVideoBtn, false);
    ShowObject(NothanksBtn, false);
    ShowObject(NextBlueBtn, false);
    ShowObject(NextBtn, true);
    ScaleUp(NextBtn);
  }
}

void LevelCompletedPopupAB::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  // Nothing changes on screen; the failed request is over (the button can ask again).
  if (placement == AdPlacement::LevelCompletedPopup) videoRequested_ = false;
}

void LevelCompletedPopupAB::OnLocalChanged(const std::string& languageCode) {
  // Only the horizontal place depends on the language, to suit the length of the label; the height
  // stays at 5.
  if (GameObject* o = VideoBtnPos.Get())
    if (auto* rt = o->GetComponent<RectTransform>()) rt->SetAnchoredPosition({VideoLabelX(languageCode), 5});
}

// ------------------------------------------------------------------ the gift bar's claim

void LevelCompletedPopupAB::OnGiftClaimButtonPressed() {
  // There is no input test here, because GiftBarFillAnim calls this while BarStep's lock is still
  // on; a test would refuse the automatic claim.
  InputController::DisableInputForDelay(2.0f);
  Tap();
  // One step of the game service's gift achievement.
  if (UserDataManager* data = UserDataManager::instance.Get()) data->UpdateAchievementsProgress(kGiftAchievement, 1, false);
  Invoke("OnClaimBox", Constants::MethodInvokeDelay(), [this] { OnClaimBox(); });
  if (Analytics* a = AnalyticsIfUp()) {
    a->LogLevelCompleteGiftClaimEvent();
    a->LogGiftClaimEvent("levelcomplete", "single");
  }
}

void LevelCompletedPopupAB::OnClaimBox() {
  // Tells BarStep on later levels that the first gift is behind the player. The stored fill is
  // left alone here and goes back to 0 in OnClearBarFillValue; until that runs, a full bar claims
  // again at the next level that counts.
  if (SettingsStore* store = Store(*this)) store->SetInt("FirstGiftRewardValueDone", 1);
  Spawn("GiftBarRewardPopup");
}

// Empties the bar on screen and in storage together, so that the next popup starts from 0.
void LevelCompletedPopupAB::OnClearBarFillValue() {
  for (const auto& box : GiftClaimBoxes) ShowObject(box, false);
  if (GameObject* fill = GiftBarFill.Get())
    if (Image* img = fill->GetComponent<Image>()) img->fillAmount = 0;
  if (SettingsStore* store = Store(*this)) store->SetFloat("BarFill_value", 0);
  // The gift box picture sits beside the last claim box, under the same parent. Its tweens are
  // stopped so that it does not keep moving over an empty bar.
  if (!GiftClaimBoxes.empty())
    if (GameObject* third = GiftClaimBoxes.back().Get())
      if (GameObject* parent = third->parent())
        if (GameObject* box = parent->Find("img-GiftBox"))
          if (UiSystem* ui = UiSystem::Of(engine())) ui->tweens().KillTarget(box);
}

// ------------------------------------------------------------------ the mode banner

void LevelCompletedPopupAB::checkOtherModeBanner() {
  UserProfile* profile = UserProfile::instance.Get();
  SettingsStore* store = Store(*this);
  if (!profile || !store || profile->GetGameType() != GameType::NormalMode || profile->GetGameMode() != GameModes::ClassicMode)
    return;
  const RemoteConfigData& remote = RemoteConfig::Data();
  if (!CheckLevelToDisplayBannerMode(remote.banner_for_mode_in_levelcompleteList, CommLevelNo)) return;
  NotShowBannerAds = true;
  // Remembered so that ShowFeedbackPanel does not bring the portrait panel back over the banner
  // when the screen turns.
  bannerShown_ = true;
  ShowObject(feedbackObjectPotrait, false);
  // Matches may be advertised when they are unlocked, by the player's progress or by the remote
  // setting, and not switched off; with nothing stored they count as switched on.
  const bool matches = (store->GetInt("is_multiplayer_Unlocked", 0) != 0 || remote.multiplayer_Unlocked != 0) &&
                       store->GetInt("is_multiplayer_enabled", 1) == 1;
  const ModeBannerDecision d = ChooseModeBanner(store->GetInt("BannerForMode", 0), matches, remote.master_banner_ab);
  // The choice hands back the flag for next time. Without this save, each opening would decide
  // from the same starting point.
  store->SetInt("BannerForMode", d.storedFlag);
  GameObject* banner = BannerForMode.Get();
  // The banners are children picked by index: 0 for Match, 1 for Master, 2 for the second Master
  // look. Their order in the layout must stay in step with the switch below.
  auto showChild = [banner](std::size_t i) {
    if (banner && i < banner->childCount()) banner->GetChild(i)->SetActive(true);
  };
  switch (d.choice) {
    case ModeBannerChoice::Match: showChild(0); break;
    case ModeBannerChoice::Master: showChild(1); break;
    case ModeBannerChoice::MasterSecondLook: showChild(2); break;
    case ModeBannerChoice::HideAdvertOnly: break;
  }
  if (banner && d.choice != ModeBannerChoice::HideAdvertOnly) banner->SetActive(true);
  // Done for every choice, so with HideAdvertOnly the advert goes although no banner takes its
  // place.
  if (BannerAdListener* banner = BannerAdListener::Instance()) banner->HideBannerAndHouseAd();
}

// A value that is neither portrait nor landscape leaves the banner as it is, while
// ShowFeedbackPanel treats it as portrait.
void LevelCompletedPopupAB::HandleOnOrientationChanged(ScreenOrientation o) {
  if (o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown) {
    ShowObject(BannerForMode, true);
  } else if (o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight) {
    ShowObject(BannerForMode, false);
  }
  ShowFeedbackPanel(o);
}

void LevelCompletedPopupAB::ShowFeedbackPanel(ScreenOrientation o) {
  // One feedback panel per layout; in portrait a mode banner takes the panel's place.
  const bool landscape = o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
  ShowObject(feedbackObjectLandscape, landscape);
  ShowObject(feedbackObjectPotrait, !landscape && !bannerShown_);
}

// ------------------------------------------------------------------ routes

bool LevelCompletedPopupAB::IsNextLevelAvailable() const {
  UserProfile* profile = UserProfile::instance.Get();
  if (!profile) return false;
  const GameModes mode = profile->GetGameMode();
  // Only these three modes run through numbered levels; any other has no next one.
  if (mode != GameModes::ClassicMode && mode != GameModes::ExpertMode && mode != GameModes::MasterMode) return false;
  // With 100 levels in the mode, level 99 has a next one and level 100 has not.
  return UserProfile::CurrentLevel() + 1 <= profile->GetTotalLevelsInMode(mode);
}

// Called by the button and by the continueAfterReward hook. It only decides and locks; the change
// of level follows after a short delay.
void LevelCompletedPopupAB::OnNextLevelButtonPressed(bool isFromVideoWatch) {
  if (!InputController::canInput() || closed_) return;
  UserProfile* profile = UserProfile::instance.Get();
  // A daily puzzle has no next level, so the button does the work of the continue button.
  if (IsDaily(profile)) {
    InputController::DisableInputForDelay(1.0f);
    Invoke("OnContinueButton", Constants::MethodInvokeDelay(), [this] { OnContinueButton(); });
    return;
  }
  if (!IsNextLevelAvailable()) {
    InputController::DisableInputForDelay(0.7f);
    if (!isFromVideoWatch) Tap();
    Spawn("morelevelscommingsoon");
    return;
  }
  // Raised here, before the delay, so the current level is already the new one when
  // NextLevelRoutine calls NextLevel(). The input test at the top keeps a second tap from raising
  // it twice.
  UserProfile::SetCurrentLevel(UserProfile::CurrentLevel() + 1);
  // No delay is given because the load's length is not known in advance; NextLevelRoutine opens
  // input again itself if there is nothing to load into.
  InputController::DisableInput(true);
  if (!isFromVideoWatch) Tap();
  // Drops a call that is still waiting, so only one load is started.
  CancelInvoke("OnNextLevelButton");
  Invoke("OnNextLevelButton", Constants::MethodInvokeDelay(), [this] { OnNextLevelButton(); });
}

void LevelCompletedPopupAB::OnNextLevelButton() {
  UserProfile* profile = UserProfile::instance.Get();
  // A player who has watched a rewarded video is spared the interstitial. When one is shown here,
  // AdsShowFromNext keeps Closing from showing another for the same level.
  if (profile && !profile->RewardedAdVideoWatched) {
    InterstitialAdsManager::ShowAd(Ads_Location::ClassicLevelComplete, CommLevelNo, false);
    AdsShowFromNext = true;
  }
  StartRoutine("NextLevelRoutine", NextLevelRoutine());
}

// Shared by the next button and the master route. It waits until nothing else is in the way, then
// changes the level under the popup and closes the popup.
Routine LevelCompletedPopupAB::NextLevelRoutine() {
  if (UserProfile* profile = UserProfile::instance.Get()) co_await profile->CheckingForNativeRewardPopup();
  co_await WaitSeconds{0.1};
  const auto interstitialShowing = [] {
    InterstitialAdsManager* ads = InterstitialAdsManager::instance.Get();
    return ads && ads->ShowingInterestitialAds;
  };
  // The next board must not start behind a full-screen advert. Without an ads manager nothing is
  // showing and the wait ends at once.
  co_await WaitWhile{interstitialShowing};
  StackManager* stack = Stack();
  LevelSession* level = LevelSession::Current();
  if (!stack || !level) {
    // No level window to load into: the input gate closed for the load opens again.
    InputController::EnableInput(true);
    co_return;
  }
  // A window may have opened on top during the waits. It is removed first, as the back call below
  // is meant for this popup.
  if (GameObject* top = stack->PeekScreen(); top && top != gameObject()) {
    stack->PopScreeen();
    if (Engine* e = engine()) e->Destroy(top);
  }
  // The old level's mark is cleared and the new level loaded while the popup still covers the
  // board; only then does the back call uncover it.
  level->levelCompleted = false;
  LevelSession::NextLevel();
  stack->OnBackButtonPressed(true);
}

void LevelCompletedPopupAB::OnContinueButtonPressed() {
  if (!AcceptTap(2.0f)) return;
  Invoke("OnContinueButton", Constants::MethodInvokeDelay(), [this] { OnContinueButton(); });
}

void LevelCompletedPopupAB::OnContinueButton() {
  SettingsStore* store = Store(*this);
  // Without storage or a stored mark the day counts as unfinished, so the player gets the window
  // with the remaining puzzles.
  if (!store || store->GetString("DailyPuzzleLastPlayedMode", "1") != "Complete") {
    if (UIAudioController* audio = UIAudioController::instance.Get()) audio->DisableBGSoundForUI(true);
    Spawn("DailyChallenge");
    return;
  }
  if (StackManager* stack = Stack()) {
    // The popup closes first; in the other order the back call would hit the window just opened.
    stack->OnBackButtonPressed(true);
    Spawn("DailyChallengeDisable");
  }
}

void LevelCompletedPopupAB::OnBackButtonPressed() {
  if (!AcceptTap(0.7f)) return;
  // Captures nothing and looks the stack up when it runs. Unlike OnClassicButton it leaves
  // levelCompleted set.
  Invoke("OnBackButton", Constants::MethodInvokeDelay(), [] {
    if (StackManager* stack = Stack()) stack->OnBackButtonPressed(true);
  });
}

void LevelCompletedPopupAB::OnAddCoinButtonPressed() {
  if (!AcceptTap(0.7f)) return;
  Invoke("OnAddCoinButton", Constants::MethodInvokeDelay(), [] { Spawn("CoinShopPopup"); });
}

void LevelCompletedPopupAB::OnSpotShopButtonPressed() {
  if (!AcceptTap(0.7f)) return;
  Invoke("OnSpotShopButton", Constants::MethodInvokeDelay(), [] {
    // The tab is chosen on the new window itself, and skipped if none was opened.
    if (GameObject* w = Spawn("CustomizeShopPopup")) CustomiseTabs::Choose(*w, Origin::none);
  });
}

void LevelCompletedPopupAB::OnMultiplayerButtonPressed() {
  if (!AcceptTap(0.7f)) return;
  StartRoutine("OnMultiplayerButton", OnMultiplayerButton());
}

// Passes a row of checks, each of which opens its own window and ends the route, before it
// connects and clears the stack. Nothing is torn down until the last check has passed.
Routine LevelCompletedPopupAB::OnMultiplayerButton() {
  SettingsStore* store = Store(*this);
  UserProfile* profile = UserProfile::instance.Get();
  const RemoteConfigData& remote = RemoteConfig::Data();
  if (!store || !profile) co_return;
  // Recorded before the network test, so a player who has reached the level keeps the unlock even
  // when offline.
  if (profile->_UserProfileData && profile->_UserProfileData->_LastUnlockLevel >= remote.multiplayer_UnlockAfterLevels)
    store->SetInt("is_multiplayer_Unlocked", 1);
  if (!profile->isInternetAvailable()) {
    Spawn("ConnectionLostPopup");
    co_return;
  }
  if (store->GetInt("is_multiplayer_Unlocked", 0) == 0 && remote.multiplayer_Unlocked == 0) {
    Spawn("UnlockMultiplayer");
    co_return;
  }
  // Checked before connecting, so a player without a life never reaches the relay.
  if (!HasLifeForMatch()) {
    Spawn("LifeRefillPopup");
    co_return;
  }
  co_await WaitSeconds{0.3};
  ResultFlow::ConnectRelay();
  co_await WaitSeconds{0.5};
  if (LevelSession* level = LevelSession::Current()) level->levelCompleted = false;
  // Clears the stack down to the main menu, never popping it; this popup goes too.
  StackManager* stack = Stack();
  if (!stack) co_return;
  // Fetched before the loop because the loop destroys this popup too; after it, the code uses only
  // local variables and free functions.
  Engine* e = engine();
  while (GameObject* top = stack->PeekScreen()) {
    // Stops at the main menu, or ends when the stack is empty. Each window is taken off the stack
    // before it is destroyed, so the stack never holds a dead one.
    if (top->name() == "MainMenu") break;
    stack->PopScreeen();
    if (e) e->Destroy(top);
  }
  profile->returnToMainMenu = false;
  Spawn("MainMenu");
  Spawn("opponentFindScreen");
}

void LevelCompletedPopupAB::OnClassicButtonPressed() {
  if (!AcceptTap(0.7f)) return;
  Invoke("OnClassicButton", Constants::MethodInvokeDelay(), [this] { OnClassicButton(); });
}

void LevelCompletedPopupAB::OnClassicButton() {
  // The level data is cleared along with the completed mark before the popup goes, so the solved
  // board does not remain underneath.
  if (LevelSession* level = LevelSession::Current()) {
    LevelSession::ResetLevelData();
    level->levelCompleted = false;
  }
  if (StackManager* stack = Stack()) stack->OnBackButtonPressed(true);
}

void LevelCompletedPopupAB::OnExpertButtonPressed() {
  if (!AcceptTap(0.7f)) return;
  Invoke("OnExpertButton", Constants::MethodInvokeDelay(), [this] { OnExpertButton(); });
}

// Leads to the last unlocked level of MasterMode.
void LevelCompletedPopupAB::OnExpertButton() {
  UserProfile* profile = UserProfile::instance.Get();
  if (!profile) return;
  // Set to the level to play, with no step up as on the next button. Level, type and mode all have
  // to be in place before NextLevelRoutine loads from them.
  UserProfile::SetCurrentLevel(profile->MasterLastUnlockLevel());
  profile->gameType = GameType::NormalMode;
  profile->SetGameMode(GameModes::MasterMode);
  InputController::DisableInput(true);
  StartRoutine("NextLevelRoutine", NextLevelRoutine());
}

void LevelCompletedPopupAB::OnFeedbackButtonPressed(const std::string& mode) {
  // The tap is accepted before the mode is looked at, so an empty mode still locks input and makes
  // the sound.
  if (!AcceptTap(0.7f) || mode.empty()) return;
  // Both panels are switched to the reply, so the answer is still shown after the screen turns.
  for (const auto& h : {feedbackObjectLandscape, feedbackObjectPotrait}) {
    GameObject* panel = h.Get();
    if (!panel) continue;
    if (GameObject* t = panel->Find("txt_feedback")) t->SetActive(false);
    if (GameObject* r = panel->Find("txt_feedbackReplay")) {
      r->SetActive(true);
      TweenScale(r, 1.0f, 0.25);
    }
  }
  // An unknown answer leaves this empty: the player still sees the reply, but nothing is logged.
  std::string difficulty = mode == "Easy" ? "easy" : mode == "Medium" ? "medium" : mode == "Hard" ? "hard" : "";
  UserProfile* profile = UserProfile::instance.Get();
  if (difficulty.empty() || !profile) return;
  const GameModes m = profile->GetGameMode();
  // The logged names are not the enum's own: ExpertMode is reported as "rotate". A mode outside
  // these three sends no event.
  const char* name = m == GameModes::ClassicMode ? "classic" : m == GameModes::ExpertMode ? "rotate" : m == GameModes::MasterMode ? "master" : nullptr;
  if (!name) return;
  if (Analytics* a = AnalyticsIfUp()) a->LogLevelFeedbackEvent(difficulty, name, std::to_string(UserProfile::CurrentLevel()));
}

// ------------------------------------------------------------------ closing

void LevelCompletedPopupAB::OnDisable() { Closing(); }
// Both ways out lead to Closing; whichever comes first does the work and closed_ makes the other
// do nothing.
void LevelCompletedPopupAB::OnDestroy() { Closing(); }

void LevelCompletedPopupAB::Closing() {
  // A popup that was never opened has nothing subscribed or locked, so there is nothing to undo.
  if (closed_ || !opened_) return;
  closed_ = true;
  UserProfile* profile = UserProfile::instance.Get();
  // A popup closed before its coin count ended still leaves every coin display at the true balance.
  if (profile && !coinsAnnounced_) profile->UpdateTotalCoin(0, CoinType::freeCoins, false);
  if (profile && profile->_UserProfileData) profile->_UserProfileData->UserProfileDataClassToAWS(true);
  NotShowBannerAds = false;
  // The subscribed functions hold a bare pointer to this popup, so each has to be removed before
  // the object goes.
  OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  LocaleManager::OnLocaleChangedEvent.Unsubscribe(localeSub_);
  StackManager::GameWindowStackChangedEvent.Unsubscribe(stackSub_);
  if (OrientationDetector* d = OrientationDetector::instance.Get()) d->UnlockOrientation(true);
  // A daily puzzle asks for its advert without further tests. Other modes need a connection, no
  // advert already shown by the next button and no rewarded video watched.
  if (IsDaily(profile)) {
    InterstitialAdsManager::ShowAd(Ads_Location::DailyChallangeLevelComplete, CommLevelNo, false);
  } else if (profile && profile->isInternetAvailable() && !AdsShowFromNext && !profile->RewardedAdVideoWatched) {
    InterstitialAdsManager::ShowAd(Ads_Location::ClassicLevelComplete, CommLevelNo, false);
  }
  AdsShowFromNext = false;
  if (IsMatch(profile)) ResultFlow::DisconnectRelay();
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  // Cleared only if it still points here or to nothing alive, so a newer popup that has taken the
  // place stays registered.
  if (instance_.Get() == this || !instance_.Get()) instance_ = Handle<LevelCompletedPopupAB>();
  ResultFlow::continueAfterReward = nullptr;
}

// Points a cloned popup's handles at the clone's own parts instead of the original's. A new object
// field must be added to this list, or the copy would go on driving the original's object.
void LevelCompletedPopupAB::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h :
       {&MainContent, &feedbackObjectPotrait, &feedbackObjectLandscape, &BannerForMode, &coinText_Normal, &coinText_Rewards,
        &unlocklevel_text, &LevelText, &coinPurchaseText, &NormalModeTopContianer, &GiftbarParent, &GiftBarAnim_Object,
        &GiftBarFill, &btnCoinPurchase, &EarnedCoins, &EarnedCoinWithRewards, &img_Rewards_BG, &NothanksBtn,
        &videoBtn_Green, &NextBtn, &NextBlueBtn, &HardLevelTag, &currVideoBtn, &MiddleContianer, &RewardsPanel,
        &StarContainer, &LeaderBoardContainer, &RankTxt, &scoreTxt, &VideoBtnPos, &VideoBtnLabel})
    map.Remap(*h);
  map.Remap(GiftClaimBoxes);
}

// ------------------------------------------------------------------ "morelevelscommingsoon"

void MoreLevelsComingSoon::OnOkButtonPressed() {
  if (!InputController::canInput()) return;
  // Longer than the 0.3 second delay below, so no second tap gets in before the window closes.
  InputController::DisableInputForDelay(0.5f);
  Tap();
  Invoke("OnOkButton", 0.3, [] {
    StackManager* stack = Stack();
    if (!stack) return;
    stack->OnBackButtonPressed(true);
    // Then the level-complete popup below, by its back route.
    if (LevelCompletedPopupAB* popup = LevelCompletedPopupAB::Instance())
      if (stack->PeekScreen() == popup->gameObject()) stack->OnBackButtonPressed(true);
  });
}

}  // namespace pel
