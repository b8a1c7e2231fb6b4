// The power shop (see power_shop_popup.h).
#include "shops/power_shop_popup.h"

#include <string>

#include "platform/base/log.h"
#include "platform/services/device_network.h"
#include "platform/ui/button.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "shops/thanks_window.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/game_modes.h"
#include "state/profile/user_profile.h"

namespace pel {

namespace {
// Sells packs of one power for coins, and gives coins for a watched video. PowerCall parses the
// configured shop string into PowerArrayValue and fills the rows from it by index; buying and the
// video payout later read that same array. Presses pass the tap gate and act after a short delay.
// A purchase either spends, grants and closes the shop, or opens the coin shop when coins are
// short. The video payout needs a matching open request in requested_.
constexpr float kTapLock = 0.7f;
constexpr float kVideoLock = 2.0f;
// Entries beyond this number are parsed but have no row to show them.
constexpr int kRows = 5;
}  // namespace

void PowerShopPopup::OnEnable() {
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  // The filling is put off because PowerCall reads thisPowerDataType, which the opener writes only
  // after the window is open.
  Invoke("PowerCall", kPowerCallDelay, [this] { PowerCall(); });
}

void PowerShopPopup::OnDisable() {
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  completedSub_ = failedSub_ = 0;
}

// Points the copied shop at its own rows and texts instead of the template's. The tints and
// numbers are plain values and need no remapping.
void PowerShopPopup::RemapReferences(const CloneMap& map) {
  map.Remap(powerObjects);
  map.Remap(tiltle_text);
  map.Remap(desc_text);
}

void PowerShopPopup::PowerCall() {
  const RemoteConfigData& d = RemoteConfig::Data();
  const bool preview = IsPreviewShop();
  // The names run crosswise: the preview shop reads the HintPower string and Hint_Power tints,
  // while the other shop reads the MagnetPower string and Magnite_Power tints but shows the
  // txtHint texts. Keep the pairs together when changing one.
  PowerArrayValue = ParseShopString(preview ? d.HintPower_Coin_ShopValue : d.MagnetPower_Coin_ShopValue);
  if (Text* t = tiltle_text.Get()) ShowTextById(t->gameObject(), preview ? "txtPreviewPowerName" : "txtHintPowerName");
  if (Text* t = desc_text.Get()) ShowTextById(t->gameObject(), preview ? "txtPreviewPowerDes" : "txtHintPowerDes");
  const std::vector<Color>& pictures = preview ? Hint_Power : Magnite_Power;
  // Stays zero when row 0 turns out to be unusable, so no reward from an earlier filling is left
  // behind.
  CoinsReward = 0;
  for (std::size_t i = 0; i < powerObjects.size(); ++i) {
    GameObject* row = powerObjects[i].Get();
    if (row == nullptr) continue;
    // A row without an entry, or with one that does not read, is hidden: it can sell nothing.
    const bool usable = i < PowerArrayValue.size() && PowerArrayValue[i].usable;
    row->SetActive(usable);
    if (!usable) {
      if (i < PowerArrayValue.size())
        LogWarning("PowerShopPopup", "shop entry " + std::to_string(i) + " does not read; its row is hidden");
      continue;
    }
    // Row 0 shows the coin tint and row i the tint i - 1, so row 4 takes the fourth. A row past
    // the end of the tints falls back to the coin tint.
    if (GameObject* img = row->Find("img_bg/img_power")) {
      if (Image* image = img->GetComponent<Image>())
        image->color = i == 0 ? coin_img : (i - 1 < pictures.size() ? pictures[i - 1] : coin_img);
    }
    const ShopEntry& e = PowerArrayValue[i];
    // Only pack rows are built with a btn-buy, so the word in the first field of row 0 is not
    // written on its video button.
    if (GameObject* value = row->Find("btn-buy/value")) {
      if (Text* t = value->GetComponent<Text>()) t->SetText(e.first);
    }
    if (i == 0) {
      // A usable entry has its count set, so reading it here needs no further test.
      CoinsReward = *e.count;
      ShowTextById(row->Find("desc"), "txt_coinCount", e.second);
    } else {
      ShowTextById(row->Find("desc"), preview ? "txtPreviewPowerCount" : "txtHintPowerCount", e.second);
    }
  }
}

void PowerShopPopup::OnFreeVideoButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  // NotDefine is the placement that stands for this row's video; the completion handler pays for
  // that value alone.
  Invoke("OnFreeVideoButton", Constants::MethodInvokeDelay(), [this] { OfferVideo(AdPlacement::NotDefine); });
}

