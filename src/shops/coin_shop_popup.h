// The coin shop "CoinShopPopup": coins for a rewarded video (no limit), in a portrait and a landscape
// layout that follow the orientation. `Instance` is the first live coin shop; each showing counts in
// "ShopOpenCount". A turn of the device cancels pending button actions only, never a video's payout;
// the coins are paid (and saved) when the video closes, the thanks window 0.5 s later; the shop pays
// only for a video it asked for, once per request.
#pragma once
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/graphic.h"

namespace pel {

enum class ScreenOrientation;

class CoinShopPopup : public ComponentT<CoinShopPopup> {
 public:
  static constexpr double kVideoPayDelay = 0.5;
  static constexpr int kDefaultVideoCoins = 50;
  static inline Handle<CoinShopPopup> instance_;
  static CoinShopPopup* Instance() { return instance_.Get(); }

  Handle<Text> videoText, videoTextLandscape;
  Handle<GameObject> videoButton, videoButtonLandscape, MainContentPortrait, MainContentLandscape;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnFreeVideoButtonPressed();
  void OnCloseButtonPressed();
  void OnFreeVideoButton();
  void HandleOnOrientationChanged(ScreenOrientation orientation);
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  // The coins of one video: `shopscreen_video_coin_value`, or the default when that is not positive.
  static int VideoCoins();

 private:
  bool videoRequested_ = false;
  SubscriptionId orientationSub_ = 0, completedSub_ = 0, failedSub_ = 0;
};

void RegisterCoinShopTemplate();

}  // namespace pel
