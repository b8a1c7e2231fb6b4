// The daily reward window (daily_reward_popup.h): the pick, the grant, the coin flight, the video double
// and the label's place per language; and its template.
#include "startup/daily_reward_popup.h"

#include <chrono>
#include <string>

#include "kit/palette.h"
#include "platform/base/log.h"
#include "platform/base/prng.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "kit/art/display_art.h"
#include "kit/art/result_art.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/ui_popup_size.h"
#include "shell/locale/locale_manager.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "startup/daily_reward_manager.h"
#include "state/achievements/user_data_manager.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr std::string_view kCollectedCount = "CollectedDRCnt";
constexpr int kDailyRewardAchievement = 6;

// The draw's generator: seeded once per run from the device's steady clock, so draws differ between runs.
int DefaultRoll() {
  static Prng prng(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The upper bound is exclusive, so the roll is 1 to 100, exactly the range the reward bands
  // cover.
  return prng.Range(1, 101);
}

// Returns null when there is no window stack, so callers test the result before using it.
GameObject* Spawn(std::string_view name) {
  StackManager* stack = StackManager::Instance();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

void SetActive(const Handle<GameObject>& h, bool on) {
  if (GameObject* o = h.Get()) o->SetActive(on);
}


}  // namespace

// The bands cover 1 to 100 without a gap: 10, 25 and 25 percent for the three coin amounts and 20
// percent for each power. The last line is reached only by a fixed Roll that returns something
// outside that range.
RewardData DailyRewardPopup::getGameDataTypeFromRandomNumber(int roll) {
  if (roll >= 1 && roll <= 10) return {GameDataType::Coin, 75};
  if (roll >= 11 && roll <= 35) return {GameDataType::Coin, 50};
  if (roll >= 36 && roll <= 60) return {GameDataType::Coin, 25};
  if (roll >= 61 && roll <= 80) return {GameDataType::MagnetPower, 1};
  if (roll >= 81 && roll <= 100) return {GameDataType::GroupHintPower, 1};
  return {GameDataType::Coin, 1};
}

// The match is exact and case-sensitive: "JA" gives 130, but "ja" falls through to 50.
float DailyRewardPopup::VideoLabelX(std::string_view code) {
  struct Row {
    std::string_view code;
    float x;
  };
  static constexpr Row kRows[] = {{"JA", 130}, {"ZHsi", 130}, {"ZHtr", 130}, {"KO", 120}, {"TR", 120}, {"TH", 120},
                                  {"HI", 110}, {"IT", 110},   {"RO", 100},   {"RU", 100}, {"IN", 90},  {"CS", 80},
                                  {"ES", 80},  {"DA", 70},    {"EN", 60}};
  for (const Row& r : kRows)
    if (r.code == code) return r.x;
  return 50;
}

// The ad events are static and shared by all placements, so the handlers filter by placement
// themselves. The locale event reports changes only, which is why the current locale is applied
// once by hand at the end.
void DailyRewardPopup::OnEnable() {
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  localeSub_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale& l) { OnLocalChanged(l); });
  if (LocaleManager* locale = LocaleManager::Instance())
    if (auto current = locale->GetCurrentLocale()) OnLocalChanged(*current);
}

void DailyRewardPopup::OnDisable() {
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  LocaleManager::OnLocaleChangedEvent.Unsubscribe(localeSub_);
  // Zeroed so that no stale id is left once the window is disabled; OnEnable fills all three
  // again.
  completedSub_ = failedSub_ = localeSub_ = 0;
}

void DailyRewardPopup::OnLocalChanged(const Locale& locale) {
  if (GameObject* label = VideoBtnPos.Get())
    RectTransform::Ensure(label)->SetAnchoredPosition({VideoLabelX(locale.languageLocale), 2});
}