void PowerShopPopup::OnKeyVideoButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  Invoke("OnKeyVideoButton", Constants::MethodInvokeDelay(), [this] { OfferVideo(AdPlacement::KeyPowerShopPopup); });
}

void PowerShopPopup::OfferVideo(AdPlacement placement) {
  if (StackManager::Instance() == nullptr) return;
  // As requested_ holds one placement, a newer request replaces an older one.
  RequestRewardedVideo(placement, [this, placement] { requested_ = placement; });
}

void PowerShopPopup::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  // An empty requested_ differs from every placement, so a completion this shop did not ask for
  // also ends here.
  if (placement != AdPlacement::NotDefine || requested_ != placement) return;
  requested_.reset();  // one payment per request
  if (Analytics* a = FirebaseController::analytics) {
    a->LogWatchVideoShopEvent("watch_video_powershop_power");
    a->LogWatchVideoOtherLocationEvent("powershoppoup");
  }
  InputController::DisableInputForDelay(kVideoLock);
  // The request is already used up at this point. With no usable video entry there is no amount to
  // pay, and the thanks window does not open either.
  if (PowerArrayValue.empty() || !PowerArrayValue[0].usable) return;
  // Paid (and saved) as the video closes; the thanks window follows after the short wait.
  const int coins = CoinsReward;
  if (UserProfile* profile = UserProfile::Instance()) profile->UpdateTotalCoin(coins, CoinType::freeCoins, false);
  Invoke("OnVideoAdCompleted", kVideoPayDelay, [coins] { OpenThanksForWatching(coins); });
}

void PowerShopPopup::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  // Compares placements, so the failure of another video keeps the open request.
  if (requested_ == placement) requested_.reset();
}

void PowerShopPopup::OnCoinButtonPressed(int row) {
  // The row is taken only by a press the gate lets through, and the action buys that row.
  if (!AcceptPopupTap(kTapLock)) return;
  objValue = row;
  // The row travels inside the action, so the purchase does not depend on objValue staying
  // unchanged during the delay.
  Invoke("OnCoinButton", Constants::MethodInvokeDelay(), [this, row] { OnCoinButton(row); });
}

void PowerShopPopup::OnCoinButton(int row) {
  UserProfile* profile = UserProfile::Instance();
  StackManager* stack = StackManager::Instance();
  if (profile == nullptr || stack == nullptr) return;
  // Row 0 is the video offer and cannot be bought. Testing for row < 1 first also keeps a negative
  // number out of the unsigned cast. With five entries, rows 1 to 4 pass if their entry is usable.
  if (row < 1 || static_cast<std::size_t>(row) >= PowerArrayValue.size() || !PowerArrayValue[row].usable) {
    LogWarning("PowerShopPopup", "no pack in row " + std::to_string(row) + " to sell");
    return;
  }
  const ShopEntry& e = PowerArrayValue[row];
  // Usable packs have both price and count, so both can be read from here on.
  coinValue = *e.price;
  Log("PowerShopPopup", "Required coins " + std::to_string(coinValue));
  // Having exactly the price is enough: with a price of 100, 100 coins buy and 99 open the coin
  // shop. In that case this shop is not closed, so the player can come back to it.
  if (profile->GetTotalCoin() < coinValue) {
    stack->SpawnUIScreen("CoinShopPopup", false, true);
    return;
  }
  // Spend and grant in one save of the record, before anything else shows.
  profile->BuyPowerWithCoins(IsPreviewShop() ? GameDataType::GroupHintPower : GameDataType::MagnetPower, *e.count,
                             coinValue);
  // Called after the purchase so that the refresh finds the new count. The test is needed because
  // calling an empty std::function throws.
  if (UpdateGameplayPowerCount) UpdateGameplayPowerCount();
  stack->OnBackButtonPressed(true);
}

void PowerShopPopup::OnCloseButtonPressed() {
  if (AcceptPopupTap(kTapLock, true)) ClosePopupLater(*this);
}

// Climbs from the button towards the root and stops at the first shop found. As no shop pointer is
// stored, a copied button finds the shop of its own copy and needs no remapping.
void ShopRowButton::OnPressed() {
  for (GameObject* o = gameObject(); o != nullptr; o = o->parent()) {
    if (auto* shop = o->GetComponent<PowerShopPopup>()) {
      shop->OnCoinButtonPressed(row);
      return;
    }
  }
}

