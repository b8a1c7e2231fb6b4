// The window "DailyChallenge": the day's three puzzles (1 Easy, 2 Medium, 3 Hard) with the coins each
// pays, a tick and a picture of each one completed in the current 24-hour window, and the countdown to
// the window's end; a play button starts its puzzle in the level window (a new one from the menu, or the
// open one after a daily level). The Medium puzzle opens locked: a rewarded video plays it once, or coins
// unlock it for the rest of the window. The window pays or starts a puzzle only for a video it asked for,
// once per request. Not responsible for the day change (the profile's window check) or the puzzles'
// completion marks (the level-complete popup).
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/render/texture_store.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/color.h"
#include "platform/ui/graphic.h"

namespace pel {

class SettingsStore;

class DailyChallenge final : public ComponentT<DailyChallenge> {
 public:
  static constexpr int TotalLevels = 3;
  static constexpr float kTapLock = 0.7f;
  static constexpr float kVideoLock = 2.0f;
  static constexpr double kStartDelay = 0.3;  // StartGame's own wait, after the common short delay

  // ---- Template elements
  Handle<Text> FirstRewardText, SecondRewardText, ThiredRewardText, txt_24HoutTimer;
  std::array<Handle<GameObject>, 3> img_frame;   // img_frame1..3, each with a child "LevelGrid"
  std::array<Handle<GameObject>, 3> levelButton;  // the difficulty buttons
  std::array<Handle<GameObject>, 3> playMark;     // Play_btn, Play2_btn, Play3_btn
  std::array<Handle<GameObject>, 3> tickMark;     // tick_btn, tick2_btn, tick3_btn
  Handle<GameObject> lock2_btn, video2_btn, coin2_btn;
  // Picture tints: one per difficulty, then the colour of a puzzle no longer marked completed.
  std::vector<Color> GroupColor;

  // ---- Working state
  int coinvalue = 10;   // the Medium unlock price last read from the coin button
  int currntLevel = 1;  // the picture chain's difficulty
  bool chainRunning = false;
  // Counts for tests and the run's log: pictures read from the cache and pictures drawn.
  int picturesFromCache = 0, picturesDrawn = 0;
  bool videoRequested() const { return videoRequested_; }

  void Start() override;  // StartTimer: the countdown and the picture chain, once per creation
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  // ---- Handlers bound in the template
  void onPlayBtnPressed(int LevelNo);
  void onCloseBtnPressed();
  void OnWatchVideoBtnPressed();
  void CoinButtonPressed(GameObject* coinValue);  // the text element that shows the price
  // The template's bindings of the handlers above (a button calls a method without arguments).
  void onPlayEasyPressed() { onPlayBtnPressed(1); }
  void onPlayMediumPressed() { onPlayBtnPressed(2); }
  void onPlayHardPressed() { onPlayBtnPressed(3); }
  void onCoinButtonTapped() { CoinButtonPressed(coin2_btn.Get() ? coin2_btn->Find("Text") : nullptr); }

  // ---- Steps
  void StartTimer();
  void DP24HoursTimer();
  void videoBtnFade();
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  // Whether the Medium puzzle is locked (not completed and not paid for in this window).
  bool MediumLocked() const;

 private:
  SettingsStore* Store() const;
  void ShowMarks();
  void OnVideoButton();
  void OnCoinButton();
  void OnVideoAdCompleted();
  Routine StartGame(double delay);
  void StartGameNow();
  // The picture chain: difficulty d, then the next, up to TotalLevels.
  Routine LoadHexaPuzzle(int levelNo);
  bool ShowPicture(int d, PixelImage picture, bool stillMarked);
  const std::vector<SpritePtr>& CellSprites();
  void ReleaseTextures();
  void SwitchRigOff();

  bool videoRequested_ = false;
  bool rigInUse_ = false;
  SubscriptionId completedSub_ = 0, failedSub_ = 0;
  std::vector<SpritePtr> cellSprites_;
  std::vector<TextureId> textures_;
};

// Registers "DailyChallenge", "DailyChallengeEnable" and "DailyChallengeDisable" (replacing any
// stand-in of those names).
void RegisterDailyWindowTemplates();

}  // namespace pel
