// The banner listener: follows the window stack and decides after each change whether a banner takes the
// bottom strip of the screen, announcing every decision through OnAdBannerShowing. No banner network
// exists in this build, so every decision is "no banner" (false); windows that make room for a banner
// (the main menu's 120 / 20 bottom offsets) therefore keep their no-banner layout, and a test can raise
// the event with true to see the other one.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class BannerAdListener : public ComponentT<BannerAdListener> {
 public:
  // The seconds between hiding the banner and announcing that it is gone.
  static constexpr double kHideAnnounceDelay = 0.5;

  // The live listener, or null (the main scene adds one).
  static BannerAdListener* Instance() { return instance_.Get(); }

  // Raised after each banner decision: true when a banner occupies the bottom strip of the screen.
  static inline Event<bool> OnAdBannerShowing;

  void Awake() override;      // the first listener becomes the instance
  void OnEnable() override;   // follows the stack's open and close events
  void OnDisable() override;

  // Listener of the stack's status event: keeps the window name, the open flag and the third value and
  // decides again for that window.
  void OnScreenChangedEvent(bool isSpawned, const std::string& name, bool flag);
  // Hides the banner, its backgrounds and the house-ad banner at once and announces "no banner" 0.5 s
  // later (one pending announcement: a second call restarts the wait).
  void HideBannerAndHouseAd();
  // After a help overlay: when a window is on top of the stack, decides again for it.
  void ShowBannerAdsAfterHelp();

  // Whether a banner shows now (never, without a banner network).
  bool bannerShowing() const { return bannerShowing_; }
  const std::string& screenName() const { return screenName_; }
  bool screenSpawned() const { return screenSpawned_; }
  bool screenFlag() const { return screenFlag_; }

 private:
  void DecideBanner();

  static inline Handle<BannerAdListener> instance_;
  SubscriptionId statusSub_ = 0;
  std::string screenName_;
  bool screenSpawned_ = false;
  bool screenFlag_ = false;
  bool bannerShowing_ = false;
};

}  // namespace pel