namespace {

// Builds the tree that PowerCall later fills. The object names row_, desc, img_bg/img_power and
// btn-buy/value form a contract with its lookups: a renamed object would simply be skipped or not
// found there.
std::unique_ptr<GameObject> BuildPowerShop(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  PowerShopPopup* shop = root->AddComponent<PowerShopPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  // Portrait: one column of rows, the close button a clear gap below the last. Landscape: the column is
  // taller than the screen, so the rows stand in two columns (three and two, the close button under the
  // second) below the title and description.
  GameObject* content = AddMainContent(safe, {600, 880}, popup::kPanel);
  PlaceForOrientations(content, {0.5f, 0.5f}, {0, 0}, {600, 880}, {0.5f, 0.5f}, {0, 0}, {1160, 540});
  shop->tiltle_text = AddTextById(content, "txt_title", "txtHintPowerName", {560, 60}, {0, 395}, 40);
  PlaceByOrientation(shop->tiltle_text->gameObject(), {0, 395}, {0, 225});
  Text* desc = AddTextById(content, "txt_desc", "txtHintPowerDes", {540, 70}, {0, 330}, 24);
  PlaceByOrientation(desc->gameObject(), {0, 330}, {0, 160});
  desc->wrap = true;
  shop->desc_text = desc;
  // Five rows: the video offer, then four packs; each a picture, a line and a button.
  for (int i = 0; i < kRows; ++i) {
    // Portrait rows go from y 230 down to -250 in steps of 120, which leaves 10 between rows that
    // are 110 high.
    const Vec2 portrait{0, 230 - 120.0f * static_cast<float>(i)};
    // Rows 0 to 2 stand on the left at y 60, -60 and -180, rows 3 and 4 on the right at 60 and
    // -60. The close button takes the free sixth place at (290, -180).
    const Vec2 landscape{i < 3 ? -290.0f : 290.0f, 60 - 120.0f * static_cast<float>(i % 3)};
    GameObject* row = AddBox(content, "row_" + std::to_string(i), {560, 110}, portrait);
    PlaceByOrientation(row, portrait, landscape);
    AddImage(row, Color{0.22f, 0.27f, 0.42f, 1});
    GameObject* bg = AddBox(row, "img_bg", {90, 90}, {-220, 0});
    AddImage(bg, Color{0.12f, 0.15f, 0.24f, 1});
    AddImage(AddBox(bg, "img_power", {70, 70}, {0, 0}), popup::kGold);
    AddValueText(row, "desc", i == 0 ? "txt_coinCount" : "txtHintPowerCount", {250, 90}, {-40, 0}, 28);
    if (i == 0) {
      AddButton(row, "btn-video", "txt_watchVideo", {170, 80}, {175, 0}, popup::kGo)
          ->BindTemplate(shop, &PowerShopPopup::OnFreeVideoButtonPressed);
    } else {
      Button* buy = AddButton(row, "btn-buy", "@", {170, 80}, {175, 0}, popup::kGold);
      // The label is found under its built name and then renamed to the one PowerCall looks for.
      // Its locale component is removed because the price is written as plain text.
      GameObject* label = buy->gameObject()->Find("Text");
      label->SetName("value");
      label->RemoveComponent<LocaleText_uGUI>();
      ShopRowButton* rowButton = buy->gameObject()->AddComponent<ShopRowButton>();
      // Each button carries its own index, which is also the index of its entry in
      // PowerArrayValue.
      rowButton->row = i;
      buy->BindTemplate(rowButton, &ShopRowButton::OnPressed);
    }
    // Must be pushed in row order, since PowerCall pairs position i here with shop entry i.
    shop->powerObjects.push_back(row);
  }
  // Pack pictures: deeper tints for bigger packs (the magnet's red, the eye's blue).
  shop->Magnite_Power = {{0.85f, 0.35f, 0.3f, 1}, {0.8f, 0.25f, 0.25f, 1}, {0.7f, 0.18f, 0.2f, 1}, {0.6f, 0.1f, 0.15f, 1}};
  // Four tints per power, one for each pack row; with more rows, the extra ones would show the
  // coin tint.
  shop->Hint_Power = {{0.35f, 0.55f, 0.9f, 1}, {0.28f, 0.45f, 0.85f, 1}, {0.2f, 0.35f, 0.75f, 1}, {0.15f, 0.25f, 0.65f, 1}};
  Button* close = AddButton(content, "btnClose", "txt_close", {220, 64}, {0, -385}, popup::kStop);
  close->BindTemplate(shop, &PowerShopPopup::OnCloseButtonPressed);
  PlaceByOrientation(close->gameObject(), {0, -385}, {290, -180});
  return root;
}

}  // namespace

void RegisterPowerShopTemplate() { WindowTemplates::Register("PowerShopPopup", BuildPowerShop); }

}  // namespace pel
