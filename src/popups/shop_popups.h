// Stand-ins of the two shops the level window opens, until the shops themselves are built: "PowerShopPopup"
// (one power, chosen by `thisPowerDataType` right after opening: 1 the hint, 2 the preview) offers a pack
// of that power for coins, and "CoinShopPopup" a pack of coins (a simulated store purchase). Each has a
// title, a close button and a buy button; everything bought goes through the profile (saved and
// announced). Not the real catalogues, prices or store purchases.
#pragma once
#include "platform/engine/component.h"

namespace pel {

class PowerShopPopup : public ComponentT<PowerShopPopup> {
 public:
  static constexpr int kPackSize = 3;
  static constexpr int kPackPrice = 45;
  int thisPowerDataType = 1;  // 1 the hint power, 2 the preview power

  void Start() override;  // shows the power's name and the pack's price
  // Buy: with enough coins takes the price and adds the pack, then closes; otherwise opens the coin shop.
  // A power type other than 1 or 2 buys nothing (logged).
  void OnBuyButtonPressed();
  void OnCloseButtonPressed();
};

class CoinShopPopup : public ComponentT<CoinShopPopup> {
 public:
  static constexpr int kPackCoins = 100;
  void Start() override;
  void OnBuyButtonPressed();  // adds the pack as purchased coins, then closes
  void OnCloseButtonPressed();
};

void RegisterShopPopupTemplates();

}  // namespace pel
