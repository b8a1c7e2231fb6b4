// The gift popups (gift_reward_popup.h): the grant, the box opening, the video double and the routes.
#include "results/gift/gift_reward_popup.h"

#include <algorithm>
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
#include "kit/popups/result_flow.h"
#include "kit/popups/video_popups.h"
#include "kit/art/result_art.h"
#include "results/level_complete/level_completed_popup.h"
#include "results/rules/level_result_rules.h"
#include "results/small/life_grant.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"
#include "state/session/level_session.h"

namespace pel {
namespace {

constexpr char kTag[] = "GiftRewardPopup";

// Without a profile this answers false, so the popup behaves as in a solo game.
bool IsMatch() {
  const UserProfile* p = UserProfile::Instance();
  return p && p->GetGameType() == GameType::MultiplayerMode;
}

// Looks through the whole stack and not just its top, so a coin shop lying under another window
// still counts as open.
bool CoinShopOpen() {
  if (StackManager* stack = StackManager::Instance())
    for (GameObject* w : stack->WindowsTopFirst())
      if (w->name() == "CoinShopPopup") return true;
  return false;
}

// A null object, or one without a Text, is passed over quietly. Callers can therefore hand in the
// result of a handle or a Find without checking it first.
void SetText(GameObject* o, const std::string& s) {
  if (Text* t = o ? o->GetComponent<Text>() : nullptr) t->SetText(s);
}

// Returns null when there is no stack manager, so a caller that uses the window must check it.
GameObject* Spawn(std::string_view name) {
  StackManager* stack = StackManager::Instance();
  return stack ? stack->SpawnUIScreen(name, false, true) : nullptr;
}

// The gift draw's generator: seeded once per run from the device clock, so draws differ between runs.
Prng& GiftPrng() {
  // The static is built on the first draw, and later gifts continue the same sequence instead of
  // seeding again.
  static Prng prng(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return prng;
}

// Unknown types get the coin picture, which matches RewardGift, where they are paid as coins.
ResultPicture IconOf(const std::string& type) {
  if (type == "MagnetPower") return ResultPicture::Star;
  if (type == "GroupHintPower") return ResultPicture::StarSlot;
  if (type == "Energy") return ResultPicture::GiftBox;
  return ResultPicture::Coin;
}

}  // namespace

void GiftRewardPopup::OnEnable() {
  // Once the gift is granted, enabling the popup again must not count, draw or subscribe a second
  // time.
  if (granted_) return;
  // A popup that is already registered keeps its place, and a second one runs without being the
  // instance.
  if (!instance_.Get()) instance_ = this;
  // The callbacks capture this, so the returned ids are kept and OnDisable uses them to
  // unsubscribe. Otherwise an ad event could call into a popup that is gone.
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  freeCoin_btn = freeCoin_btn_AB;
  share_btn = Nothanks_btn_AB;
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->DisableBGSoundForUI(true);
  // Covers the opening sequence: the waits in GiftRewardAnim add up to 0.5 + 3.5 + 0.3 + 0.1 = 4.4
  // seconds and the buttons take another 0.2 to grow, so taps come back after they are in place.
  InputController::DisableInputForDelay(5.0f);
  if (GameObject* root = GiftrewardPopup.Get()) {
    // Both handles must be set before the routine starts, since GiftSelection and RewardGift find
    // the item slots through them.
    BoxParent = root->Find("box_parent");
    if (GameObject* box = BoxParent.Get()) PowerTransform = box->Find("powers");
  }
  SettingsStore* store = engine() ? engine()->settingsStore() : nullptr;
  // n is the number of gifts opened before this one. The first popup reads 0 and stores 1, and a
  // negative stored value is treated as 0. The count moves on at opening, before anything is paid.
  const int n = store ? std::max(0, store->GetInt("GiftRewardCount", 0)) : 0;
  if (store) store->SetInt("GiftRewardCount", n + 1);
  const GiftRewardChoice gift = ChooseGiftReward(n, RemoteConfig::Data(), GiftPrng());
  ReawrdValue.clear();
  // Each item is kept as type, underscore and amount, for example "Coin_50", which GiftSelection
  // takes apart again.
  for (const RewardItem& item : GiftItems(gift.text, gift.fallback))
    ReawrdValue.push_back(item.type + "_" + std::to_string(item.amount));
  StartRoutine("GiftRewardAnim", GiftRewardAnim());
}

void GiftRewardPopup::OnDisable() {
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  // Clears the registration only when it is this popup's own, so closing a second popup leaves the
  // first one registered.
  if (instance_.Get() == this) instance_ = Handle<GiftRewardPopup>();
}

// Runs the opening on a fixed timetable: the grant at 0.5 seconds, the lid at 4.0, the slots
// moving to the row at 4.3 and the buttons at 4.4. IncrementCoinEffect, started by the grant, is
// timed to follow it, so a changed wait here needs a matching change there.
Routine GiftRewardPopup::GiftRewardAnim() {
  co_await WaitSeconds{0.5};
  // In a match the configured match gift replaces the one drawn in OnEnable. The list is cleared
  // first, or both gifts would be paid.
  if (IsMatch()) {
    isMultiplayer = true;
    ReawrdValue.clear();
    for (const RewardItem& item : GiftItems(RemoteConfig::Data().multiplayer_GiftReward, RemoteConfigData{}.multiplayer_GiftReward))
      ReawrdValue.push_back(item.type + "_" + std::to_string(item.amount));
  }
  // The number selects the particle child and the count of tap sounds in GiftSelection: 0 for a
  // solo game, 1 for a match.
  rewardNum = isMultiplayer ? 1 : 0;
  GiftSelection(rewardNum);
  co_await WaitSeconds{3.5};
  // The box opens: each granted item's slot comes out into the row below.
  if (GameObject* box = BoxParent.Get())
    if (GameObject* cap = box->Find("box-cap")) TweenScale(cap, 0.0f, 0.3).SetEase(Ease::InBack);
  GameObject* row = middleGiftContainer.Get();
  GameObject* slots = PowerTransform.Get();
  // Switches on one holder per item, up to the number of holders, so a gift with a single item
  // shows just the first.
  for (std::size_t i = 0; row && i < ReawrdValue.size() && i < row->childCount(); ++i) row->GetChild(i)->SetActive(true);
  co_await WaitSeconds{0.3};
  // Handles are read again after the wait, because the objects may have been destroyed while the
  // routine was suspended.
  row = middleGiftContainer.Get();
  slots = PowerTransform.Get();
  for (std::size_t i = 0; row && slots && i < ReawrdValue.size() && i < row->childCount() && slots->childCount() > 0; ++i) {
    // Index 0 is right on each pass: reparenting takes the front slot out of the box and the next
    // one moves up. Items 0, 1 and 2 thus land in holders 0, 1 and 2.
    GameObject* slot = slots->GetChild(0);
    slot->SetParent(row->GetChild(i), false);
    if (auto* rt = slot->GetComponent<RectTransform>()) TweenAnchorPos(rt, {-40, 0}, 0.2).SetEase(Ease::Linear);
  }
  co_await WaitSeconds{0.1};
  // The video and close buttons come in; continue is scaled ready but shows only once a video paid.
  for (const Handle<GameObject>& b : {freeCoin_btn, share_btn, btnContinue}) {
    GameObject* o = b.Get();
    if (!o) continue;
    if (b != btnContinue) o->SetActive(true);
    TweenScale(o, 1.0f, 0.2).SetEase(Ease::OutBack);
  }
  if (GameObject* h = header.Get())
    for (const char* n : {"txt_Welldone", "txt_Reward"})
      if (GameObject* t = h->Find(n)) TweenScale(t, 1.0f, 0.2).SetEase(Ease::Linear);
  // The balance button appears last. Its number was already written during the grant, so it shows
  // the balance from before the gift and can then count up.
  if (GameObject* b = btnpurchase.Get()) b->SetActive(true);
}

// Pays the whole list once. Item i goes to the slot at sibling index i, so the slots must still be
// in the box when this runs.
void GiftRewardPopup::GiftSelection(int num) {
  if (granted_) return;
  // Set before any payment, so a repeated call returns at the top and cannot pay again.
  granted_ = true;
  if (GameObject* box = BoxParent.Get())
    if (GameObject* particles = box->Find("mega_gift_particles"))
      if (static_cast<std::size_t>(num) < particles->childCount()) particles->GetChild(static_cast<std::size_t>(num))->SetActive(true);
  if (UIAudioController* audio = UIAudioController::instance.Get())
    for (int i = 0; i < num; ++i) audio->OnButtonTap();
  if (ReawrdValue.empty()) return;
  GameObject* slots = PowerTransform.Get();
  // Slot order is settled before the loop, because RewardGift finds slots by index. With three
  // items the children become slot_0, slot_2, slot_1. With a single item, slot_2 is moved to the
  // front and receives it.
  if (slots && ReawrdValue.size() == 3 && slots->childCount() > 2) slots->GetChild(1)->SetSiblingIndex(2);
  if (slots && ReawrdValue.size() == 1 && slots->childCount() > 2) slots->GetChild(2)->SetSiblingIndex(0);
  for (std::size_t i = 0; i < ReawrdValue.size(); ++i) {
    const std::string& item = ReawrdValue[i];
    // Splits at the last underscore, so a type may itself contain one. "Coin_50" gives the type
    // "Coin" and the amount 50.
    const auto at = item.rfind('_');
    const std::string type = item.substr(0, at);
    // Text that is not a number reads as 0, and a negative amount is raised to 0, so a gift cannot
    // take anything away.
    const int amount = std::max(0, std::atoi(item.c_str() + at + 1));
    RewardGift(type, amount, static_cast<int>(i));
    if (slots && i < slots->childCount()) slots->GetChild(i)->SetActive(true);
  }
}

// Fills the slot, pays the profile, remembers the amount and its label for the type, and empties
// the gift bar. Display and payment are independent: with no slot the label and icon are skipped
// but the item is still paid.
void GiftRewardPopup::RewardGift(const std::string& name, int value, int childvalue) {
  giftName = name;
  giftValue = value;
  UserProfile* profile = UserProfile::Instance();
  GameObject* slots = PowerTransform.Get();
  // A negative index becomes a huge unsigned number in the cast, so this one comparison rejects
  // both ends of the range.
  GameObject* slot = slots && static_cast<std::size_t>(childvalue) < slots->childCount() ? slots->GetChild(static_cast<std::size_t>(childvalue)) : nullptr;
  GameObject* text = slot ? slot->Find("hint_value") : nullptr;
  if (GameObject* icon = slot && slot->childCount() > 0 ? slot->GetChild(0) : nullptr)
    if (auto* tag = icon->GetComponent<ResultPictureTag>()) {
      // The tag is changed even when no art is available, while the sprite is replaced only if the
      // holder can supply it.
      tag->picture = IconOf(name);
      if (const auto* holder = gameObject()->GetComponent<ResultArtHolder>(); holder && holder->art())
        if (Image* img = icon->GetComponent<Image>()) img->sprite = holder->art()->Get(tag->picture);
    }
  SetText(text, std::to_string(value));
  if (name == "MagnetPower") {
    // The hintpower fields belong to the type "MagnetPower" and the swappower fields to
    // "GroupHintPower". Go by the type string here, not by the field names.
    hintpower_value = text;
    hintpowercount = value;
    if (profile) profile->UpdatePowerCount(GameDataType::MagnetPower, value);
  } else if (name == "GroupHintPower") {
    swappower_value = text;
    swappowercount = value;
    if (profile) profile->UpdatePowerCount(GameDataType::GroupHintPower, value);
  } else if (name == "Energy") {
    energypower_value = text;
    energypowercount = value;
    GrantLives(value);
  } else {
    // "Coin", and any other type, which is paid as that many coins.
    if (name != "Coin") Log(kTag, "gift item \"" + name + "\" is paid as coins");
    coin_value = text;
    coinAmount = value;
    if (profile) profile->UpdateTotalCoin(value, CoinType::freeCoins, false);
    // The payment is already in the total, so the amount is taken off to show the old balance: a
    // total of 150 after a gift of 50 shows 100. Without a profile the result is 0.
    curValue = std::max(0, (profile ? profile->GetTotalCoin() : value) - coinAmount);
    SetText(coinText1.Get(), std::to_string(curValue));
    coinValue = coinAmount;
    if (name == "Coin") StartRoutine("IncrementCoinEffect", IncrementCoinEffect());
  }
  LevelSession::UpdatePowerCounts();
  if (GameObject* root = GiftrewardPopup.Get()) root->SetActive(true);
  // An open level-complete popup clears its own bar. Otherwise the stored fill is set to 0
  // directly. This runs for each item, and writing the 0 again changes nothing.
  if (LevelCompletedPopupAB* popup = LevelCompletedPopupAB::Instance()) {
    popup->OnClearBarFillValue();
  } else if (SettingsStore* store = engine() ? engine()->settingsStore() : nullptr) {
    store->SetFloat("BarFill_value", 0);
  }
}

// Starts with the grant at 0.5 seconds, so the first wait ends at about 4.7, just after the
// balance button has appeared. The counting itself begins some 0.6 seconds later.
Routine GiftRewardPopup::IncrementCoinEffect() {
  co_await WaitSeconds{4.2};
  UserProfile* profile = UserProfile::Instance();
  // The total is read afresh because the balance may have changed during the wait, and the
  // starting number is worked out again from it.
  const int total = profile ? profile->GetTotalCoin() : curValue + coinAmount;
  curValue = std::max(0, total - coinAmount);
  SetText(coinText1.Get(), std::to_string(curValue));
  co_await WaitSeconds{0.5};
  // Up to 25 coins count one by one. Larger gifts use whole-number division: 60 coins give 60 / 25
  // = 2 per step, so 30 steps. The check on coinValue avoids dividing by zero.
  const int step = coinValue > 0 ? coinValue / std::min(coinValue, 25) : 0;
  co_await WaitSeconds{0.1};
  // The counter stops at the gift's amount (the last step may pass it) and never above the balance.
  const int end = curValue + coinValue;
  for (int coin = 0; step > 0 && coinValue - coin > 0; coin += step) {
    // For 51 coins the step is 2, and the 26th step would reach 52, so the end value holds it at
    // 51.
    curValue = std::min({curValue + step, end, total});
    SetText(coinText1.Get(), std::to_string(curValue));
    // A positive step implies a positive coinValue, so this division is sound. The pause shrinks
    // as the gift grows, which keeps large counts short.
    co_await WaitSeconds{0.5 / coinValue};
  }
}

// A refused tap returns before anything is scheduled. An accepted one does its work after the
// common delay, in OnVideoDoubleButton.
void GiftRewardPopup::OnVideoDoubleButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("OnVideoDoubleButton", Constants::MethodInvokeDelay(), [this] { OnVideoDoubleButton(); });
}

void GiftRewardPopup::OnVideoDoubleButton() {
  // Without a profile there is nobody to pay, so the connection popup opens in place of the video.
  if (!UserProfile::Instance()) {
    Spawn("ConnectionLostPopup");
    return;
  }
  // The callback sets the flag that the completion handler insists on, and a failed video for this
  // placement clears it again.
  RequestRewardedVideo(AdPlacement::GiftBarRewardPopup, [this] { videoRequested_ = true; });
}

// Pays for a finished video at most once per popup. The ad event is shared by all placements, so
// the placement must match both in the event and in the ad controller, and this popup must have
// asked for the video.
void GiftRewardPopup::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  if (placement != AdPlacement::GiftBarRewardPopup || !videoRequested_ || videoPaid_ ||
      GoogleAdMobController::currentPlacement() != AdPlacement::GiftBarRewardPopup)
    return;
  videoRequested_ = false;
  videoPaid_ = true;
  if (Analytics* a = FirebaseController::analytics) {
    a->LogWatchVideoOtherLocationEvent("giftbarrewardpopup");
    a->LogWatchvideoGiftClaimEvent();
  }
  InputController::DisableInputForDelay(2.0f);
  // The watched video's coins are paid now, so a popup closed in the half second before its thanks
  // still pays them.
  const bool hasCoins = coin_value.Get() != nullptr;
  // This comes on top of the gift: 50 coins already granted and 100 more for the video make 150 in
  // all.
  if (hasCoins)
    if (UserProfile* profile = UserProfile::Instance()) profile->UpdateTotalCoin(2 * coinAmount, CoinType::freeCoins, false);
  Invoke("OnVideoAdCompleted", 0.5, [this, hasCoins] {
    if (isMultiplayer)
      if (StackManager* stack = StackManager::Instance()) {
        // With isClick set, OnBackButton answers true and leaves the closing to the stack.
        isClick = true;
        stack->OnBackButtonPressed(true);
      }
    if (hasCoins) {
      SetText(coin_value.Get(), std::to_string(2 * coinAmount));
      if (GameObject* w = Spawn("ThanksForWatchingPopupNew"))
        if (auto* thanks = w->GetComponent<ThanksForWatchingPopup>()) thanks->coinValue = 2 * coinAmount;
    }
    // Once the video has paid, the video and close buttons give way to continue, so the same offer
    // cannot be tapped again.
    for (const Handle<GameObject>& b : {freeCoin_btn, share_btn})
      if (GameObject* o = b.Get()) o->SetActive(false);
    if (GameObject* c = btnContinue.Get()) {
      c->SetActive(true);
      // The scale is set outright, so the button has its full size even if the opening tween has
      // not reached it.
      c->SetLocalScale({1, 1, 1});
    }
  });
}