// The order matters: the reward is drawn into rewardData first, the pick is recorded and saved
// next, and the grant comes last. The buttons and the card flip in between only show the result.
void DailyRewardPopup::onCardSelected(GameObject* card) {
  // One pick per window: the 3 s lock alone would let a second card through once it ends.
  if (picked_ || !AcceptPopupTap(0.7f)) return;
  // Set before any other work and never reset, so this window can pay one pick at most. The video
  // double also requires it.
  picked_ = true;
  if (UserDataManager* data = UserDataManager::instance.Get()) data->UpdateAchievementsProgress(kDailyRewardAchievement, 1, false);
  // Kept in the field because a finished video pays this same reward again without a new draw.
  rewardData = getGameDataTypeFromRandomNumber(Roll ? Roll() : DefaultRoll());
  // The lock of 3 s outlasts the whole coin show: 2.0 s delay, 0.2 s for the counter to grow, 0.32
  // s until the ninth coin starts and 0.35 s for its flight make 2.87 s. Raise kPickLock if any of
  // these grows.
  InputController::DisableInputForDelay(kPickLock);
  // Being online is enough to offer the double even when no ad is loaded; onDoubleRewardBtn then
  // opens the window for more videos instead.
  const bool offerDouble = GoogleAdMobController::isRewardedAdAvailable() ||
                           (UserProfile::Instance() && UserProfile::Instance()->isInternetAvailable());
  ShowAfterPickButtons(offerDouble);
  SetActive(cardAnimBlackBg, true);
  if (GameObject* anim = cardAnimObj.Get()) {
    // The instruction to pick is done with; the open card takes its place.
    if (GameObject* pick = anim->parent() ? anim->parent()->Find("txt_pick") : nullptr) pick->SetActive(false);
    RectTransform* rt = RectTransform::Ensure(anim);
    if (card) {
      // The open card starts where the tapped one lay and slides from there to its place. Both are
      // children of the content panel, so the position can be copied as it is.
      rt->SetAnchoredPosition(RectTransform::Ensure(card)->anchoredPosition());
      card->SetActive(false);
    }
    anim->SetActive(true);
    // Last among its siblings, so it is drawn over the dark layer and the cards still lying face
    // down.
    anim->SetAsLastSibling();
    TweenAnchorPos(rt, {0, 70}, kCardFlipSeconds).SetEase(Ease::Linear);
  }
  if (cardFlipSound)
    if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(cardFlipSound);
  // The pick is recorded and saved before anything is paid, so a game killed in between can never
  // offer a second pick; the grant follows in the same frame.
  if (DailyRewardManager* manager = DailyRewardManager::Instance()) manager->DailyRewardCollected();
  if (SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr) {
    // The count is written after the manager's keys and before Save, so a single save stores the
    // pick and the count together. If saving fails, that is logged and the reward is still paid.
    settings->SetInt(kCollectedCount, settings->GetInt(kCollectedCount, 0) + 1);
    if (Status saved = settings->Save(); !saved.ok()) LogWarning("DailyRewardPopup", "the pick is not saved yet: " + saved.error());
  }
  giveRewardData(rewardData, false, kCoinDelay);
}

// The double and "no thanks" show together, or OK shows alone. The double and OK are built at the
// same spot, so both must never be active at once.
void DailyRewardPopup::ShowAfterPickButtons(bool offerDouble) {
  SetActive(doubleRewardBtn, offerDouble);
  SetActive(nothanks_text, offerDouble);
  SetActive(okBtn, !offerDouble);
}

