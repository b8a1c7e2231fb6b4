// The coin shop (see coin_shop_popup.h).
#include "shops/coin_shop_popup.h"

#include <string>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/services/device_network.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/locale/localization_extention.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "shops/thanks_window.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {

namespace {
// Runs a popup that gives coins for a watched video, and builds its template with two layouts
// under one component. While enabled it listens for orientation changes and for video results. A
// button press passes the tap gate, waits a short delay and then acts; the video action asks for
// an ad and marks the request, and the completion event pays only against that mark. The waiting
// actions are known by their Invoke names, which is how an orientation change cancels them.
constexpr float kTapLock = 0.7f;
constexpr float kVideoLock = 2.0f;
constexpr std::string_view kShopOpenCount = "ShopOpenCount";
// The pending button actions a turn of the device cancels (the payout is not among them).
constexpr const char* kButtonActions[] = {"OnFreeVideoButton", "OnCloseButton"};
}  // namespace

void OpenThanksForWatching(int coins) {
  StackManager* stack = StackManager::Instance();
  GameObject* w = stack ? stack->SpawnUIScreen("ThanksForWatchingPopup", false, true) : nullptr;
  // The amount is written on the window after it has been spawned. Without a stack, a window or
  // the component, nothing is done.
  if (auto* thanks = w ? w->GetComponent<ThanksForWatchingPopup>() : nullptr) thanks->coinValue = coins;
}

int CoinShopPopup::VideoCoins() {
  const int v = RemoteConfig::Data().shopscreen_video_coin_value;
  if (v > 0) return v;
  // The value is read at each showing and each payout, so the static flag keeps a bad setting from
  // filling the log: it is reported once per run.
  static bool logged = false;
  if (!logged) {
    logged = true;
    LogWarning("CoinShopPopup", "shopscreen_video_coin_value " + std::to_string(v) + " is not positive: 50 paid");
  }
  return kDefaultVideoCoins;
}

void CoinShopPopup::Awake() {
  // A later shop does not displace one that is still alive; it takes the handle only if that is
  // empty when it awakes.
  if (instance_.Get() == nullptr) instance_ = this;
}

void CoinShopPopup::OnEnable() {
  if (SettingsStore* s = engine()->settingsStore()) s->SetInt(kShopOpenCount, s->GetInt(kShopOpenCount, 0) + 1);
  orientationSub_ = OrientationDetector::OnOrientationChanged.Subscribe(
      this, [this](ScreenOrientation o) { HandleOnOrientationChanged(o); });
  OrientationDetector* detector = OrientationDetector::instance.Get();
  // The event reports changes only, so the present orientation is applied by hand here. Without a
  // detector the portrait layout is shown.
  HandleOnOrientationChanged(detector ? detector->currentOrientation : ScreenOrientation::Portrait);
  completedSub_ = RewardedAdListener::OnAdVideoCompleted.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoCompleted(p); });
  failedSub_ = RewardedAdListener::OnAdVideoFailed.Subscribe(this, [this](AdPlacement p) { AdMobAds_OnAdVideoFailed(p); });
  const std::string coins = std::to_string(VideoCoins());
  // Both layouts get the amount, including the hidden one, so a later turn has no text to refresh.
  for (Text* t : {videoText.Get(), videoTextLandscape.Get()})
    if (t) ShowTextById(t->gameObject(), "txt_coinCount", coins);
}

void CoinShopPopup::OnDisable() {
  OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(completedSub_);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(failedSub_);
  // Zero is the unsubscribed state the fields start with; the next OnEnable fills them again.
  orientationSub_ = completedSub_ = failedSub_ = 0;
}

// The handles were set on the template tree. Each one has to be remapped when the tree is copied,
// or the copy would go on pointing at the template's own texts and layouts; a new handle field
// needs a line here too.
void CoinShopPopup::RemapReferences(const CloneMap& map) {
  map.Remap(videoText);
  map.Remap(videoTextLandscape);
  map.Remap(videoButton);
  map.Remap(videoButtonLandscape);
  map.Remap(MainContentPortrait);
  map.Remap(MainContentLandscape);
}

void CoinShopPopup::HandleOnOrientationChanged(ScreenOrientation orientation) {
  // Cancelling goes by name, so these strings must stay equal to the ones given to Invoke in the
  // two press handlers.
  for (const char* action : kButtonActions) CancelInvoke(action);
  // Any value other than the two landscape ones counts as portrait, so exactly one layout is
  // chosen.
  const bool landscape = orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
  if (GameObject* p = MainContentPortrait.Get()) p->SetActive(!landscape);
  if (GameObject* l = MainContentLandscape.Get()) l->SetActive(landscape);
}

void CoinShopPopup::OnFreeVideoButtonPressed() {
  if (!AcceptPopupTap(kTapLock)) return;
  Invoke("OnFreeVideoButton", Constants::MethodInvokeDelay(), [this] { OnFreeVideoButton(); });
}

void CoinShopPopup::OnFreeVideoButton() {
  if (StackManager::Instance() == nullptr) return;
  // The mark is set by the callback and not by the press, so a completion that arrives before the
  // callback has run is ignored.
  RequestRewardedVideo(AdPlacement::CoinShopPopup, [this] { videoRequested_ = true; });
}

