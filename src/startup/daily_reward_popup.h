// The daily reward window "DailyRewardPopup": three face-down cards; the picked one flips open over a
// dark layer and shows what it held (coins or one power), which is granted at once. After the pick a
// rewarded video may pay the reward again ("double"); offline only the OK button shows. Closing the
// window before a pick leaves today's reward open. Its close runs the start-up popup chain again (which
// listens to the window stack).
#pragma once
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/rewarded_video.h"
#include "state/achievements/achievements.h"

namespace pel {

class AudioClip;
class GameObject;
struct Locale;

class DailyRewardPopup : public ComponentT<DailyRewardPopup> {
 public:
  static constexpr float kPickLock = 3.0f;
  static constexpr double kCardFlipSeconds = 0.1;
  static constexpr double kCoinDelay = 2.0;
  static constexpr double kDoubleCoinDelay = 0.3;
  static constexpr int kFlyingCoins = 9;
  static constexpr double kCoinGap = 0.04;
  static constexpr double kCoinFlight = 0.35;

  Handle<GameObject> cardAnimObj, cardAnimBlackBg, doubleRewardBtn, coinImg, okBtn, nothanks_text, AnimTarget;
  Handle<GameObject> RewardImg, rewadTxt, VideoBtnPos;
  std::shared_ptr<const AudioClip> cardFlipSound, CoinCollectSound;
  RewardData rewardData;
  // The roll of a pick, uniform in 1..100 (a test may fix it).
  static inline std::function<int()> Roll;

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // The reward of a roll: 1-10 75 coins, 11-35 50, 36-60 25, 61-80 one hint power, 81-100 one preview
  // power, anything else 1 coin.
  static RewardData getGameDataTypeFromRandomNumber(int roll);
  // The x of the video button's label per language code (EN 60, ES 80, ...; any other 50).
  static float VideoLabelX(std::string_view languageCode);

  // A face-down card's button: gated (0.7 s, tap sound); draws, flips the card open, grants the reward
  // and records the pick (the record first, saved before the grant).
  void onCardSelected(GameObject* card);
  void onDoubleRewardBtnPressed();
  void onOkBtnPressed();
  void onCloseBtnPressed();
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  void OnLocalChanged(const Locale& locale);
  // Grants `reward` (coins: twice the value with makeDouble; a power: its value either way) and shows
  // the shown amount; coins fly to the counter after `delay` seconds.
  void giveRewardData(const RewardData& reward, bool makeDouble, double delay);

  bool picked() const { return picked_; }

 private:
  void onDoubleRewardBtn();
  void ShowAfterPickButtons(bool offerDouble);
  Routine setCoinAnimTarget(double delay);
  Routine CoinCollectingAnimation(Handle<GameObject> origin, Handle<GameObject> target);
  bool picked_ = false;
  bool videoRequested_ = false;
  bool doubled_ = false;
  SubscriptionId completedSub_ = 0, failedSub_ = 0, localeSub_ = 0;
};

// A face-down card: its button hands the card to the window's pick.
class DailyRewardCard : public ComponentT<DailyRewardCard> {
 public:
  void OnTap();
};

// Registers "DailyRewardPopup".
void RegisterDailyRewardWindowTemplate();

}  // namespace pel
