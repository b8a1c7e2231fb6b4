// The power shop "PowerShopPopup": packs of one power for coins and coins for a rewarded video. The
// opener sets `thisPowerDataType` right after opening (2 the preview power; any other value the hint
// power); the rows are filled 0.01 s later from the power's shop string. A pack buys with enough coins
// and closes the shop, or opens the coin shop; a video pays its coins and the shop stays. The pack
// bought is the row whose press passed the input gate; the shop pays only for a video it asked for.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/graphic.h"
#include "shops/shop_strings.h"

namespace pel {

class PowerShopPopup : public ComponentT<PowerShopPopup> {
 public:
  static constexpr double kPowerCallDelay = 0.01;
  static constexpr double kVideoPayDelay = 0.5;
  // Puzzle play's refresh of both power buttons after a purchase; unset while no level window exists.
  static inline std::function<void()> UpdateGameplayPowerCount;

  std::vector<Handle<GameObject>> powerObjects;  // row 0 the video offer, then the packs
  Handle<Text> tiltle_text, desc_text;
  std::vector<Color> Magnite_Power, Hint_Power;  // the pack pictures by row - 1 (tints of the power's picture)
  Color coin_img{0.95f, 0.75f, 0.2f, 1};
  int thisPowerDataType = 1;
  std::vector<ShopEntry> PowerArrayValue;
  int CoinsReward = 0;
  int coinValue = 1;
  int objValue = 1;

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void PowerCall();
  bool IsPreviewShop() const { return thisPowerDataType == 2; }

  void OnFreeVideoButtonPressed();
  void OnKeyVideoButtonPressed();
  void OnCoinButtonPressed(int row);
  void OnCloseButtonPressed();
  void OnCoinButton(int row);
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);

 private:
  void OfferVideo(AdPlacement placement);
  std::optional<AdPlacement> requested_;  // the video this shop asked for and has not been paid for
  SubscriptionId completedSub_ = 0, failedSub_ = 0;
};

// A pack row's buy button: passes its row to the shop above it.
class ShopRowButton : public ComponentT<ShopRowButton> {
 public:
  int row = 1;
  void OnPressed();
};

void RegisterPowerShopTemplate();

}  // namespace pel
