// The clock face (timer_watch.h).
#include "gameplay/display/timer_watch.h"

#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween/tween.h"

namespace pel {

// Keeps a clock face at rest: each enable resets the ring, hand, text and video offer, while the
// first live face holds the shared instance until it is destroyed.
void TimerWatch::Awake() {
  if (!instance_.Get()) instance_ = this;
}

void TimerWatch::OnEnable() {
  ResetClock();
  DisbaleAlertVideo();
  if (Text* t = timer_text.Get() ? timer_text->GetComponent<Text>() : nullptr) t->SetText("00:00");
}

void TimerWatch::OnDestroy() {
  if (instance_.Get() == this) instance_ = nullptr;
}

void TimerWatch::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&maskImage, &Arrow, &BG, &timer_text, &alertShowVideo}) map.Remap(*h);
}

void TimerWatch::ResetClock() {
  if (GameObject* ring = maskImage.Get()) {
    // Tweens may target either the object or its image, so both are stopped before the fill is
    // set; a running one would overwrite it.
    KillTweens(ring);
    if (Image* img = ring->GetComponent<Image>()) {
      KillTweens(img);
      img->fillAmount = 1;
    }
  }
  if (GameObject* hand = Arrow.Get()) {
    KillTweens(hand);
    hand->SetLocalRotationZ(90);
  }
}

void TimerWatch::DisbaleAlertVideo() {
  if (GameObject* a = alertShowVideo.Get()) a->SetActive(false);
}

}  // namespace pel
