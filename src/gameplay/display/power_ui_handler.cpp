// A power button's badges and refills (power_ui_handler.h).
#include "gameplay/display/power_ui_handler.h"

#include <string>

#include "gameplay/window/gameplay.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "kit/popups/video_popups.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Shows one badge of a power button according to the saved count, and refills an empty power with
// coins or a rewarded video. Game, ad and profile events arrive through five subscriptions held
// while the component is enabled, and most end in PowerCounterDisplayUpdate. That method also sets
// watchVideo and requiredCoins, which a later press reads to choose the refill and its price, so
// what the player sees and what the press does come from the same draw. The refilling_ flag keeps
// the profile's own announcement from redrawing in the middle of a refill.
void SetShown(const Handle<GameObject>& o, bool shown) {
  if (GameObject* g = o.Get()) g->SetActive(shown);
}

// The first text among the object's children (the object's own first).
Text* FirstText(GameObject* o) {
  if (!o) return nullptr;
  if (Text* t = o->GetComponent<Text>()) return t;
  // Depth first: the whole subtree of one child is searched before the next child. Null comes back
  // when no text exists, and callers then skip the label.
  for (std::size_t i = 0; i < o->childCount(); ++i) {
    if (Text* t = FirstText(o->GetChild(i))) return t;
  }
  return nullptr;
}

// Tries the cases in order: no connection, a ready video, then the popup. Nothing is granted here;
// the power is added when the completed event arrives.
void OpenVideoFallback(AdPlacement placement) {
  StackManager* stack = StackManager::Instance();
  if (!DeviceNetwork::isInternetAvailable()) {
    stack->SpawnUIScreen("ConnectionLostPopup", false, true);
    return;
  }
  if (GoogleAdMobController::isRewardedAdAvailable()) {
    GoogleAdMobController::ShowRewardedAd(placement);
    return;
  }
  GameObject* w = stack->SpawnUIScreen("WatchMoreVideosPopup", false, true);
  if (auto* popup = w ? w->GetComponent<WatchMoreVideosPopup>() : nullptr) popup->setPlacement(placement, false);
}

}  // namespace

void PowerUIHandler::OnEnable() {
  Instance = this;
  // One id stands for all five, since they are taken and dropped together. A repeated enable
  // therefore does not subscribe twice and handle each event twice.
  if (!counterSub_) {
    counterSub_ = Gameplay::PowerCounterUIUpdate.Subscribe(
        this, [this](GameDataType t, bool anim) { PowerCounterDisplayUpdate(t, anim); });
    purchaseSub_ = Gameplay::PowerPurchase.Subscribe(this, [this](GameDataType t) { OnPurchasePower(t); });
    completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(
        this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
    failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
    // Counts changed elsewhere (a shop, the cloud) redraw the badge too, so it always shows the saved count.
    dataSub_ = UserProfile::OnGameDataUpdatedEvent.Subscribe(this, [this](GameDataType t, int) {
      // The count sent with the event is ignored, because the redraw reads the profile itself.
      if (t == thisPowerDataType && !refilling_) PowerCounterDisplayUpdate(t, false);
    });
  }
  // Outside the guard, so the badge is brought up to date on each enable.
  PowerCounterDisplayUpdate(thisPowerDataType, false);
}

void PowerUIHandler::OnDisable() {
  Gameplay::PowerCounterUIUpdate.Unsubscribe(counterSub_);
  Gameplay::PowerPurchase.Unsubscribe(purchaseSub_);
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  UserProfile::OnGameDataUpdatedEvent.Unsubscribe(dataSub_);
  // Zeroed so that the next OnEnable subscribes again.
  counterSub_ = purchaseSub_ = completedSub_ = failedSub_ = dataSub_ = 0;
}

void PowerUIHandler::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&PowerCounter, &PowerCoinPurchase, &PowerFreeWatchVideo, &PowerPlusPurchase, &PowerCounterAnim})
    map.Remap(*h);
}