void DailyRewardPopup::giveRewardData(const RewardData& reward, bool makeDouble, double delay) {
  // For a doubled power 2 is shown but only 1 is added below: together with the one granted at the
  // pick, the player has then gained the two shown.
  const int shown = makeDouble ? 2 * reward.Value : reward.Value;
  UserProfile* profile = UserProfile::Instance();
  Image* image = RewardImg.Get() ? RewardImg->GetComponent<Image>() : nullptr;
  // Coins show the results' coin; a power the picture its button shows in a level (the hint's magnet,
  // the preview's eye).
  const ResultArtHolder* results = gameObject()->GetComponent<ResultArtHolder>();
  const DisplayArtHolder* display = gameObject()->GetComponent<DisplayArtHolder>();
  const bool power = reward.RewardType == GameDataType::MagnetPower || reward.RewardType == GameDataType::GroupHintPower;
  if (image && !power && results && results->art()) {
    image->sprite = results->art()->Get(ResultPicture::Coin);
  } else if (image && power && display && display->art()) {
    image->sprite = display->art()->Get(reward.RewardType == GameDataType::MagnetPower ? DisplayPicture::Magnet : DisplayPicture::Eye);
  }
  switch (reward.RewardType) {
    case GameDataType::Coin:
      if (profile) profile->UpdateTotalCoin(shown, CoinType::freeCoins, false);
      // Coins go through a text id that puts the number into a localized phrase; a power shows the
      // bare number.
      ShowTextById(rewadTxt.Get(), "txt_coinCount", std::to_string(shown));
      StartRoutine("setCoinAnimTarget", setCoinAnimTarget(delay));
      break;
    case GameDataType::MagnetPower:
    case GameDataType::GroupHintPower:
      if (profile) profile->UpdatePowerCount(reward.RewardType, reward.Value);
      if (Text* t = rewadTxt.Get() ? rewadTxt->GetComponent<Text>() : nullptr) t->SetText(std::to_string(shown));
      break;
  }
}

Routine DailyRewardPopup::setCoinAnimTarget(double delay) {
  co_await WaitSeconds{delay};
  // The objects are looked up after the wait, not before, because they may have gone while the
  // routine slept. The counter has no handle of its own and is found by name beside the open card.
  GameObject* anim = cardAnimObj.Get();
  GameObject* parent = anim ? anim->parent() : nullptr;
  if (GameObject* purchase = parent ? parent->Find("btnPurchase") : nullptr) {
    // The counter shows the balance with the reward in it.
    if (GameObject* total = purchase->Find("txtCoins"))
      if (UserProfile* profile = UserProfile::Instance()) total->GetComponent<Text>()->SetText(std::to_string(profile->GetTotalCoin()));
    purchase->SetActive(true);
    // Grows from the zero scale the template sets, and the wait below lasts just as long, so the
    // coins leave once the counter is full size. At a double after the first show it is already at
    // 1, and only its number changes.
    TweenScale(purchase, 1.0f, 0.2);
    co_await WaitSeconds{0.2};
  }
  SetActive(coinImg, true);
  StartRoutine("CoinCollectingAnimation", CoinCollectingAnimation(coinImg, AnimTarget));
}

// Takes handles by value, since they live in the routine's frame across the waits, where a raw
// pointer could dangle. Each turn resolves them again and ends the routine quietly if the source
// or the target is gone.
Routine DailyRewardPopup::CoinCollectingAnimation(Handle<GameObject> origin, Handle<GameObject> target) {
  if (CoinCollectSound)
    if (UIAudioController* audio = UIAudioController::Instance()) audio->OnPlayAudioOneShot(CoinCollectSound);
  for (int i = 0; i < kFlyingCoins; ++i) {
    GameObject* from = origin.Get();
    GameObject* to = target.Get();
    if (!from || !to || !from->parent()) co_return;
    // The copy goes under the source's own parent, so the positions of the source and the target
    // can be used for it directly.
    GameObject* coin = engine()->Instantiate(*from, from->parent());
    coin->SetName("flyingCoin_" + std::to_string(i));
    // Any text on the source is switched off in the copy, so only the picture flies.
    for (Text* t : coin->GetComponentsInChildren<Text>(true)) t->SetEnabled(false);
    coin->SetLocalScale({1, 1, 1});
    RectTransform* rt = RectTransform::Ensure(coin);
    RectTransform* fromRect = RectTransform::Ensure(from);
    RectTransform* toRect = RectTransform::Ensure(to);
    rt->SetAnchoredPosition(fromRect->anchoredPosition());
    // Takes the target's size, 48 instead of the source's 110, so the coin arrives as large as the
    // icon on the counter.
    rt->SetSizeDelta(toRect->sizeDelta());
    coin->SetActive(true);
    // The end of the flight holds a handle, not the pointer, because the coin may already be
    // destroyed with the window by then.
    Handle<GameObject> h = coin;
    TweenAnchorPos(rt, toRect->anchoredPosition(), kCoinFlight).SetEase(Ease::Linear).OnComplete([h] {
      if (GameObject* c = h.Get()) c->engine()->Destroy(c);
    });
    // Coins start 0.04 s apart: the ninth leaves at 0.32 s and lands at 0.67 s. The first lands at
    // 0.35 s, so for a moment all nine are in the air.
    co_await WaitSeconds{kCoinGap};
  }
}