void GiftRewardPopup::OnContinueButtonPressed() {
  // Tells OnBackButton that continue is doing the closing. A refused tap must put it back to
  // false, or a later back key would close the popup without moving on to the next level.
  isClick = true;
  if (!AcceptPopupTap(0.7f, true)) {
    isClick = false;
    return;
  }
  Invoke("OnContinueButton", Constants::MethodInvokeDelay(), [this] { OnContinueButton(); });
}

void GiftRewardPopup::OnContinueButton() {
  StackManager* stack = StackManager::Instance();
  if (!stack) return;
  // isClick makes OnBackButton return true without moving on, so the step to the next level is
  // taken here, after the popup has been closed.
  stack->OnBackButtonPressed(true);
  MoveOnAfterGift();
}

// Leaves isClick alone, unlike continue. In a solo game OnBackButton then removes the popup itself
// and calls MoveOnAfterGift, so closing leads on by that route.
void GiftRewardPopup::OnCloseButtonPressed() {
  if (!AcceptPopupTap(0.7f, true)) return;
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [] {
    if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(true);
  });
}

void GiftRewardPopup::OnAddCoinButtonPressed() {
  if (!AcceptPopupTap(0.7f)) return;
  Invoke("OnAddCoinButton", Constants::MethodInvokeDelay(), [] { Spawn("CoinShopPopup"); });
}

