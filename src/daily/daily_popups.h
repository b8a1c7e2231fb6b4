// The two small windows around the daily challenge: the invitation "DailyChallengeEnable" (next closes
// it and opens "DailyChallenge"; close only closes it) and the wait notice "DailyChallengeDisable",
// shown once the window's three puzzles are done, with a countdown to the window's end; at 0 it closes
// itself one second later. The notice never performs the day change (the menu's and the daily screen's
// checks do).
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace pel {

class DailyChallengeEnable final : public ComponentT<DailyChallengeEnable> {
 public:
  void onNextButtonPressed();
  void onCloseBtnPressed();
  void onNextButton();
  void onCloseBtn();
};

class DailyChallengeDisable final : public ComponentT<DailyChallengeDisable> {
 public:
  static constexpr double kCloseAfter = 1.0;
  Handle<Text> txt_24HoutTimer;
  bool closing = false;  // the countdown reached 0: the notice closes itself after kCloseAfter

  void Start() override;  // StartTimer, once per creation
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override { map.Remap(txt_24HoutTimer); }
  void StartTimer();
  void DP24HoursTimer1();
  void onCloseBtnPressed();
  void onCloseBtn();
};

}  // namespace pel
