// The stand-in shops (shop_popups.h).
#include "popups/shop_popups.h"

#include <string>

#include "platform/base/log.h"
#include "popups/popup_parts.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/game_modes.h"
#include "state/profile/user_profile.h"

namespace pel {

namespace {
// Runs two small shops: one trades coins for a pack of a power, the other adds a pack of coins.
// The power type is mapped to a profile counter, and a type without one makes the buy handler stop
// before it touches the profile. When coins fall short, the power shop opens the coin shop and
// does not close itself. One template function builds both windows, and each Start then fills in
// the numbers.
std::optional<GameDataType> PowerOf(int type) {
  if (type == 1) return GameDataType::MagnetPower;
  if (type == 2) return GameDataType::GroupHintPower;
  return std::nullopt;
}
}  // namespace

// Reads the power type once, so the caller must set it before Start runs; a later change would
// alter what is bought but not the name shown.
void PowerShopPopup::Start() {
  GameObject* w = gameObject();
  ShowTextById(w->Find("SafeArea/MainContent/txt_power"), thisPowerDataType == 2 ? "txt_previewPower" : "txt_hintPower");
  ShowTextById(w->Find("SafeArea/MainContent/btnBuy/Text"), "txt_buyPowers", std::to_string(kPackPrice));
}

void PowerShopPopup::OnBuyButtonPressed() {
  if (!AcceptPopupTap()) return;
  const std::optional<GameDataType> power = PowerOf(thisPowerDataType);
  UserProfile* profile = UserProfile::Instance();
  if (!power || !profile) {
    LogWarning("PowerShopPopup", "no power of type " + std::to_string(thisPowerDataType) + " to sell");
    return;
  }
  // Exactly 45 coins are enough; with 44 the coin shop opens and neither count changes.
  if (profile->GetTotalCoin() < kPackPrice) {
    StackManager::Instance()->SpawnUIScreen("CoinShopPopup", false, true);
    return;
  }
  // The price goes in as a negative change of the spent kind: 50 coins become 5, and the power
  // count grows by 3.
  profile->UpdateTotalCoin(-kPackPrice, CoinType::spentCoins, false);
  profile->UpdatePowerCount(*power, kPackSize);
  ClosePopupLater(*this);
}

void PowerShopPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

void CoinShopPopup::Start() {
  ShowTextById(gameObject()->Find("SafeArea/MainContent/btnBuy/Text"), "txt_addCoin", std::to_string(kPackCoins));
}

void CoinShopPopup::OnBuyButtonPressed() {
  if (!AcceptPopupTap()) return;
  if (UserProfile* profile = UserProfile::Instance()) profile->UpdateTotalCoin(kPackCoins, CoinType::purchasedCoins, false);
  ClosePopupLater(*this);
}

void CoinShopPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(0.7f, true)) ClosePopupLater(*this);
}

namespace {

// C must offer the two button handlers bound below. With powerLine the window also gets
// "txt_power", which PowerShopPopup::Start looks up by path; the coin shop has no such line and
// never asks for it.
template <class C>
std::unique_ptr<GameObject> BuildShop(const std::string& name, const char* titleId, bool powerLine) {
  auto root = MakeWindowTemplate(name);
  C* shop = root->AddComponent<C>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 420}, popup::kPanel);
  AddTextById(content, "txt_title", titleId, {440, 70}, {0, 150}, 44);
  if (powerLine) AddTextById(content, "txt_power", "txt_hintPower", {440, 60}, {0, 60}, 36, popup::kGold);
  Button* buy = AddButton(content, "btnBuy", powerLine ? "txt_buyPowers" : "txt_addCoin", {320, 80}, {0, -40}, popup::kGo);
  // The buy label carries a value: swap its plain localiser for one that keeps the value.
  MakeValueText(buy->gameObject()->Find("Text"), powerLine ? "txt_buyPowers" : "txt_addCoin");
  buy->BindTemplate(shop, &C::OnBuyButtonPressed);
  AddButton(content, "btnClose", "txt_close", {220, 70}, {0, -150}, popup::kStop)->BindTemplate(shop, &C::OnCloseButtonPressed);
  return root;
}

}  // namespace

void RegisterShopPopupTemplates() {
  WindowTemplates::Register("PowerShopPopup",
                            [](const std::string& n) { return BuildShop<PowerShopPopup>(n, "txtPowerShop", true); });
  WindowTemplates::Register("CoinShopPopup",
                            [](const std::string& n) { return BuildShop<CoinShopPopup>(n, "txtCoinShop", false); });
}

}  // namespace pel
