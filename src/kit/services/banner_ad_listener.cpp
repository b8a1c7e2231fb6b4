/*
 * Follows the window stack's status event while enabled, stores the values of each change and
 * announces a banner decision, which is false on every path. Hiding takes a slower route: the flag
 * drops at once, but the announcement waits under the invoke name "AnnounceHidden", which
 * disabling also cancels.
 */
#include "kit/services/banner_ad_listener.h"

#include "shell/windows/stack_manager.h"

namespace pel {

void BannerAdListener::Awake() {
  if (instance_.Get() == nullptr) instance_ = this;
}

void BannerAdListener::OnEnable() {
  statusSub_ = StackManager::OnScreenStatusChangedEvent.Subscribe(
      this, [this](bool s, const std::string& n, bool f) { OnScreenChangedEvent(s, n, f); });
}

void BannerAdListener::OnDisable() {
  StackManager::OnScreenStatusChangedEvent.Unsubscribe(statusSub_);
  statusSub_ = 0;
  CancelInvoke("AnnounceHidden");
}

void BannerAdListener::OnScreenChangedEvent(bool isSpawned, const std::string& name, bool flag) {
  screenSpawned_ = isSpawned;
  screenName_ = name;
  screenFlag_ = flag;
  DecideBanner();
}

void BannerAdListener::DecideBanner() {
  // Without a banner network no window gets a banner.
  bannerShowing_ = false;
  OnAdBannerShowing.Raise(bannerShowing_);
}

void BannerAdListener::HideBannerAndHouseAd() {
  bannerShowing_ = false;
  // Cancelling first keeps a single announcement pending: a second call 0.3 s after the first
  // moves it from 0.5 s to 0.8 s.
  CancelInvoke("AnnounceHidden");
  Invoke("AnnounceHidden", kHideAnnounceDelay, [] { OnAdBannerShowing.Raise(false); });
}

void BannerAdListener::ShowBannerAdsAfterHelp() {
  StackManager* stack = StackManager::instance.Get();
  if (stack == nullptr) return;
  GameObject* top = stack->PeekScreen();
  if (top == nullptr) return;
  screenName_ = top->name();
  DecideBanner();
}

}  // namespace pel
