// The gift-timer ring on the real level window: the box picture by the stored gift-bar fill, the ring at
// rest (full, no hand, no ring background), a started clock emptying the ring and turning the hand through
// its tweens "360" and "363", pause and resume, a reset mid-run, and the once-per-level video alert.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/display/game_play_ui.h"
#include "gameplay/display/timer_gift_box.h"
#include "level_window_world.h"
#include "platform/anim/animator.h"
#include "platform/services/rewarded_video.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/tween/tween.h"

namespace pel {
namespace {

struct RingWorld {
  explicit RingWorld(float barFill = 0) {
    GoogleAdMobController::ResetForTests();
    w.store->SetFloat("BarFill_value", barFill);
    w.PersistentBoard(1, {"02:aa 13:bb"});
    g = w.Open(1);
    EXPECT_TRUE(w.WaitReady(g));
    ring = TimerGiftBox::instance();
  }
  ~RingWorld() { GoogleAdMobController::ResetForTests(); }
  float Fill() const { return ring->maskRingFilled->GetComponent<Image>()->fillAmount; }
  float Hand() const { return ring->Arrow->localRotationZ(); }

  test::LevelWindowWorld w;
  Gameplay* g = nullptr;
  TimerGiftBox* ring = nullptr;
};

TEST(TimerGiftBox, TheBoxPictureFollowsTheGiftBarAndAFullBarStartsAgain) {
  struct Case {
    float fill;
    int picture;
  };
  const Case cases[] = {{0.0f, 0}, {0.33f, 0}, {0.34f, 1}, {0.5f, 1}, {0.67f, 2}, {0.99f, 2}, {1.0f, 0}, {1.4f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    RingWorld r(c.fill);
    ASSERT_NE(r.ring, nullptr);
    EXPECT_EQ(TimerGiftBox::PictureForFill(c.fill), c.picture);
    EXPECT_EQ(r.ring->currentPicture(), c.picture);
    const GamePlayUI* ui = GamePlayUI::Instance();
    ASSERT_TRUE(ui && ui->art());
    const DisplayPicture expected = r.ring->giftBoxSprites[static_cast<std::size_t>(c.picture)];
    EXPECT_EQ(r.ring->currentGiftBoxImage->GetComponent<Image>()->sprite, ui->art()->Get(expected));
    // At rest: a full ring, no hand, no ring background.
    EXPECT_FLOAT_EQ(r.Fill(), 1.0f);
    EXPECT_FALSE(r.ring->Arrow->activeSelf());
    EXPECT_FALSE(r.ring->gameObject()->Find("imgGiftBox_BG")->activeSelf());
    EXPECT_FALSE(r.ring->gameObject()->Find("imgGiftBox_FillRing")->activeSelf());
  }
}

TEST(TimerGiftBox, ARunEmptiesTheRingAndTurnsTheHandUntilPausedOrReset) {
  RingWorld r;
  ASSERT_NE(r.ring, nullptr);
  r.ring->time = 20;
  r.ring->ResetAndStart();
  EXPECT_TRUE(r.ring->Arrow->activeSelf());
  EXPECT_TRUE(r.ring->gameObject()->Find("imgGiftBox_FillRing")->activeSelf());
  r.w.Advance(10.0);
  EXPECT_NEAR(r.Fill(), 0.5f, 0.02f);
  // From 90 degrees a quarter of a clockwise turn per quarter of the run: half-way it points at -90 (270).
  const float half = r.Hand();
  EXPECT_TRUE(std::abs(half - 270.0f) < 4.0f || std::abs(half + 90.0f) < 4.0f) << half;

  r.ring->pauseTimer();
  r.w.Advance(3.0);
  EXPECT_NEAR(r.Fill(), 0.5f, 0.02f) << "paused";
  r.ring->StartTimer();
  r.w.Advance(5.0);
  EXPECT_NEAR(r.Fill(), 0.25f, 0.02f) << "resumed";

  // Only the ring's own tweens are touched by id: a reset stops both and refills at once.
  r.ring->ResetClock();
  EXPECT_FLOAT_EQ(r.Fill(), 1.0f);
  EXPECT_EQ(KillTweens(std::string(TimerGiftBox::kRingTweenId)), 0);
  EXPECT_EQ(KillTweens(std::string(TimerGiftBox::kHandTweenId)), 0);
  r.w.Advance(2.0);
  EXPECT_FLOAT_EQ(r.Fill(), 1.0f);
  r.ring->ResetAndStart();
  r.w.Advance(5.0);
  EXPECT_NEAR(r.Fill(), 0.75f, 0.02f) << "a later run starts from a full ring";
  // Clearing the level's data resets the ring through the display.
  r.g->ResetCurrentLevelData();
  EXPECT_FLOAT_EQ(r.Fill(), 1.0f);
}

TEST(TimerGiftBox, TheVideoAlertIsOfferedOncePerLevelAndOnlyWithAVideoReady) {
  struct Case {
    const char* what;
    bool videoReady;
    bool firstShows;
  };
  for (const Case& c : {Case{"video ready", true, true}, Case{"no video", false, false}}) {
    SCOPED_TRACE(c.what);
    RingWorld r;
    ASSERT_NE(r.ring, nullptr);
    GoogleAdMobController::Simulated().SetOutcome(c.videoReady ? SimulatedVideoOutcome::Complete : SimulatedVideoOutcome::None);
    Animator* box = r.ring->currentGiftBoxImage->parent()->GetComponent<Animator>();
    ASSERT_NE(box, nullptr);
    r.ring->OnShowAlertVideoStatus(true);
    EXPECT_EQ(r.ring->alertShowVideo->activeSelf(), c.firstShows);
    EXPECT_EQ(r.g->extraTimerCall, 1) << "the level's one chance is used either way";
    EXPECT_TRUE(box->GetBool("isAlert"));
    // A second 10-second mark: no video alert, but the box still alerts.
    r.ring->OnShowAlertVideoStatus(true);
    EXPECT_FALSE(r.ring->alertShowVideo->activeSelf());
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(r.g->extraTimerCall, 1);
    // The countdown's end turns the box animation off.
    r.ring->OnShowAlertVideoStatus(false);
    EXPECT_FALSE(box->enabled());
    // A new level's data offers the alert again.
    r.g->ResetCurrentLevelData();
    EXPECT_EQ(r.g->extraTimerCall, 0);
  }
}

}  // namespace
}  // namespace pel
