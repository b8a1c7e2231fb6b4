// Stand-ins for the two advertising hand-overs of a remote-configuration update, until the advertising
// subsystem is built: the attempts between attempt-based interstitials (kept in static state and under
// the settings key "ads_frequency_attempt") and the interstitial manager's frequency after the first review.
#pragma once
#include "state/core/singleton.h"

namespace pel {

class AdsAttemptCounter {
 public:
  // Stores the value in static state and, with an engine's settings store, under "ads_frequency_attempt".
  static void SetAttemptCountToShowAd(int value);
  static int AttemptCountToShowAd() { return attemptCountToShowAd_; }

 private:
  static inline int attemptCountToShowAd_ = 2;
};

class InterstitialAdsManager : public Singleton<InterstitialAdsManager> {
 public:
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
