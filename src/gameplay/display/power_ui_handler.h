// One power button of the in-level display: its count badge and, when the power is used up, the badge
// that says how to refill it (the power shop's "+", a free video, or a coin price), and the refills from
// the button itself (coins, or a rewarded video for the button's placement). The refill only fills the
// count; using the power is the powers' code.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/services/rewarded_video.h"
#include "state/core/game_modes.h"

namespace pel {

class GameObject;
class UserProfile;

class PowerUIHandler : public ComponentT<PowerUIHandler> {
 public:
  static constexpr int kRefillCoins = 15;
  static inline Handle<PowerUIHandler> Instance;  // the last shown; only written

  GameDataType thisPowerDataType = GameDataType::MagnetPower;
  Handle<GameObject> PowerCounter, PowerCoinPurchase, PowerFreeWatchVideo, PowerPlusPurchase, PowerCounterAnim;
  AdPlacement adPlacement = AdPlacement::MagnetPower;
  bool watchVideo = false;
  int requiredCoins = kRefillCoins;

  void OnEnable() override;   // subscribes and draws the badge without animation
  void OnDisable() override;  // drops the subscriptions
  void RemapReferences(const CloneMap& map) override;

  // Redraws the badge for the button of `dataType` (other types are ignored). With `isAnim`, a counter
  // shown again after a refill flashes PowerCounterAnim and plays the refill sound.
  void PowerCounterDisplayUpdate(GameDataType dataType, bool isAnim);
  // An empty button of `DataType` pressed: the coin refill or, when the badge offers one, the video.
  void OnPurchasePower(GameDataType DataType);
  // Coin refill: too few coins opens the coin shop (nothing taken or granted); otherwise takes the price
  // and adds one power.
  void OnPowerUsedOnCoinPurchased();
  // Video refill: offline the connection notice; a ready video for adPlacement; else "WatchMoreVideosPopup".
  void OnFreeWatchVideoOnPower();
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);

 private:
  // Adds one power and redraws the badge with the refill's flash.
  void Refill(UserProfile& profile);
  bool refilling_ = false;
  SubscriptionId counterSub_ = 0, purchaseSub_ = 0, completedSub_ = 0, failedSub_ = 0, dataSub_ = 0;
};

}  // namespace pel
