// The gift-timer ring (timer_gift_box.h).
#include "gameplay/display/timer_gift_box.h"

#include "gameplay/display/game_play_ui.h"
#include "gameplay/window/gameplay.h"
#include "platform/base/log.h"
#include "platform/engine/audio_model.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/services/rewarded_video.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "platform/anim/animator.h"
#include "shell/audio/audio_manager.h"
#include "state/core/constants.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Draws the gift box for the stored bar fill and can run a countdown shown by a ring and a hand.
// ResetAndStart clears the clock and ClockUpdate creates two tweens, which pausing, resuming and
// resetting later find by their fixed ids rather than by stored references. Those ids belong to
// the class, so rings running at the same time would share them. Ticking uses an audio source made
// in Awake, and the video alert shares its once-per-level count with Gameplay.
constexpr char kTag[] = "TimerGiftBox";

}  // namespace

void TimerGiftBox::Awake() {
  // A later ring does not take the place while the first one lives.
  if (!instance_.Get()) instance_ = this;
  // Each live ring ticks on a source of its own (a copy never shares its original's).
  tikSource_ = std::make_shared<AudioSource>();
}

void TimerGiftBox::OnEnable() {
  if (GameObject* hand = Arrow.Get()) hand->SetActive(false);
  if (GameObject* ring = maskRingFilled.Get())
    if (Image* img = ring->GetComponent<Image>()) img->fillAmount = 1;
  ShowGiftBoxPicture();
  ShowRingBackground(false);
}

// Ends the tweens with the ring, so a run does not carry on while hidden and the next enable
// starts from a full ring.
void TimerGiftBox::OnDisable() { ResetClock(); }

void TimerGiftBox::OnDestroy() {
  // Only the holder gives up the place; destroying another ring leaves it alone.
  if (instance_.Get() == this) instance_ = Handle<TimerGiftBox>();
}

void TimerGiftBox::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&maskRingFilled, &Arrow, &alertShowVideo, &currentGiftBoxImage}) map.Remap(*h);
}

int TimerGiftBox::PictureForFill(float fill) {
  // A full bar starts again from the first picture (the gift was claimed or is about to be).
  if (!(fill < 1.0f)) return 0;
  if (fill < 0.34f) return 0;
  if (fill < 0.67f) return 1;
  return 2;
}

void TimerGiftBox::ShowGiftBoxPicture() {
  SettingsStore* store = engine() ? engine()->settingsStore() : nullptr;
  // With no engine, store or saved value the fill is 0, which selects the first picture.
  const float fill = store ? store->GetFloat("BarFill_value", 0) : 0.0f;
  currentPicture_ = PictureForFill(fill);
  GameObject* box = currentGiftBoxImage.Get();
  // The list can be changed from outside, so a stage beyond its end keeps the picture already
  // shown.
  if (!box || currentPicture_ >= static_cast<int>(giftBoxSprites.size())) return;
  const DisplayPicture picture = giftBoxSprites[static_cast<std::size_t>(currentPicture_)];
  // The tag records the choice even when no art is loaded and the sprite cannot be set yet.
  if (auto* tag = box->GetComponent<DisplayPictureTag>()) tag->picture = picture;
  if (Image* img = box->GetComponent<Image>())
    if (GamePlayUI* ui = GamePlayUI::Instance(); ui && ui->art()) img->sprite = ui->art()->Get(picture);
}

void TimerGiftBox::ShowRingBackground(bool on) {
  for (const char* name : {"imgGiftBox_BG", "imgGiftBox_FillRing"})
    if (GameObject* o = gameObject()->Find(name)) o->SetActive(on);
}

// The animator and the active state belong to the picture's parent, so callers work on that
// object. An empty handle gives null.
GameObject* TimerGiftBox::Box() const {
  GameObject* image = currentGiftBoxImage.Get();
  return image ? image->parent() : nullptr;
}

// ---------------------------------------------------------------- the clock

void TimerGiftBox::ResetClock() {
  // Killed before the ring is filled, since a live tween would overwrite the value on its next
  // step. The hand's angle is left for ClockUpdate to set.
  KillTweens(std::string(kRingTweenId));
  KillTweens(std::string(kHandTweenId));
  if (GameObject* ring = maskRingFilled.Get())
    if (Image* img = ring->GetComponent<Image>()) img->fillAmount = 1;
}

