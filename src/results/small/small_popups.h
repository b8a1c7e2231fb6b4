// The small result windows: "AlreadyClaimedRewardPopup" (a linked account's reward was claimed before;
// closing it, in any way, hands over to the social sync popup), the congratulations screen with its
// reward video (it grants nothing), "HappyHelloween", "EarnMoreCoins" and "FreeRewards" (close only; no
// screen opens them), and animationTime (starts an object's animator after a delay).
#pragma once
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/rewarded_video.h"

namespace pel {

class GameObject;

class AlreadyClaimedReward : public ComponentT<AlreadyClaimedReward> {
 public:
  void onCloseButtonClick();
  void OnDisable() override;  // however it was closed: the social sync popup's turn
};

class CongratulationsScreen : public ComponentT<CongratulationsScreen> {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDoubleCoinButtonPressed();
  void OnDoubleCoinButton();
  void OnBackButtonPressed();
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);

 private:
  std::uint64_t completedSub_ = 0;
};

class HappyHelloween : public ComponentT<HappyHelloween> {
 public:
  Handle<GameObject> previousScreen;
  void OnCloseButtonPressed();
  void OnPlayButtonPressed();  // its sound and delay, then nothing
  // Takes windows off the stack down to the main menu (or the level map when there is no main menu).
  void DestroyOtherScreen();
};

// "EarnMoreCoins" and "FreeRewards": a close button.
class EarnMoreCoins : public ComponentT<EarnMoreCoins> {
 public:
  void OnCloseButtonPressed();
};
class FreeRewards : public ComponentT<FreeRewards> {
 public:
  void OnCloseButtonPressed();
};

class animationTime : public ComponentT<animationTime> {
 public:
  float DelayTime = 0;
  void Start() override;

 private:
  Routine EnableAnimatorLater();
};

// Registers "AlreadyClaimedRewardPopup", "CongratulationsScreen", "HappyHelloween", "EarnMoreCoins"
// and "FreeRewards".
void RegisterSmallResultWindows();

}  // namespace pel
