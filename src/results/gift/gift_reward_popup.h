// The gift popup "GiftBarRewardPopup" (opened by a full gift bar): it picks the gift by how many gifts
// have opened so far, grants every item 0.5 s after opening (coins, hint and preview powers, lives),
// empties the gift bar, opens the box, and offers a video that pays twice the gift's coins on top.
// Continue, close and the back key lead straight into the next level when it was opened over the
// level-complete popup (unless a coin shop is open). "GiftboxInfoPopup" explains the match gift bar.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/rewarded_video.h"
#include "shell/windows/window_answers.h"

namespace pel {

class GameObject;

// The three sprites of one box look.
struct GiftSprites {
  std::string shadow, box_bottom, box_cap;
};

class GiftRewardPopup : public ComponentT<GiftRewardPopup, OnBackButtonAnswer> {
 public:
  // The first popup made while none is registered (a closed one no longer counts).
  static GiftRewardPopup* Instance() { return instance_.Get(); }

  Handle<GameObject> GiftrewardPopup, middleGiftContainer, header;
  Handle<GameObject> freeCoin_btn, share_btn, freeCoin_btn_AB, Nothanks_btn_AB, btnpurchase, btnContinue;
  Handle<GameObject> BoxParent, PowerTransform, coinText1;
  std::vector<std::string> ReawrdValue;
  int rewardNum = 0;
  bool isMultiplayer = false;
  int coinAmount = 0, coinValue = 0, curValue = 0;
  int hintpowercount = 0, swappowercount = 0, energypowercount = 0;
  Handle<GameObject> coin_value, hintpower_value, swappower_value, energypower_value;
  bool isClick = false;
  std::string giftName = "Coin";
  int giftValue = 10;

  void OnEnable() override;  // the opening steps
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;
  // The back hook: true lets the stack close the popup (after continue, or in a match); otherwise the
  // popup closes itself and, over the level-complete popup with no coin shop, moves on to the next level.
  bool OnBackButton() override;

  void OnVideoDoubleButtonPressed();
  void OnVideoDoubleButton();
  void OnContinueButtonPressed();
  void OnContinueButton();
  void OnCloseButtonPressed();
  void OnAddCoinButtonPressed();
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement) {
    if (placement == AdPlacement::GiftBarRewardPopup) videoRequested_ = false;
  }

  Routine GiftRewardAnim();
  // Grants every item of ReawrdValue into its slot (0.5 s after opening).
  void GiftSelection(int rewardNum);
  void RewardGift(const std::string& name, int value, int childvalue);
  bool granted() const { return granted_; }
  bool videoPaid() const { return videoPaid_; }

 private:
  Routine IncrementCoinEffect();
  void MoveOnAfterGift();
  static inline Handle<GiftRewardPopup> instance_;
  bool granted_ = false;
  bool videoRequested_ = false;
  bool videoPaid_ = false;
  std::uint64_t completedSub_ = 0, failedSub_ = 0;
};

class GiftboxInfoPopup : public ComponentT<GiftboxInfoPopup> {
 public:
  void OnCloseButtonPressed();
};

// Registers "GiftBarRewardPopup" and "GiftboxInfoPopup".
void RegisterGiftWindows();

}  // namespace pel