void CoinShopPopup::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
  Log("CoinShopPopup", "Coin shop placement 1-" + std::string(AdPlacementName(placement)));
  // The event reaches this shop for other placements too. Both tests are needed: the placement
  // must be this shop's, and the shop must have a request open.
  if (placement != AdPlacement::CoinShopPopup || !videoRequested_) return;
  // Cleared before paying, so a second completion event for the same request stops at the test
  // above.
  videoRequested_ = false;
  Log("CoinShopPopup", "Coin shop placement 2-" + std::string(AdPlacementName(placement)));
  InputController::DisableInputForDelay(kVideoLock);
  if (Analytics* a = FirebaseController::analytics) {
    a->LogWatchVideoShopEvent("watch_video_shop_coin");
    a->LogWatchVideoOtherLocationEvent("free_coin_purchasescreen");
  }
  // Read once and captured below, so the thanks window names the amount that was paid even if the
  // configuration changes during the wait.
  const int coins = VideoCoins();
  Log("CoinShopPopup", "Coin shop OnVideoAdCompleted 3-" + std::to_string(coins));
  // Paid and saved now, so neither a turn nor a close in the short wait loses the video's coins.
  if (UserProfile* profile = UserProfile::Instance()) profile->UpdateTotalCoin(coins, CoinType::freeCoins, false);
  Invoke("OnVideoAdCompleted", kVideoPayDelay, [coins] { OpenThanksForWatching(coins); });
}

void CoinShopPopup::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
  // A failure elsewhere leaves this shop's request open.
  if (placement == AdPlacement::CoinShopPopup) videoRequested_ = false;
}

void CoinShopPopup::OnCloseButtonPressed() {
  if (!AcceptPopupTap(kTapLock, true)) return;
  // A handle is captured instead of a pointer because the window may be gone when the delay ends.
  Handle<GameObject> window = gameObject();
  Invoke("OnCloseButton", Constants::MethodInvokeDelay(), [window] {
    StackManager* stack = StackManager::Instance();
    // The back action works on the stack, so it is issued only if this window is still on top. If
    // another window was opened during the delay, that one is left alone.
    if (stack && window.Get() && stack->PeekScreen() == window.Get()) stack->OnBackButtonPressed(true);
  });
}

namespace {

// Builds one layout and stores its parts in the shop's portrait or landscape fields. Title and
// close button are placed from the panel's height: at 520 high they sit at y 200 and -210, at 360
// high at y 120 and -130. The coin and the video button are stacked in portrait and stand side by
// side in landscape.
GameObject* AddLayout(CoinShopPopup* shop, GameObject* main, const std::string& name, Vec2 size, bool landscape) {
  GameObject* content = AddBox(main, name, size, {0, 0});
  AddImage(content, popup::kPanel);
  AddTextById(content, "txt_title", "txtCoinShop", {size.x - 40, 70}, {0, size.y / 2 - 60}, 44);
  GameObject* coin = AddBox(content, "img_coin", {120, 120}, {landscape ? -200.0f : 0.0f, landscape ? 0.0f : 90.0f});
  AddImage(coin, popup::kGold);
  Text* label = AddValueText(content, "txt_video", "txt_coinCount", {300, 60}, {landscape ? 60.0f : 0.0f, landscape ? 50.0f : -10.0f}, 32);
  Button* video = AddButton(content, "btnVideo", "txt_watchVideo", {260, 84}, {landscape ? 60.0f : 0.0f, landscape ? -30.0f : -100.0f}, popup::kGo);
  video->BindTemplate(shop, &CoinShopPopup::OnFreeVideoButtonPressed);
  AddButton(content, "btnClose", "txt_close", {220, 64}, {0, -size.y / 2 + 50}, popup::kStop)
      ->BindTemplate(shop, &CoinShopPopup::OnCloseButtonPressed);
  if (landscape) {
    shop->videoTextLandscape = label;
    shop->videoButtonLandscape = video->gameObject();
    shop->MainContentLandscape = content;
  } else {
    shop->videoText = label;
    shop->videoButton = video->gameObject();
    shop->MainContentPortrait = content;
  }
  return content;
}

std::unique_ptr<GameObject> BuildCoinShop(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  CoinShopPopup* shop = root->AddComponent<CoinShopPopup>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  // One content panel (it carries the opening animation) holding the two layouts, sized to the layout
  // shown, so in portrait it stays as narrow as the screen. The portrait layout is tall enough for the
  // coin picture to sit clear of the title.
  GameObject* main = AddMainContent(safe, {480, 520}, Color{0, 0, 0, 0});
  constexpr Vec2 kCentre{0.5f, 0.5f};
  // These two sizes repeat the ones passed to AddLayout below, so the panel and the layout inside
  // it have to be changed together.
  PlaceForOrientations(main, kCentre, {0, 0}, {480, 520}, kCentre, {0, 0}, {720, 360});
  AddLayout(shop, main, "MainContentPortrait", {480, 520}, false);
  // The template starts in portrait with this half inactive; OnEnable then picks the half that
  // fits the device.
  AddLayout(shop, main, "MainContentLandscape", {720, 360}, true)->SetActive(false);
  return root;
}

}  // namespace

void RegisterCoinShopTemplate() { WindowTemplates::Register("CoinShopPopup", BuildCoinShop); }

}  // namespace pel