void TimerGiftBox::ResetAndStart() {
  ResetClock();
  ClockUpdate();
}

// The ring empties from its current fill, so call this after ResetClock; a half-full ring would
// otherwise drain its half over the whole time.
void TimerGiftBox::ClockUpdate() {
  ShowRingBackground(true);
  // A zero or negative time falls back to 60 seconds, so the tweens get a usable duration.
  const double seconds = time > 0 ? time : 60.0;
  if (GameObject* ring = maskRingFilled.Get())
    if (Image* img = ring->GetComponent<Image>()) TweenFill(img, 0.0f, seconds).SetEase(Ease::Linear).SetId(kRingTweenId);
  if (GameObject* hand = Arrow.Get()) {
    hand->SetLocalRotationZ(90);
    hand->SetActive(true);
    // From 90 to -270 is one full turn. Both ends are the same angle, so Beyond360 is needed to
    // make the hand travel at all. Ring and hand share the duration and linear pace: after 15 of
    // 60 seconds the fill is 0.75 and the hand is at 0 degrees.
    TweenLocalRotateZ(hand, -270.0f, seconds, RotateMode::Beyond360).SetEase(Ease::Linear).SetId(kHandTweenId);
  }
}

void TimerGiftBox::pauseTimer() {
  Log(kTag, "In ClockUpdate 3: ");
  PauseTikSound();
  // Paused tweens keep their progress, so StartTimer continues from the same point.
  PauseTweens(kRingTweenId);
  PauseTweens(kHandTweenId);
}

void TimerGiftBox::StartTimer() {
  Log(kTag, "In ClockUpdate 4: ");
  const UserProfile* p = UserProfile::instance.Get();
  if (p && p->GetGameMode() != GameModes::ExpertMode && p->GetGameType() != GameType::MultiplayerMode) {
    PlayTikSound();
    PauseTikSound();
    Log(kTag, "In ClockUpdate 4: ");
  }
  // Only resumes existing tweens; a new run has to come from ClockUpdate.
  PlayTweens(kRingTweenId);
  PlayTweens(kHandTweenId);
}

void TimerGiftBox::PlayIntroAnim() {
  GameObject* box = Box();
  if (!box) return;
  box->SetActive(true);
  if (Animator* a = box->GetComponent<Animator>()) {
    // OnShowAlertVideoStatus may have switched the animator off, so it is enabled before playing.
    a->SetEnabled(true);
    a->Play("video_pop_gift_image");
  }
}

// ---------------------------------------------------------------- ticking


void TimerGiftBox::PlayTikSound() {
  if (!AudioManager::SoundStatus || !tikSound) return;
  if (!tikSource_) return;
  AudioSource& s = *tikSource_;
  s.clip = tikSound;
  s.loop = true;
  s.Play();
}

void TimerGiftBox::PauseTikSound() {
  if (!tikSource_) return;
  AudioSource& s = *tikSource_;
  if (s.isPlaying()) s.Pause();
}

void TimerGiftBox::StopTikSound() {
  if (tikSource_) tikSource_->Stop();
}

// ---------------------------------------------------------------- the video alert

void TimerGiftBox::DisbaleAlertVideo() {
  if (GameObject* a = alertShowVideo.Get()) a->SetActive(false);
}

void TimerGiftBox::OnShowAlertVideoStatus(bool show) {
  Gameplay* level = Gameplay::Instance();
  // The first mark of a level shows the offer if an ad is ready. A later mark, or one without a
  // level, takes the other branch and hides it, yet still goes on to the box animation below;
  // false hides it and stops.
  if (show && level && level->extraTimerCall <= 0) {
    if (GoogleAdMobController::isRewardedAdAvailable())
      if (GameObject* a = alertShowVideo.Get()) a->SetActive(true);
    // Counted whether or not an ad was ready, so the first mark uses up the level's one offer.
    level->extraTimerCall += 1;
  } else {
    if (GameObject* box = Box())
      if (Animator* a = box->GetComponent<Animator>()) a->SetEnabled(false);
    DisbaleAlertVideo();
    if (!show) return;
  }
  GameObject* box = Box();
  if (box && box->activeInHierarchy())
    if (Animator* a = box->GetComponent<Animator>()) {
      a->SetEnabled(true);
      a->SetBool("isAlert", true);
    }
}

}  // namespace pel
