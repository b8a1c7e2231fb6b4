// The rescue popups of timed play: "RescueTimePopupAB" and the older "RescueTimePopup" with one layout for
// both modes. At an Expert level whose countdown ended they sell `secondsValue` more seconds for a rewarded
// video or `coinValue` coins (declining opens the level-failed popup); at a Classic level they rescue the
// level's timed gift (success opens the level-complete popup with the gift counted, declining without it).
// Puzzle play's countdown never starts, so nothing in the game opens them yet.
#pragma once
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/services/rewarded_video.h"
#include "shell/windows/window_answers.h"

namespace pel {

class GameObject;

class RescueTimePopupBase : public OnBackButtonAnswer {
 public:
  Handle<GameObject> rescueSecondsText, rescueAttemptcoinText;
  int secondsValue = 45;
  int coinValue = 250;
  // From a press of the video or coin button until that attempt fails; decides the back key.
  bool isButtonClicked = false;

  void OnGetItFreeButtonPressed();
  void OnPlayOnButtonPressed();
  void OnAddCoinButtonPressed();
  void OnCloseButtonPressed();

  void OnGetItFreeButton();
  void OnPlayOnButton();
  void OnAddCoinButton();
  void OnCloseButton();
  bool OnBackButton() override;

  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  void OnVideoAdCompleted();

  bool closed() const { return closed_; }

 protected:
  void OpenCommon();
  virtual void OpenOwn() = 0;
  void SetHint();
  // The rescue bought: by the profile's mode, the level-complete popup with the gift or the extra time.
  void Success();
  void Closing();

  bool opened_ = false;
  bool closed_ = false;
  bool videoRequested_ = false;
  std::uint64_t completedSub_ = 0, failedSub_ = 0;
};

class RescueTimePopupAB : public ComponentT<RescueTimePopupAB, RescueTimePopupBase> {
 public:
  static RescueTimePopupAB* Instance() { return instance_.Get(); }
  Handle<GameObject> videoBtn_Green;

  void OnEnable() override { OpenCommon(); }
  void OnDisable() override { Closing(); }
  void OnDestroy() override { Closing(); }
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OpenOwn() override;

 private:
  static inline Handle<RescueTimePopupAB> instance_;
};

class RescueTimePopup : public ComponentT<RescueTimePopup, RescueTimePopupBase> {
 public:
  static RescueTimePopup* Instance() { return instance_.Get(); }
  Handle<GameObject> GiftRescue, TimeRescue, btn_Video, getclaimText, playclaimText, coinPurchasseText, barImage;
  float PreBarFillValue = 0;

  void OnEnable() override { OpenCommon(); }
  void OnDisable() override { Closing(); }
  void OnDestroy() override { Closing(); }
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OpenOwn() override;

 private:
  static inline Handle<RescueTimePopup> instance_;
};

// Registers "RescueTimePopupAB" and "RescueTimePopup".
void RegisterRescueWindows();

}  // namespace pel
