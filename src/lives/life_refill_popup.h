// The window "LifeRefillPopup": lives back before the refill clock gives them, by a rewarded video
// (a few lives) or by coins (all of them); and "ThanksForLife", which shows how many were added. The
// popup pays only for a video it asked for, once per request; a refill's grant is made when the video
// closes or the coins are taken (so closing the popup meanwhile loses nothing), the thanks window opens
// after.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/graphic.h"

namespace pel {

class LifeRefillPopup : public ComponentT<LifeRefillPopup> {
 public:
  static constexpr double kVideoPayDelay = 0.5;
  static constexpr float kVideoLock = 2.0f;

  Handle<Text> EnergyRefillcoinText, EnergyTitleText, YouHaveText;
  Handle<GameObject> NoEnergyobj, YouHave, vediobutton, Coinbutton;
  int coinValue = 250;                 // the remote price once shown
  int energy_refill_Video_Value = 3;  // the remote lives per video once shown

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnGetItFreeButtonPressed();
  void OnPlayOnButtonPressed();
  void OnAddCoinButtonPressed();
  void OnCloseButtonPressed();
  void OnGetItFreeButton();
  void OnPlayOnButton();

  void OnLifeCountUpdated(int livesCount, bool isFull);
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  void OnVideoAdCompleted();
  void OnBuyCompleted();

  bool videoRequested() const { return videoRequested_; }

 private:
  // Grants `lives` (the count stops at the maximum) and shows the thanks for what was added, after
  // `delay` (the grant at once); the top window closes first when it is still this popup. A price above
  // 0 is paid in coins in one durable step with the lives.
  void Refill(int lives, double delay, int price = 0);
  bool videoRequested_ = false;
  SubscriptionId countSub_ = 0, completedSub_ = 0, failedSub_ = 0;
};

class ThanksForLife : public ComponentT<ThanksForLife> {
 public:
  Handle<Text> txtCoinValue;
  int LifeRefillValue = 0;  // set right after opening

  void Start() override;  // the open sound; " + N" 0.2 s later
  void OnOkButtonPressed();
  void RemapReferences(const CloneMap& map) override { map.Remap(txtCoinValue); }
};

void RegisterLifeRefillWindowTemplates();

}  // namespace pel
