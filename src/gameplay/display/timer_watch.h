// The clock face of the in-level display. No level in this game ends by time: the face is never
// started, it shows "00:00", a full ring and its hand at 90 degrees, and its extra-time video offer
// stays hidden (nothing pays a video for it).
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {

class GameObject;

class TimerWatch : public ComponentT<TimerWatch> {
 public:
  static TimerWatch* instance() { return instance_.Get(); }  // the first face created, while it lives
  Handle<GameObject> maskImage, Arrow, BG, timer_text, alertShowVideo;

  void Awake() override;
  void OnEnable() override;  // shows the face at rest
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  // Stops the ring's and hand's tweens, fills the ring and sets the hand at 90 degrees.
  void ResetClock();
  // Hides the extra-time video offer.
  void DisbaleAlertVideo();

 private:
  static inline Handle<TimerWatch> instance_;
};

}  // namespace pel
