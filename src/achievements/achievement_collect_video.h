// The window "AchievementCollectVideo": the coins of a collected achievement tier (already credited by
// the collect) counted down on the offer, flown into the popup's coin counter while it counts up, then
// an offer of twice as many more by a rewarded video (placement Achievement). The video's coins are
// credited when the video completes, once per request and only for a video this popup asked for; the
// count-up only shows them, so closing meanwhile loses nothing. Input closed for a video reopens on its
// outcome or after a time-out. Hiding the popup starts the collected row's animation on the screen.
// Also the small toast component AchievementNotification (one live at a time).
#pragma once
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/rewarded_video.h"

namespace pel {

struct AudioClip;

class AchievementCollectVideo : public ComponentT<AchievementCollectVideo> {
 public:
  static constexpr int kFlyingCoins = 9;
  static constexpr float kPaymentLock = 2.5f;
  static constexpr float kVideoLock = 2.0f;
  static constexpr float kTapLock = 0.7f;
  // Input closed for a video reopens after this long even when the network never answers.
  static constexpr double kVideoTimeout = 60.0;

  Handle<GameObject> CoinVal, CoinSign, WatchVideoBtn, GreatVideoBtn, NothanksBtn, TitleText, glowPar;
  Handle<GameObject> coinAnim, targetObj, coinContainerImage;
  int rewardValue = 5;  // set by the screen right after opening
  int d_coinRemain = 0;
  bool isGotReward = false;
  bool isFromWatchAd = false;
  int coinRemain = 0;

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnDoubleVideoButtonPressed();
  void OnBackBtnPressed();
  void OnAddCoinButtonPressed();
  void OnVideoButton();
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  // One payment's display: the amount (twice the reward for the video's) flies in and counts up.
  void OnVideoAdCompleted();
  void SetUITest();

  bool videoRequested() const { return videoRequested_; }
  int coinsPaidByVideo() const { return videoPaid_; }
  // The number the popup's coin counter shows.
  int counterValue() const;

  static std::shared_ptr<const AudioClip> CoinSound();

 private:
  Routine OnStartAnim();
  Routine DecrementCoinEffect();
  void coinAddAnim(int amount);
  Routine CoinCollectingAnimation(Handle<GameObject> origin, Handle<GameObject> target);
  Routine IncrementCoinEffect(int coin);
  void SetCounter(int value);

  bool videoRequested_ = false;
  bool inputHeldForVideo_ = false;
  int videoPaid_ = 0;
  int counterBase_ = 0;  // the counter's value before the payment being counted
  SubscriptionId completedSub_ = 0, failedSub_ = 0;
};

// A toast for an achievement message: a second live toast removes its own container at once; OnComplete
// removes the container 0.1 s later.
class AchievementNotification : public ComponentT<AchievementNotification> {
 public:
  static inline Handle<AchievementNotification> Instance;
  Handle<GameObject> titelText, disText, img_WhiteBg;

  void Awake() override;
  void OnDestroy() override;
  void OnComplete();
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace pel
