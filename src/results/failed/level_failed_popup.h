// The level-failed popups: "LevelFailedPopupAB" ends a level the player did not finish (opened by the level
// window's developer fail button, and by the Expert rescue when it is declined), and the older
// "LevelFailedPopup" with its own layout and a coin retry. Both offer a retry of the same level, a retry with
// extra time for a rewarded video (acted on only while the popup is on top), a switch to Classic, a match,
// the coin shop and the way home; an interstitial may follow 1.5 s after opening unless the popup closed
// before. The windows are built fresh on every opening.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/rewarded_video.h"
#include "shell/windows/window_answers.h"

namespace pel {

class AudioClip;
class GameObject;

// What both failed popups share: the opening's common steps, the buttons, the video retry, the match
// route, the way home, the back key and the closing.
class LevelFailedPopupBase : public OnBackButtonAnswer {
 public:
  std::shared_ptr<const AudioClip> levelFailedSound;
  Handle<GameObject> LevelFailTital;
  bool IsIntertialeLoadReq = false;
  bool isButtonClicked = false;

  // The gated buttons: each acts after the short delay (the match button at once, as a timed routine).
  void OnTryAgainButtonPressed();
  void OnVideoTryAgainButtonPressed();
  void OnClassicButtonPressed();
  void OnMultiplayerButtonPressed();
  void OnAddCoinButtonPressed();
  void OnCloseButtonPressed();
  virtual void OnCoinTryAgainButtonPressed() {}

  void OnTryAgainButton();
  void OnVideoTryAgainButton();
  void OnClassicButton();
  Routine OnMultiplayerButton();
  void OnAddCoinButton();
  // Home: the popup and then the level window close; the level window's home flag opens the map
  // (or the main menu), nothing in a match.
  void OnCloseButton();
  // The back key: with a button already acting the stack closes the popup; else the way home.
  bool OnBackButton() override;

  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement) {}
  // The retry with extra time once the video paid.
  void OnVideoAdCompleted();

  bool closed() const { return closed_; }
  bool opened() const { return opened_; }

 protected:
  // The steps every opening shares (counter, subscriptions, music, interstitial wait), then the popup's own.
  void OpenCommon();
  virtual void OpenOwn() = 0;
  virtual void CloseOwn() {}
  virtual const char* WindowName() const = 0;
  // Back to the level window: the flag cleared, the popup closed, the level of the current number started.
  void HandBack(bool switchToClassic);
  void Closing();

  bool opened_ = false;
  bool closed_ = false;
  bool videoRequested_ = false;
  std::uint64_t completedSub_ = 0, failedSub_ = 0;
};

class LevelFailedPopupAB : public ComponentT<LevelFailedPopupAB, LevelFailedPopupBase> {
 public:
  static LevelFailedPopupAB* Instance() { return instance_.Get(); }

  Handle<GameObject> videobtn_Green, VideoBtnUsed;

  void OnEnable() override { OpenCommon(); }
  void OnDisable() override { Closing(); }
  void OnDestroy() override { Closing(); }
  void RemapReferences(const CloneMap& map) override;
  // Sets the video button's "retryText" to the extra seconds on offer.
  void SetRetryText();

 protected:
  void OpenOwn() override;
  void CloseOwn() override;
  const char* WindowName() const override { return "LevelFailedPopupAB"; }

 private:
  static inline Handle<LevelFailedPopupAB> instance_;
};

class LevelFailedPopup : public ComponentT<LevelFailedPopup, LevelFailedPopupBase> {
 public:
  static LevelFailedPopup* Instance() { return instance_.Get(); }

  Handle<GameObject> multiPlayerBtn, tryAgainVideoImg, tryAgainVideoCoin, retryPanel, retrySeconds;
  int videoCoinValue = 250;

  void OnEnable() override { OpenCommon(); }
  void OnDisable() override { Closing(); }
  void OnDestroy() override { Closing(); }
  void RemapReferences(const CloneMap& map) override;
  // The coin retry: `videoCoinValue` coins buy the retry with extra time; too few open the coin shop.
  void OnCoinTryAgainButtonPressed() override;
  void SetSecondsTexts();

 protected:
  void OpenOwn() override;
  void CloseOwn() override;
  const char* WindowName() const override { return "LevelFailedPopup"; }

 private:
  static inline Handle<LevelFailedPopup> instance_;
};

// Registers "LevelFailedPopupAB" and "LevelFailedPopup".
void RegisterLevelFailedWindows();

}  // namespace pel
