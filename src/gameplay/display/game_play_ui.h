// The in-level display's controller on the "Gameplay" window: the coin balance, the video button (free
// coins for a video, or a combo power: the first one free, later ones for a video), the highlight loop
// that draws the eye to the power buttons, the theme button, and the countdown objects' reset hooks.
// Shown with the level window: it listens to the video outcomes, the session and the coin balance
// while shown, and stops its loop when hidden.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/prng.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/rewarded_video.h"

namespace pel {

class Gameplay;
class GameObject;
class DisplayArt;
struct SessionInfo;

class GamePlayUI : public ComponentT<GamePlayUI> {
 public:
  static constexpr double kHighlightStart = 7.0;
  static GamePlayUI* Instance() { return instance_.Get(); }

  // Shown: the combo-power offer (children "watch_video_gameplay/vid", "watch_video_gameplay/txt_CoinValue").
  // Hidden: the button offers coins for a video.
  Handle<GameObject> rewardedPowerVideoTheme;
  Handle<GameObject> videocoin_value;  // "+" and the coin offer
  Handle<GameObject> totalCoinsText;   // the balance on the coin button
  Handle<GameObject> timerWatch;       // the clock face
  Handle<GameObject> timerGiftBox;     // the gift-timer ring
  // Highlights of the hint (0) and preview (1) buttons, each with an animator.
  std::vector<Handle<GameObject>> powersAnimtors;
  std::vector<std::int32_t> rndNo{0, 1};
  Prng random{0x5EED0F11u};  // picks the next highlight; tests may seed it

  void Awake() override;      // draws the display's pictures into the window's images
  void OnEnable() override;   // subscribes, shows the coin offer and balance, starts the highlight loop
  void OnDisable() override;  // unsubscribes, stops the loop
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  // Whether the video button offers the combo power (level start and level reset).
  void ResetWatchVideoPowers();
  // The video button: gated (input, level input, level not completed); acts after the short delay.
  void OnWatchVideoButtonPressed();
  void OnWatchVideoButton();
  void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
  void AdMobAds_OnAdVideoFailed(AdPlacement placement);
  // Opens "ThanksForWatchingPopup" for the coins a completed video paid.
  void OnVideoAdCompleted();
  // A new session that is not a fresh launch makes the combo offer available again.
  void OnSessionChanged(const SessionInfo& info);
  void PowerHighlight();
  // The theme button: opens "CustomizeGameplay" when the game has that window; otherwise nothing.
  void OnSpotShopButtonPressed();
  void OnSpotShopButton();
  // Countdown hooks: the clock face and the level's rescue and extra-time marks back at rest.
  void ResetTimer();
  void DisableTimerAlert();
  void OnResumeTimer();
  // An Expert level's first lesson closed: the level starts its clock afresh (no rescue or extra time
  // taken, no extra time asked for, not paused). The argument is not used.
  void SetTimerOfCurrentLevel(int levelTime);
  // After a rescue bought more time for an Expert level paused by its countdown's end: the clock's alert
  // off and the pause lifted (board input back on).
  void OnAddMoreTimeToTimer();

  int coinsPaid() const { return lastPaid_; }
  // The display's pictures (null without a UI system), for the level's popups too.
  const DisplayArt* art() const { return art_.get(); }

 private:
  Gameplay* Level() const;
  void GrantComboPower();
  void ShowVideo(AdPlacement placement);
  void ShowBalance();
  Routine PowerHighlightAnim();

  static inline Handle<GamePlayUI> instance_;
  std::shared_ptr<DisplayArt> art_;
  RoutineHandle highlight_;
  SubscriptionId completedSub_ = 0, failedSub_ = 0, sessionSub_ = 0, coinsSub_ = 0;
  int lastPaid_ = 0;
};

}  // namespace pel
