// Stand-ins for the two advertising hand-overs of a remote-configuration update, until the advertising
// subsystem is built: the attempts between attempt-based interstitials (kept in static state and under
// the settings key "ads_frequency_attempt") and the interstitial manager's frequency after the first review.
#pragma once
#include <vector>

#include "state/core/singleton.h"

namespace pel {

class AdsAttemptCounter {
 public:
  // Stores the value in static state and, with an engine's settings store, under "ads_frequency_attempt".
  static void SetAttemptCountToShowAd(int value);
  static int AttemptCountToShowAd() { return attemptCountToShowAd_; }
  // One more level-end attempt (the count the attempt-based interstitials use).
  static void IncreaseAttemptCount() { ++attemptCount; }
  static inline int attemptCount = 0;

 private:
  static inline int attemptCountToShowAd_ = 2;
};

// The place of an interstitial.
enum class Ads_Location { ClassicLevelComplete = 0, FunModeLevelComplete = 1, MultiplayerLevelComplete = 2, DailyChallangeLevelComplete = 3 };

class InterstitialAdsManager : public Singleton<InterstitialAdsManager> {
 public:
  // A level end's chance of an interstitial. This build has no interstitial network, so none is ever
  // loaded and nothing shows; each request is recorded (what a network would be asked).
  struct Request {
    Ads_Location location;
    int levelNo;
    bool sessionIncreaseOnly;
  };
  static void ShowAd(Ads_Location location, int levelNo, bool sessionIncreaseOnly) {
    requests.push_back({location, levelNo, sessionIncreaseOnly});
  }
  static inline std::vector<Request> requests;

  // True while an interstitial is on screen.
  bool ShowingInterestitialAds = false;
  // Takes the frequency after the first review and restarts the occurrence counters.
  void setAdFrequency(int frequency) {
    adFrequency = frequency;
    occurrences = 0;
  }
  int adFrequency = 2;
  int occurrences = 0;
};

}  // namespace pel