bool GiftRewardPopup::OnBackButton() {
  // Returning true hands the closing to the stack and skips MoveOnAfterGift. In a match there is
  // no next level to go to from here.
  if (isClick || isMultiplayer || IsMatch()) return true;
  StackManager* stack = StackManager::Instance();
  // Pops only when this popup is on top, so another window above it is not removed by mistake.
  if (stack && stack->PeekScreen() == gameObject()) {
    stack->PopScreeen();
    if (Engine* e = engine()) e->Destroy(gameObject());
  }
  MoveOnAfterGift();
  return false;
}

void GiftRewardPopup::MoveOnAfterGift() {
  // Over the level-complete popup with no coin shop open: straight on to the next level.
  if (!LevelCompletedPopupAB::Instance() || CoinShopOpen()) return;
  ResultFlow::ContinueAfterReward();
}

void GiftRewardPopup::RemapReferences(const CloneMap& map) {
  // Holds all the GameObject handles of the class. A new handle field has to be added here too, or
  // a popup cloned from the template would keep pointing at the template's own object.
  for (Handle<GameObject>* h : {&GiftrewardPopup, &middleGiftContainer, &header, &freeCoin_btn, &share_btn, &freeCoin_btn_AB,
                                &Nothanks_btn_AB, &btnpurchase, &btnContinue, &BoxParent, &PowerTransform, &coinText1,
                                &coin_value, &hintpower_value, &swappower_value, &energypower_value})
    map.Remap(*h);
}

void GiftboxInfoPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

// ------------------------------------------------------------------ templates

namespace {


// For texts whose content is filled in by code, so it takes no text id. It ignores raycasts, which
// lets taps on the balance number reach the button underneath.
GameObject* Label(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos, int fontSize) {
  GameObject* o = AddBox(parent, name, size, pos);
  Text* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return o;
}

// Several child names are looked up at run time: "box_parent", "powers", "box-cap",
// "mega_gift_particles", "hint_value", "txt_Welldone" and "txt_Reward". Those lookups tolerate a
// missing child, so renaming one here would quietly drop its step instead of failing.
std::unique_ptr<GameObject> BuildGift(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  GiftRewardPopup* popup = root->AddComponent<GiftRewardPopup>();
  AddDimmer(root.get(), {0, 0, 0, 0.6f});
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {560, 820}, palette::kGiftPanel);
  PlaceForOrientations(content, {0.5f, 0.5f}, {0, 0}, {560, 820}, {0.5f, 0.5f}, {0, 0}, {900, 640});
  GameObject* header = PlaceByOrientation(AddBox(content, "header", {520, 140}, {0, 270}), {0, 270}, {0, 210});
  GameObject* welldone = AddTextById(header, "txt_Welldone", "txt_giftWellDone", {520, 70}, {0, 30}, 50)->gameObject();
  GameObject* reward = AddTextById(header, "txt_Reward", "txt_giftReward", {520, 50}, {0, -35}, 30)->gameObject();
  // The titles start at zero width and height and are grown to full size at the end of
  // GiftRewardAnim.
  for (GameObject* o : {welldone, reward}) o->SetLocalScale({0, 0, 1});
  popup->header = header;
  GameObject* gift = PlaceByOrientation(AddBox(content, "GiftrewardPopup", {520, 360}, {0, 50}), {0, 50}, {-200, 0});
  popup->GiftrewardPopup = gift;
  GameObject* box = AddBox(gift, "box_parent", {220, 220}, {0, 20});
  AddImage(AddBox(box, "shadow", {200, 40}, {0, -110}), Color{0, 0, 0, 0.3f})->raycastTarget = false;
  AddResultPicture(AddBox(box, "box-bottom", {200, 200}), ResultPicture::GiftBox);
  GameObject* cap = AddBox(box, "box-cap", {220, 60}, {0, 80});
  AddImage(cap, Color{0.94f, 0.31f, 0.43f, 1})->raycastTarget = false;
  GameObject* particles = AddBox(box, "mega_gift_particles", {220, 220});
  // The child order matters: GiftSelection switches on child 0 for a solo gift and child 1 for a
  // match gift.
  for (int k = 0; k < 2; ++k) {
    GameObject* p = AddBox(particles, "particles_" + std::to_string(k), {260, 260});
    AddResultPicture(p, ResultPicture::StarSlot, k == 0 ? Color{1, 0.9f, 0.4f, 0.5f} : Color{0.6f, 0.8f, 1, 0.5f});
    p->SetActive(false);
  }
  // The item slots, hidden in the box until it opens: an icon (child 0) and the amount "hint_value".
  GameObject* powers = AddBox(box, "powers", {220, 220});
  // Three slots match the three holders below. A fourth item would still be paid, but it would
  // have no slot to show in.
  for (int k = 0; k < 3; ++k) {
    GameObject* slot = AddBox(powers, "slot_" + std::to_string(k), {120, 150});
    AddResultPicture(AddBox(slot, "icon", {90, 90}, {0, 20}), ResultPicture::Coin);
    Label(slot, "hint_value", {120, 44}, {0, -50}, 34);
    slot->SetActive(false);
  }
  GameObject* row = PlaceByOrientation(AddBox(content, "middleGiftContainer", {520, 160}, {0, -150}), {0, -150}, {220, 40});
  for (int k = 0; k < 3; ++k) {
    // The centres fall at -165, 0 and 165. With holders 150 wide that leaves gaps of 15 and fills
    // 480 of the row's 520 units.
    GameObject* holder = AddBox(row, "holder_" + std::to_string(k), {150, 150}, {static_cast<float>(k - 1) * 165.0f, 0});
    holder->SetActive(false);
  }
  popup->middleGiftContainer = row;
  Button* video = AddButton(content, "freeCoin_btn_AB", "txt_giftVideoDouble", {460, 84}, {0, -270}, palette::kResultGreen);
  PlaceByOrientation(video->gameObject(), {0, -270}, {220, -120});
  video->BindTemplate(popup, &GiftRewardPopup::OnVideoDoubleButtonPressed);
  Button* noThanks = AddButton(content, "Nothanks_btn_AB", "txt_close", {220, 70}, {0, -360}, palette::kResultGrey);
  PlaceByOrientation(noThanks->gameObject(), {0, -360}, {220, -220});
  noThanks->BindTemplate(popup, &GiftRewardPopup::OnCloseButtonPressed);
  // Overlaps the places of the video and close buttons, which works because those two are hidden
  // when continue is shown.
  Button* cont = AddButton(content, "btnContinue", "txt_continue", {300, 80}, {0, -300}, palette::kResultBlue);
  PlaceByOrientation(cont->gameObject(), {0, -300}, {220, -170});
  cont->BindTemplate(popup, &GiftRewardPopup::OnContinueButtonPressed);
  // Both the zero scale and the inactive state matter: the opening grows all three, but activates
  // just the video and close buttons.
  for (Button* b : {video, noThanks, cont}) {
    b->gameObject()->SetLocalScale({0, 0, 1});
    b->gameObject()->SetActive(false);
  }
  popup->freeCoin_btn_AB = video->gameObject();
  popup->Nothanks_btn_AB = noThanks->gameObject();
  popup->btnContinue = cont->gameObject();
  Button* purchase = AddButton(content, "btnpurchase", "txt_ok", {190, 60}, {170, 370}, palette::kGiftPanel);
  PlaceByOrientation(purchase->gameObject(), {170, 370}, {350, 280});
  purchase->BindTemplate(popup, &GiftRewardPopup::OnAddCoinButtonPressed);
  // The button shows a coin and the balance in coinText1, so its ordinary label is hidden.
  if (GameObject* label = purchase->gameObject()->Find("Text")) label->SetActive(false);
  AddResultPicture(AddBox(purchase->gameObject(), "imgCoinPurchase_sliced", {50, 50}, {-65, 0}), ResultPicture::Coin);
  popup->coinText1 = Label(purchase->gameObject(), "coinText1", {130, 50}, {25, 0}, 30);
  purchase->gameObject()->SetActive(false);
  popup->btnpurchase = purchase->gameObject();
  // Must sit on the root, beside the popup component, because RewardGift asks its own object for
  // the art.
  root->AddComponent<ResultArtHolder>();
  return root;
}

// A plain notice with one centred panel and no separate landscape placement.
std::unique_ptr<GameObject> BuildGiftInfo(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  GiftboxInfoPopup* popup = root->AddComponent<GiftboxInfoPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {500, 400}, palette::kGiftPanel);
  AddTextById(content, "txt_title", "txt_giftInfoTitle", {460, 70}, {0, 130}, 40);
  // Wrapping lets a long explanation run over several lines inside the 440-unit width.
  AddTextById(content, "txt_message", "txt_giftInfoMsg", {440, 150}, {0, 20}, 26)->wrap = true;
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -130}, palette::kResultGrey)->BindTemplate(popup, &GiftboxInfoPopup::OnCloseButtonPressed);
  return root;
}

}  // namespace

// The gift popup is registered as "GiftBarRewardPopup", which differs from its class name, so
// callers must open it by this string.
void RegisterGiftWindows() {
  WindowTemplates::Register("GiftBarRewardPopup", BuildGift);
  WindowTemplates::Register("GiftboxInfoPopup", BuildGiftInfo);
}

}  // namespace pel