// Picks one badge and hides the others: the counter when any power is left, else the "+" when the
// remote setting is 1, else the video when an ad is ready, else the coin price. A missing profile
// counts as zero powers.
void PowerUIHandler::PowerCounterDisplayUpdate(GameDataType dataType, bool isAnim) {
  if (dataType != thisPowerDataType) return;
  UserProfile* profile = UserProfile::Instance();
  const int count = profile ? profile->GetPowerCount(dataType) : 0;
  if (count > 0) {
    // Read before the counter is shown below, or it would never be true. Going from 0 to 1
    // flashes; going from 1 to 2 does not, as the counter was already visible.
    const bool counterWasHidden = PowerCounter.Get() && !PowerCounter->activeSelf();
    if (isAnim && counterWasHidden && PowerCounterAnim.Get()) {
      PowerCounterAnim->SetActive(true);
      // The callback holds a handle rather than a raw pointer, so a flash object destroyed within
      // the 0.6 s is simply skipped.
      Handle<GameObject> flash = PowerCounterAnim;
      Invoke("HideCounterAnim", 0.6, [flash] {
        if (GameObject* f = flash.Get()) f->SetActive(false);
      });
      if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnPlayAudioOneShot(UIAudioController::LoadClip("Sounds/ButtonTap"));
    }
    SetShown(PowerCounter, true);
    if (Text* t = FirstText(PowerCounter.Get())) t->SetText(std::to_string(count));
    SetShown(PowerCoinPurchase, false);
    SetShown(PowerFreeWatchVideo, false);
    SetShown(PowerPlusPurchase, false);
    return;
  }
  SetShown(PowerCounter, false);
  if (RemoteConfig::Data().IsPowerPurchase == 1) {
    SetShown(PowerPlusPurchase, true);
    SetShown(PowerCoinPurchase, false);
    SetShown(PowerFreeWatchVideo, false);
    return;
  }
  SetShown(PowerPlusPurchase, false);
  // Availability is sampled at draw time and remembered in watchVideo. It may change before the
  // press, so OpenVideoFallback asks again.
  if (GoogleAdMobController::isRewardedAdAvailable()) {
    SetShown(PowerCoinPurchase, false);
    SetShown(PowerFreeWatchVideo, true);
    watchVideo = true;
    return;
  }
  SetShown(PowerFreeWatchVideo, false);
  SetShown(PowerCoinPurchase, true);
  watchVideo = false;
  requiredCoins = kRefillCoins;
  if (GameObject* badge = PowerCoinPurchase.Get()) {
    if (GameObject* price = badge->Find("txt_CoinValue")) {
      if (Text* t = price->GetComponent<Text>()) t->SetText(std::to_string(requiredCoins));
    }
  }
}

void PowerUIHandler::OnPurchasePower(GameDataType DataType) {
  if (DataType != thisPowerDataType) return;
  if (!watchVideo) {
    OnPowerUsedOnCoinPurchased();
    return;
  }
  // Set before the delayed call, which opens the video for this placement; the completed handler
  // compares against the same field.
  adPlacement = thisPowerDataType == GameDataType::GroupHintPower ? AdPlacement::GroupHintPower : AdPlacement::MagnetPower;
  Invoke("OnFreeWatchVideoOnPower", Constants::MethodInvokeDelay(), [this] { OnFreeWatchVideoOnPower(); });
}

void PowerUIHandler::OnPowerUsedOnCoinPurchased() {
  UserProfile* profile = UserProfile::Instance();
  if (!profile) return;
  // Exactly the price is enough: with a price of 15, 15 coins buy the power and 14 open the shop.
  if (profile->GetTotalCoin() < requiredCoins) {
    StackManager::Instance()->SpawnUIScreen("CoinShopPopup", false, true);
    profile->origin = Origin::powerPurchase1;
    return;
  }
  // Paid and given in one save of the record, so no stop between two saves keeps the coins without the
  // power. The profile's announcement would redraw the badge first, without the refill's flash.
  refilling_ = true;
  const bool bought = profile->BuyPowerWithCoins(thisPowerDataType, 1, requiredCoins);
  refilling_ = false;
  // A refused purchase leaves the badge as it was.
  if (bought) PowerCounterDisplayUpdate(thisPowerDataType, true);
}

void PowerUIHandler::Refill(UserProfile& profile) {
  // The profile's announcement would redraw the badge first, without the refill's flash.
  refilling_ = true;
  profile.UpdatePowerCount(thisPowerDataType, 1);
  refilling_ = false;
  // The listener was held off, so the counter is still hidden here. With a count gone from 0 to 1,
  // this draw sees that and plays the flash.
  PowerCounterDisplayUpdate(thisPowerDataType, true);
}

void PowerUIHandler::OnFreeWatchVideoOnPower() { OpenVideoFallback(adPlacement); }

void PowerUIHandler::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  if (placement != adPlacement) return;
  InputController::DisableInputForDelay(2.0f);
  if (Analytics* a = FirebaseController::analytics) a->LogWatchVideoOtherLocationEvent("poweruse");
  // Without a profile no power is added, though the input hold and the analytics event have
  // already happened.
  if (UserProfile* profile = UserProfile::Instance()) Refill(*profile);
}

void PowerUIHandler::AdMobAds_OnAdVideoFailed(AdPlacement /*placement*/) {
  // Adds nothing. The redraw checks for a ready ad again, so an empty button may change from the
  // video badge to the coin price.
  PowerCounterDisplayUpdate(thisPowerDataType, true);
}

}  // namespace pel
