// Rewarded videos as the game reaches them: the placements a video is asked for from, the outcome
// events every screen listens to, and the controller that says whether a video is ready and shows one.
// The controller talks to one RewardedVideoService (the port an advertising network implements);
// SimulatedRewardedVideoService stands in for the network: it can complete, be cancelled, fail or have
// no video loaded, and shows its video through a presenter the front end installs (a full-screen card),
// or, without one, closes it on the next frame. Whether the device is online is DeviceNetwork's.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/services/device_network.h"

namespace pel {

// Where a rewarded video is asked for from; each outcome carries it so every listener acts only on its own.
enum class AdPlacement {
  GameplayFreeCoins,
  GameplayFreePower,
  MagnetPower,
  GroupHintPower,
  NotDefine,          // the lives refill popup and the power shop's coin video
  CoinShopPopup,      // the coin shop's coin video
  KeyPowerShopPopup,  // the power shop's second video offer (pays nothing)
  LevelCompletedPopup,  // the level-complete popup's 2x/3x offer
  GiftBarRewardPopup,   // the gift popup's double
  CongratulationsScreen,
  CustomiseShopPopup,  // the customisation shop's and the in-level picker's unlock videos
  Achievement = 23,    // the achievement reward popup's offer of more coins
  LevelFailedPopup,    // the level-failed popups' retry with extra time
  RescueTimePopup,     // the rescue popups' extra seconds (or the timed gift)
  DailyRewardsPopup,   // the daily reward's double
};
std::string_view AdPlacementName(AdPlacement p);

// The port: a network that may have a video loaded and shows it, calling `closed` exactly once when the
// video closes (true when the reward was earned).
class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual bool IsLoaded() const = 0;
  virtual void Show(AdPlacement placement, std::function<void(bool earned)> closed) = 0;
};

// What the simulated network does with the next videos.
enum class SimulatedVideoOutcome { Complete, Cancel, Fail, None };
// "complete", "cancel", "fail", "none"; nothing for any other text.
std::optional<SimulatedVideoOutcome> ParseSimulatedVideoOutcome(std::string_view text);

class SimulatedRewardedVideoService : public RewardedVideoService {
 public:
  // Shows a video: gets the placement, the outcome it will have and `finish`, to be called when the
  // card closes, with true when it was cut short (a presenter torn down early): such a video earns
  // nothing. Calls after the first do nothing.
  using Presenter =
      std::function<void(AdPlacement, SimulatedVideoOutcome, std::function<void(bool interrupted)> finish)>;

  explicit SimulatedRewardedVideoService(SimulatedVideoOutcome outcome = SimulatedVideoOutcome::Complete)
      : outcome_(outcome) {}

  void SetOutcome(SimulatedVideoOutcome o) { outcome_ = o; }
  SimulatedVideoOutcome outcome() const { return outcome_; }
  void SetPresenter(Presenter p) { presenter_ = std::move(p); }

  // Loaded unless told there is no video, and not while one is on screen.
  bool IsLoaded() const override { return outcome_ != SimulatedVideoOutcome::None && !*showing_; }
  // Earned only for a video whose outcome is Complete. Not loaded: `closed(false)` on the next frame.
  void Show(AdPlacement placement, std::function<void(bool earned)> closed) override;

  int videosShown() const { return shown_; }
  bool showing() const { return *showing_; }

 private:
  SimulatedVideoOutcome outcome_;
  Presenter presenter_;
  std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
  int shown_ = 0;
};

// The outcome events: every subscriber hears every outcome and acts only on its own placements.
class RewardedAdListener {
 public:
  static inline Event<AdPlacement> OnAdVideoCompleted;
  static inline Event<AdPlacement> OnAdVideoFailed;
};

class GoogleAdMobController {
 public:
  // True when the device is online and the service has a video loaded that can be shown.
  static bool isRewardedAdAvailable();
  // Records the placement as the current one and, when a video is available, shows it; its outcome is
  // raised later through RewardedAdListener with this placement. Shows nothing otherwise (false).
  static bool ShowRewardedAd(AdPlacement placement);
  static std::optional<AdPlacement> currentPlacement() { return current_; }

  // Starts the ad network once the analytics service is ready: nothing while offline; otherwise records
  // the non-personalised-ads value (1 when `personalised` is false, 0 when true; the caller passes the
  // consent record's choice) and marks the network started (later calls only refresh the value).
  static void InitAdmob(bool personalised);
  // Recomputes the non-personalised-ads value from the consent record's choice; later requests carry it.
  static void SetPersonalizeStatus(bool personalised) { npaValue = personalised ? 0 : 1; }
  // The non-personalised-ads value later ad requests carry; whether the network was started.
  static inline int npaValue = 0;
  static inline bool isAdNetworkStarted = false;

  // The service in use; a simulated one that completes every video until another is installed.
  static RewardedVideoService& Service();
  static void SetService(std::shared_ptr<RewardedVideoService> service);
  // The installed simulated service (installing a fresh one when another kind is in use).
  static SimulatedRewardedVideoService& Simulated();
  // Back to a fresh simulated service that completes, online, no current placement (tests).
  static void ResetForTests();

 private:
  static std::shared_ptr<RewardedVideoService>& Slot();
  static inline std::optional<AdPlacement> current_;
};

}  // namespace pel
