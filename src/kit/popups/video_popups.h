// The windows around rewarded videos: "WatchMoreVideosPopup" (given a placement right after opening; plays
// the video for it once one is ready, otherwise says none is available and offers to try again),
// "ThanksForWatchingPopup" (shows the coins a video paid, counting the balance up to the profile's total:
// the coins are added before it opens), and the full-screen card the desktop build shows a simulated
// video on, with its countdown. Not the advertising network (platform/services/rewarded_video.h).
#pragma once
#include <functional>
#include <optional>

#include "platform/engine/component.h"
#include "platform/services/rewarded_video.h"

namespace pel {

class WatchMoreVideosPopup : public ComponentT<WatchMoreVideosPopup> {
 public:
  // Remembers the placement and the flag. When a video is said to be available and one is ready, the
  // popup closes itself and shows it for that placement; otherwise it shows its no-video content.
  void setPlacement(AdPlacement placement, bool isAvailable);
  std::optional<AdPlacement> placement() const { return placement_; }
  bool isAvailable() const { return isAvailable_; }

  // Try again: a ready video closes the popup and plays for the remembered placement; none keeps the
  // no-video content.
  void OnWatchButtonPressed();
  void OnCloseButtonPressed();

 private:
  // Closes this popup and shows the video; false (nothing done) when none is ready.
  bool PlayWhenReady();
  std::optional<AdPlacement> placement_;
  bool isAvailable_ = false;
};

class ThanksForWatchingPopup : public ComponentT<ThanksForWatchingPopup> {
 public:
  static constexpr float kCountSeconds = 1.0f;
  int coinValue = 0;  // set right after opening

  void Start() override;   // " + value", the credited message, the balance counted from total - value
  void Update() override;  // the counting balance
  // Closes the popup; over the level-complete popup (no coin shop open) the player then moves straight
  // on to the next level.
  void OnOkButtonPressed();
  int shownBalance() const { return shown_; }
  virtual ~ThanksForWatchingPopup() = default;

 protected:
  // What follows the close, in the same step.
  virtual void AfterClosed();

 private:
  int from_ = 0, to_ = 0, shown_ = 0;
  float elapsed_ = 0;
};

// "ThanksForWatchingPopupNew": the same thanks, opened over a gift popup; closed over the level-complete
// popup it also closes the gift popup below before moving on; in a match it only closes.
class ThanksForWatchingPopupNew : public ComponentT<ThanksForWatchingPopupNew, ThanksForWatchingPopup> {
 protected:
  void AfterClosed() override;
};

// The simulated video on screen: a card over every window that takes every pointer, shows a countdown
// of kSeconds (real time) and then closes the video. A card removed before its end closes the video as
// not watched.
class RewardedVideoCard : public ComponentT<RewardedVideoCard> {
 public:
  static constexpr float kSeconds = 3.0f;
  std::function<void(bool interrupted)> finish;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  float remaining() const { return kSeconds - elapsed_; }

 private:
  void ShowCountdown();
  float elapsed_ = 0;
  int shownSeconds_ = -1;
};

// What became of a request for a rewarded video.
enum class VideoAsk { Offline, NoneReady, Shown };

// A window's request for a rewarded video for `placement`, the one way every video button asks: with
// no network "ConnectionLostPopup" opens; otherwise `requested` runs (the window remembers its request,
// so the try-again of the video popup pays it too) and, with a video ready, `beforeShow` runs and the
// video is shown; with none ready "WatchMoreVideosPopup" opens for the placement. Windows open only
// while there is a window stack.
VideoAsk RequestRewardedVideo(AdPlacement placement, const std::function<void()>& requested = {},
                              const std::function<void()>& beforeShow = {});

// Makes `service` show its videos on RewardedVideoCard, built on the window canvas.
void UseRewardedVideoCard(SimulatedRewardedVideoService& service);

void RegisterVideoPopupTemplates();

}  // namespace pel
