// The level-complete popup "LevelCompletedPopupAB": opened over the level window when a single-player level
// is solved. It shows the stars one by one, the level's coins flying into the coin counter while it counts
// up, the gift bar growing (and claiming a gift when full), a video offer that pays 2x or 3x the level's
// coins on top, at chosen Classic levels a banner promoting another mode, and routes the player on: the
// next level in the same level window, home (the level map or the main menu), the daily challenge, Master,
// or a match. Closing it by any route pushes the profile row, lets the banner advert back and gives the
// interstitial its chance. The window is built fresh on every opening (every field starts at its default).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/rewarded_video.h"
#include "shell/orientation/orientation_detector.h"

namespace pel {

struct AudioClip;
class GameObject;
class Text;

class LevelCompletedPopupAB : public ComponentT<LevelCompletedPopupAB> {
 public:
  // The open level-complete popup, none when closed.
  static LevelCompletedPopupAB* Instance() { return instance_.Get(); }

  // ---- State (fresh on every opening) ----
  int levelCompleteCoins = 5;
  int StarCount = 1;
  int CommLevelNo = 1;
  int levelcomplete_video_x_value = 2;
  float PreBarFillValue = 0, UpdatedFillValue = 0;
  int d_coinRemain = 0;
  bool NotShowBannerAds = false;
  bool AdsShowFromNext = false;
  int oldRank = 0;

  // ---- Template references ----
  Handle<GameObject> MainContent, feedbackObjectPotrait, feedbackObjectLandscape, BannerForMode;
  Handle<GameObject> coinText_Normal, coinText_Rewards, unlocklevel_text, LevelText, coinPurchaseText;
  Handle<GameObject> NormalModeTopContianer, GiftbarParent, GiftBarAnim_Object, GiftBarFill;
  std::vector<Handle<GameObject>> GiftClaimBoxes;
  Handle<GameObject> btnCoinPurchase, EarnedCoins, EarnedCoinWithRewards, img_Rewards_BG;
  Handle<GameObject> NothanksBtn, videoBtn_Green, NextBtn, NextBlueBtn, HardLevelTag, currVideoBtn;
  Handle<GameObject> MiddleContianer, RewardsPanel, StarContainer, LeaderBoardContainer, RankTxt, scoreTxt;
  Handle<GameObject> VideoBtnPos, VideoBtnLabel;
  // The star sound of each star shown and the sound of the coins flying to the counter.
  std::shared_ptr<const AudioClip> Star_1, CoinCollectSound;

  void Awake() override;
  void OnEnable() override;  // the opening steps
  void Start() override;     // the entry routine, one frame after opening
  void LateUpdate() override;  // keeps the level window below visible
  void OnDisable() override;  // the closing steps (once)
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  // ---- Routes and buttons ----
  // Next: the daily route in the daily challenge, "morelevelscommingsoon" when the mode has no further
  // level, else the next level of the mode in the same level window. With `isFromVideoWatch` (a reward
  // window moving straight on) no tap sound is played.
  void OnNextLevelButtonPressed(bool isFromVideoWatch);
  void OnNextButtonTapped() { OnNextLevelButtonPressed(false); }
  void OnNextLevelButton();
  void OnContinueButtonPressed();
  void OnContinueButton();
  void OnBackButtonPressed();
  void OnAddCoinButtonPressed();
  void OnSpotShopButtonPressed();
  void OnMultiplayerButtonPressed();
  Routine OnMultiplayerButton();
  void OnClassicButtonPressed();
  void OnClassicButton();
  void OnExpertButtonPressed();
  void OnExpertButton();
  void OnGet2XRewardsButtonPressed();
  void onDoubleRewardBtn();
  void OnFeedbackButtonPressed(const std::string& mode);
  void OnFeedbackEasy() { OnFeedbackButtonPressed("Easy"); }
  void OnFeedbackMedium() { OnFeedbackButtonPressed("Medium"); }
  void OnFeedbackHard() { OnFeedbackButtonPressed("Hard"); }
  void OnGiftClaimButtonPressed();
  void OnClaimBox();
  void OnClearBarFillValue();
  void onCheckOtherPopup() {}

  // The video outcomes (subscribed while open); only this popup's own request pays, once.
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  void OnLocalChanged(const std::string& languageCode);
  void HandleOnOrientationChanged(ScreenOrientation orientation);

  // ---- Pieces, public for the tests ----
  Routine StarAnimation();
  Routine GiftBarFillAnim();
  Routine RewardsCollection();
  Routine IncrementCoinEffect(Handle<GameObject> coinText, int coinValue);
  Routine CoinCollectingAnimation(Handle<GameObject> origin, Handle<GameObject> target);
  void checkOtherModeBanner();
  // The tournament panel's hook: shows or hides the panel (hidden until the tournament panel is built).
  void TournamentButtonOnOff(bool visible);
  // True once the coin collection announced the balance (or there was none to run).
  bool coinsAnnounced() const { return coinsAnnounced_; }
  bool closed() const { return closed_; }
  int coinsPaidByVideo() const { return videoPaid_; }

 private:
  Routine EntryRoutine();
  Routine NextLevelRoutine();
  Routine WaitForWinner();
  bool IsNextLevelAvailable() const;
  void CheckForModeAndStart();
  void OpeningBarState();
  // Step of the reveal sequence; true when the bar grew (it then shows the growth).
  bool BarStep();
  void Closing();
  void KeepBoardVisible();
  void ShowFeedbackPanel(ScreenOrientation o);
  ScreenOrientation CurrentOrientation() const;
  void ShowStarSprites();

  static inline Handle<LevelCompletedPopupAB> instance_;
  bool opened_ = false;
  bool closed_ = false;
  bool entryStarted_ = false;
  bool bannerShown_ = false;
  bool coinsAnnounced_ = false;
  bool videoRequested_ = false;
  int videoPaid_ = 0;
  std::uint64_t completedSub_ = 0, failedSub_ = 0, orientationSub_ = 0, localeSub_ = 0, stackSub_ = 0;
};

// "morelevelscommingsoon": the notice that the mode has no further level yet; its OK closes it and then,
// by the back route, the level-complete popup below.
class MoreLevelsComingSoon : public ComponentT<MoreLevelsComingSoon> {
 public:
  void OnOkButtonPressed();
};

// Registers "LevelCompletedPopupAB" and "morelevelscommingsoon".
void RegisterLevelCompletedWindows();

}  // namespace pel
