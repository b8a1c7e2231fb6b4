// The gift-timer ring of the in-level display: a gift box whose picture shows how far the gift bar has
// filled ("BarFill_value": below 0.34 the first stage, below 0.67 the second, below 1 the third, and a full
// bar the first again, as a new bar starts), a ring and a clock hand around it. No level in this game runs
// the ring's clock, so it shows a full ring and no hand; when a run is started the ring empties and the hand
// turns once clockwise over `time` seconds (tweens "360" and "363"), and it can be paused, resumed and reset.
// The box's video alert offers extra time at most once per level.
#pragma once
#include <memory>
#include <vector>

#include "kit/art/display_art.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {

class AudioClip;
class AudioSource;
class GameObject;

class TimerGiftBox : public ComponentT<TimerGiftBox> {
 public:
  static constexpr char kRingTweenId[] = "360";
  static constexpr char kHandTweenId[] = "363";

  // The first ring created while no live ring holds the place.
  static TimerGiftBox* instance() { return instance_.Get(); }

  Handle<GameObject> maskRingFilled, Arrow, alertShowVideo, currentGiftBoxImage;
  float time = 60;
  // The box pictures by gift-bar stage.
  std::vector<DisplayPicture> giftBoxSprites{DisplayPicture::GiftBox1, DisplayPicture::GiftBox2, DisplayPicture::GiftBox3};
  std::shared_ptr<const AudioClip> tikSound;

  void Awake() override;
  void OnEnable() override;   // hand hidden, ring full, the box picture by the bar, ring background hidden
  void OnDisable() override;  // the clock reset
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  // The picture index for a gift-bar fill.
  static int PictureForFill(float fill);
  int currentPicture() const { return currentPicture_; }
  // Shows the picture of the stored gift-bar fill.
  void ShowGiftBoxPicture();

  void ResetClock();
  void ResetAndStart();
  void ClockUpdate();
  void pauseTimer();
  void StartTimer();
  void PlayIntroAnim();
  void PlayTikSound();
  void PauseTikSound();
  void StopTikSound();
  void DisbaleAlertVideo();
  // The countdown's 10-second mark (true) or its end (false).
  void OnShowAlertVideoStatus(bool show);

 private:
  GameObject* Box() const;
  void ShowRingBackground(bool on);

  static inline Handle<TimerGiftBox> instance_;
  int currentPicture_ = 0;
  std::shared_ptr<AudioSource> tikSource_;
};

}  // namespace pel