void DailyRewardPopup::onDoubleRewardBtnPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  // The connection and the ad are tested after the delay, in onDoubleRewardBtn, so the answer is
  // the state at that moment and not at the tap.
  Invoke("onDoubleRewardBtn", Constants::MethodInvokeDelay(), [this] { onDoubleRewardBtn(); });
}

void DailyRewardPopup::onDoubleRewardBtn() {
  UserProfile* profile = UserProfile::Instance();
  if (!profile || !profile->isInternetAvailable()) {
    Spawn("ConnectionLostPopup");
    return;
  }
  // Set before the ad is shown, because the completion handler pays only while this is true. It
  // comes after the connection test, so an offline tap leaves no request open.
  videoRequested_ = true;
  if (GoogleAdMobController::isRewardedAdAvailable()) {
    GoogleAdMobController::ShowRewardedAd(AdPlacement::DailyRewardsPopup);
    return;
  }
  // No ad is ready, so the other window is given this window's placement, the one the completion
  // and failure handlers here match on.
  if (GameObject* w = Spawn("WatchMoreVideosPopup"))
    if (auto* more = w->GetComponent<WatchMoreVideosPopup>()) more->setPlacement(AdPlacement::DailyRewardsPopup, false);
}

void DailyRewardPopup::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  // Pays only for a video this window asked for, once.
  if (placement != AdPlacement::DailyRewardsPopup || !picked_ || !videoRequested_ || doubled_) return;
  // The request is used up and the double marked before the grant, so a second completion event
  // for the same video pays nothing.
  videoRequested_ = false;
  doubled_ = true;
  SetActive(doubleRewardBtn, false);
  SetActive(nothanks_text, false);
  SetActive(okBtn, true);
  giveRewardData(rewardData, true, kDoubleCoinDelay);
  if (Analytics* a = FirebaseController::analytics) a->LogWatchVideoOtherLocationEvent("dailyreward_double");
}

void DailyRewardPopup::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  // Only the request is dropped. The double button stays visible and doubled_ stays false, so the
  // player can ask for another video.
  if (placement == AdPlacement::DailyRewardsPopup) videoRequested_ = false;
}

void DailyRewardPopup::onOkBtnPressed() {
  if (AcceptPopupTap(0.7f)) ClosePopupLater(*this);
}

// Serves both the corner mark and "no thanks". After a pick the reward is already granted, so
// closing here gives up only the double.
void DailyRewardPopup::onCloseBtnPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

void DailyRewardCard::OnTap() {
  // The window is found through the parents at each tap instead of being stored, so a card in a
  // cloned window reaches its own window without any remapping.
  if (DailyRewardPopup* popup = gameObject()->GetComponentInParent<DailyRewardPopup>()) popup->onCardSelected(gameObject());
}

// The template fills these handles with its own objects; when it is cloned they must be turned to
// the copies, or the clone would drive the template. A new handle field on this class must be
// added to the list.
void DailyRewardPopup::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&cardAnimObj, &cardAnimBlackBg, &doubleRewardBtn, &coinImg, &okBtn, &nothanks_text, &AnimTarget,
                                &RewardImg, &rewadTxt, &VideoBtnPos})
    map.Remap(*h);
}

// ------------------------------------------------------------------ template

namespace {

using palette::kPanel;
using palette::kCardFace;
using palette::kInk;

// Siblings are added back to front: title and cards first, then the dark layer that covers them,
// then the open card, counter and buttons. The parts for after the pick start inactive, and most
// are stored in the window's handles because the pick looks them up there.
std::unique_ptr<GameObject> BuildDailyReward(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  DailyRewardPopup* popup = root->AddComponent<DailyRewardPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {580, 820}, kPanel);
  PlaceForOrientations(content, {0.5f, 0.5f}, {0, 0}, {580, 820}, {0.5f, 0.5f}, {0, 0}, {900, 600});
  PlaceByOrientation(AddTextById(content, "txt_title", "txt_dailyRewardTitle", {520, 70}, {0, 350}, 46, popup::kGold)->gameObject(),
                     {0, 350}, {0, 250});
  PlaceByOrientation(AddTextById(content, "txt_pick", "txt_dailyRewardPick", {520, 50}, {0, 280}, 30)->gameObject(), {0, 280},
                     {0, 190});
  Button* close = AddButton(content, "btnClose", "txt_closeMark", {64, 64}, {245, 365}, popup::kStop);
  PlaceByOrientation(close->gameObject(), {245, 365}, {405, 255});
  close->BindTemplate(popup, &DailyRewardPopup::onCloseBtnPressed);
  // The face-down cards, each a button with a question mark.
  for (int k = 0; k < 3; ++k) {
    // The cards stand at -175, 0 and 175; at 150 wide that leaves gaps of 25. The wider landscape
    // panel spreads them by 1.3, to -227.5, 0 and 227.5.
    const float x = static_cast<float>(k - 1) * 175.0f;
    Button* card = AddButton(content, "card_" + std::to_string(k), "txt_helpMark", {150, 210}, {x, 60}, palette::kDaily);
    PlaceByOrientation(card->gameObject(), {x, 60}, {x * 1.3f, 10});
    if (GameObject* label = card->gameObject()->Find("Text")) label->GetComponent<Text>()->fontSize = 72;
    GameObject* inner = AddBox(card->gameObject(), "frame", {126, 186}, {0, 0});
    // Takes no touches, so a tap on the frame still reaches the card's button.
    AddImage(inner, Color{1, 1, 1, 0.12f})->raycastTarget = false;
    // Moved to the back of the card so that the question mark is drawn over it.
    inner->SetSiblingIndex(0);
    card->BindTemplate(card->gameObject()->AddComponent<DailyRewardCard>(), &DailyRewardCard::OnTap);
  }
  GameObject* dark = AddStretchChild(content, "cardAnimBlackBg");
  AddImage(dark, Color{0, 0, 0, 0.55f});
  dark->SetActive(false);
  popup->cardAnimBlackBg = dark;
  // The open card: the reward's picture and amount.
  // (Smaller in landscape, where the shorter panel leaves less room above and below it.)
  GameObject* open = AddBox(content, "cardAnimObj", {230, 320}, {0, 70});
  UIPopup_Size* openSize = open->AddComponent<UIPopup_Size>();  // its size only: the flip moves it
  openSize->PortraitSize = {230, 320};
  openSize->LandscapeSize = {180, 250};
  AddImage(open, kCardFace);
  GameObject* reward = AddBox(open, "RewardImg", {120, 120}, {0, 40});
  PlaceForOrientations(reward, {0.5f, 0.5f}, {0, 40}, {120, 120}, {0.5f, 0.5f}, {0, 30}, {96, 96});
  AddResultPicture(reward, ResultPicture::Coin);
  popup->RewardImg = reward;
  Text* amount = AddValueText(open, "rewadTxt", "txt_coinCount", {220, 60}, {0, -80}, 38, kInk);
  PlaceByOrientation(amount->gameObject(), {0, -80}, {0, -65});
  popup->rewadTxt = amount->gameObject();
  open->SetActive(false);
  popup->cardAnimObj = open;
  // The coin counter that grows into view before the coins fly to it, and the flying coin's source.
  GameObject* purchase = AddBox(content, "btnPurchase", {200, 64}, {0, 280});
  PlaceByOrientation(purchase, {0, 280}, {300, 190});
  AddImage(purchase, Color{0.1f, 0.12f, 0.2f, 1});
  AddResultPicture(AddBox(purchase, "imgCoin", {48, 48}, {-65, 0}), ResultPicture::Coin);
  Text* total = AddBox(purchase, "txtCoins", {130, 56}, {25, 0})->AddComponent<Text>();
  total->fontSize = 32;
  total->alignment = TextAnchor::MiddleCenter;
  total->color = popup::kGold;
  // Flat in x and y, so the later tween to 1 makes the counter grow out of nothing.
  purchase->SetLocalScale({0, 0, 1});
  purchase->SetActive(false);
  // Lies exactly over the counter's coin icon: 0 - 65 gives -65 in portrait, and 300 - 65 gives
  // 235 in landscape. It is a child of the panel, not of the counter, so it shares its parent with
  // the flying coins. Move the counter and this must move with it.
  GameObject* target = AddBox(content, "AnimTarget", {48, 48}, {-65, 280});
  PlaceByOrientation(target, {-65, 280}, {235, 190});
  popup->AnimTarget = target;
  // Stays hidden until the counter is open, and is then the source that each flying coin is copied
  // from.
  GameObject* coin = AddBox(content, "coinImg", {110, 110}, {0, 110});
  AddResultPicture(coin, ResultPicture::Coin);
  coin->SetActive(false);
  popup->coinImg = coin;
  // After the pick: the video double with its label, no thanks, or OK.
  Button* video = AddButton(content, "doubleRewardBtn", "@", {360, 84}, {0, -230}, palette::kGo);
  PlaceByOrientation(video->gameObject(), {0, -230}, {0, -190});
  video->BindTemplate(popup, &DailyRewardPopup::onDoubleRewardBtnPressed);
  // The button's own text is hidden, because a separate label next to the play mark takes its
  // place and can be shifted per language.
  if (GameObject* blank = video->gameObject()->Find("Text")) blank->SetActive(false);
  // A small screen with a play mark.
  GameObject* icon = AddBox(video->gameObject(), "imgVideo", {56, 40}, {-130, 0});
  AddImage(icon, Color{1, 1, 1, 0.9f})->raycastTarget = false;
  Text* play = AddBox(icon, "play", {56, 40}, {2, 0})->AddComponent<Text>();
  play->text = ">";
  play->fontSize = 30;
  play->alignment = TextAnchor::MiddleCenter;
  play->color = palette::kGo;
  play->raycastTarget = false;
  // The x of 60 is the place for English; OnLocalChanged moves the label as soon as the window is
  // enabled with a known locale.
  GameObject* label = AddTextById(video->gameObject(), "VideoBtnPos", "txt_dailyRewardDouble", {220, 70}, {60, 2}, 32)->gameObject();
  popup->VideoBtnPos = label;
  video->gameObject()->SetActive(false);
  popup->doubleRewardBtn = video->gameObject();
  // The fully transparent colour leaves only the words visible, so this reads as a plain text
  // link.
  Button* noThanks = AddButton(content, "nothanks_text", "txt_noThanks", {240, 56}, {0, -330}, Color{0, 0, 0, 0});
  PlaceByOrientation(noThanks->gameObject(), {0, -330}, {0, -265});
  noThanks->BindTemplate(popup, &DailyRewardPopup::onCloseBtnPressed);
  noThanks->gameObject()->SetActive(false);
  popup->nothanks_text = noThanks->gameObject();
  Button* ok = AddButton(content, "okBtn", "txt_ok", {260, 84}, {0, -230}, palette::kGo);
  PlaceByOrientation(ok->gameObject(), {0, -230}, {0, -190});
  ok->BindTemplate(popup, &DailyRewardPopup::onOkBtnPressed);
  ok->gameObject()->SetActive(false);
  popup->okBtn = ok->gameObject();
  popup->cardFlipSound = UIAudioController::LoadClip("Sounds/CardFlip");
  popup->CoinCollectSound = UIAudioController::LoadClip("Sounds/CoinCollect");
  // giveRewardData looks for both holders on this root object, so they must not move to a child.
  root->AddComponent<ResultArtHolder>();
  root->AddComponent<DisplayArtHolder>();
  return root;
}

}  // namespace

void RegisterDailyRewardWindowTemplate() { WindowTemplates::Register("DailyRewardPopup", BuildDailyReward); }

}  // namespace pel
