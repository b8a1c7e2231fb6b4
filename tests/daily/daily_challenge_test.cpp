// The window "DailyChallenge" in the level world: what it shows when it opens (migration, rewards, play
// marks, ticks, the locked Medium puzzle, the countdown), its pictures, starting a puzzle from the menu
// and into the open level window, and the Medium puzzle's video and coin paths.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "daily_world.h"
#include "kit/art/thumbnail_rules.h"
#include "kit/art/thumbnail_rig.h"
#include "platform/ui/button.h"
#include "kit/popups/video_popups.h"
#include "shell/audio/ui_audio_controller.h"

namespace pel::test {
namespace {

namespace fs = std::filesystem;

std::string TextOf(const Handle<Text>& t) { return t.Get() ? t->text : std::string("<none>"); }
bool Tappable(const Handle<GameObject>& o) {
  const Button* b = o.Get() ? o->GetComponent<Button>() : nullptr;
  return b && b->interactable;
}
fs::path Icon(DailyWorld& d, int n) { return d.r.w.root / "persistent" / "DailyChallengeLevelsIcon" / (std::to_string(n) + ".png"); }

TEST(DailyChallenge, AFreshInstallationShowsThreePlayMarksTheLockedMediumAndAFullDay) {
  DailyWorld d;
  d.store().SetInt("DCHardLevel", 73);  // an installation from before the migration
  DailyChallenge* w = d.Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(d.store().GetInt("DCEasyLevelTest", 0), 1);
  EXPECT_EQ(d.store().GetInt("DCHardLevel", 0), 51);
  EXPECT_EQ(d.store().GetInt("DCHardDisplyLevel", 0), 50);
  EXPECT_EQ(d.store().GetInt("DCEasyLevel", 1), 1);
  // The first tick opened the window; the countdown reads a full day or just below.
  EXPECT_TRUE(d.store().HasKey("Dailypuzzle_Timer"));
  const std::string timer = TextOf(w->txt_24HoutTimer);
  EXPECT_TRUE(timer == "24:00:00" || timer.starts_with("23:59:5")) << timer << " from " << d.store().GetString("Dailypuzzle_Timer", "")
                                                         << " at " << FormatGeneralDate(d.UtcNow());
  EXPECT_EQ(TextOf(w->FirstRewardText), "+10 coins");
  EXPECT_EQ(TextOf(w->SecondRewardText), "+20 coins");
  EXPECT_EQ(TextOf(w->ThiredRewardText), "+30 coins");
  for (int i : {0, 2}) {
    EXPECT_TRUE(DailyWorld::Shown(w->playMark[i])) << i;
    EXPECT_FALSE(DailyWorld::Shown(w->tickMark[i])) << i;
    EXPECT_TRUE(Tappable(w->levelButton[i])) << i;
  }
  // Medium: locked, its unlock elements take the taps.
  EXPECT_FALSE(DailyWorld::Shown(w->playMark[1]));
  EXPECT_FALSE(Tappable(w->levelButton[1]));
  EXPECT_TRUE(DailyWorld::Shown(w->lock2_btn));
  EXPECT_TRUE(HitsObject(d.r.w.harness, DailyWorld::PathOf(w->video2_btn.Get())));
  EXPECT_TRUE(HitsObject(d.r.w.harness, DailyWorld::PathOf(w->coin2_btn.Get())));
  EXPECT_FALSE(fs::exists(Icon(d, 1)));
}

TEST(DailyChallenge, RewardTextsFollowTheRemoteListAndABadEntryShowsWhatIsPaid) {
  DailyWorld d;
  d.r.Remote().dailychallenge_rewardcoin = "15,x";
  DailyChallenge* w = d.Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TextOf(w->FirstRewardText), "+15 coins");
  EXPECT_EQ(TextOf(w->SecondRewardText), "+25 coins");
  EXPECT_EQ(TextOf(w->ThiredRewardText), "+25 coins");
}

TEST(DailyChallenge, CompletedPuzzlesShowTicksAndTheirPicturesDrawnOnceThenReadFromTheCache) {
  DailyWorld d;
  d.WindowBegan(600);
  d.Played(1);
  d.Played(3);
  d.store().SetInt("DCEasyLevel", 3);  // Easy puzzle 2 was completed
  d.store().SetInt("DCHardLevel", 2);
  GameObject* opened = d.r.w.stack->SpawnUIScreen("DailyChallenge", false, true);
  ASSERT_NE(opened, nullptr);
  DailyChallenge* w = opened->GetComponent<DailyChallenge>();
  // A long lock taken as the window opens stays through the drawing: the jobs never open the gate.
  InputController::DisableInputForDelay(60);
  Handle<DailyChallenge> h(w);
  d.r.w.Step();
  ASSERT_TRUE(w->chainRunning);
  ASSERT_TRUE(d.r.w.RunUntil([h] { return h.Get() && !h->chainRunning; }, 10, "the picture chain"));
  EXPECT_FALSE(InputController::canInput());
  InputController::ResetState();
  for (int i : {0, 2}) {
    EXPECT_FALSE(DailyWorld::Shown(w->playMark[i])) << i;
    EXPECT_TRUE(DailyWorld::Shown(w->tickMark[i])) << i;
    EXPECT_FALSE(Tappable(w->levelButton[i])) << i;
  }
  EXPECT_EQ(w->picturesDrawn, 2);
  EXPECT_TRUE(fs::exists(Icon(d, 1)));
  EXPECT_FALSE(fs::exists(Icon(d, 2)));
  EXPECT_TRUE(fs::exists(Icon(d, 3)));
  // The rig is off again and the tints are the difficulties' own.
  EXPECT_FALSE(ThumbnailRig::Get(d.r.w.engine)->isOn());
  const Image* easy = w->img_frame[0]->GetComponent<Image>();
  ASSERT_TRUE(easy->sprite);
  EXPECT_EQ(easy->color, w->GroupColor[0]);
  EXPECT_EQ(w->img_frame[2]->GetComponent<Image>()->color, w->GroupColor[2]);
  EXPECT_FALSE(w->img_frame[1]->GetComponent<Image>()->sprite);
  // Opened again: both read from the cache, nothing drawn.
  d.r.w.stack->OnBackButtonPressed(true);
  d.r.w.Advance(1);
  DailyChallenge* again = d.Open();
  ASSERT_NE(again, nullptr);
  Handle<DailyChallenge> h2(again);
  ASSERT_TRUE(d.r.w.RunUntil([h2] { return h2.Get() && !h2->chainRunning; }, 10, "the picture chain"));
  EXPECT_EQ(again->picturesDrawn, 0);
  EXPECT_EQ(again->picturesFromCache, 2);
}

TEST(DailyChallenge, APuzzleThatCannotBeFoundOrACorruptCacheFileGivesNoCrash) {
  DailyWorld d;
  d.WindowBegan(600);
  d.Played(1);
  d.Played(2);
  d.Played(3);
  d.store().SetInt("DCEasyLevel", 9);  // puzzle 8 does not exist
  d.store().SetInt("DCMediumLevel", 1);  // no puzzle before the first
  d.store().SetInt("DCHardLevel", 2);
  fs::create_directories(Icon(d, 3).parent_path());
  std::ofstream(Icon(d, 3), std::ios::binary) << "not a picture";
  DailyChallenge* w = d.Open();
  ASSERT_NE(w, nullptr);
  Handle<DailyChallenge> h(w);
  ASSERT_TRUE(d.r.w.RunUntil([h] { return h.Get() && !h->chainRunning; }, 10, "the picture chain"));
  EXPECT_EQ(w->picturesDrawn, 1);  // Hard, drawn again after its cache file was thrown away
  EXPECT_FALSE(fs::exists(Icon(d, 1)));
  EXPECT_FALSE(fs::exists(Icon(d, 2)));
  EXPECT_GT(fs::file_size(Icon(d, 3)), 20u);
}

TEST(DailyChallenge, PlayFromTheMenuOpensTheLevelWindowWithThePuzzle) {
  DailyWorld d;
  DailyChallenge* w = d.Open();
  ASSERT_NE(w, nullptr);
  // The shipped tap and close sounds, as the program loads them.
  UIAudioController* audio = UIAudioController::Instance();
  ASSERT_TRUE(audio && audio->thisAudioSource);
  audio->ButtonTapSound = UIAudioController::LoadClip("Sounds/ButtonTap");
  audio->Close_Button = UIAudioController::LoadClip("Sounds/CloseButton");
  ASSERT_TRUE(audio->Close_Button && audio->ButtonTapSound);
  ASSERT_TRUE(d.TapOn(w->levelButton[2]));
  EXPECT_FALSE(InputController::canInput());
  // The close sound, as a play leaves the window.
  ASSERT_FALSE(audio->thisAudioSource->OneShotLog().empty());
  EXPECT_EQ(audio->thisAudioSource->OneShotLog().back(), audio->Close_Button->name);
  d.r.w.Advance(0.3);
  EXPECT_EQ(d.Top(), "DailyChallenge");  // 0.2 s, then the start's own 0.3 s
  d.r.w.Advance(0.3);
  EXPECT_EQ(d.Top(), "Gameplay");
  Gameplay* g = Gameplay::Instance();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(d.r.w.WaitReady(g));
  EXPECT_EQ(g->DailyChallangeLevelName, "3/1");
  EXPECT_EQ(d.r.w.profile->GetGameMode(), GameModes::DailyChallangeMode);
  EXPECT_EQ(UserProfile::CurrentLevel(), 3);
  ASSERT_NE(MainMenu::Instance(), nullptr);
  EXPECT_FALSE(MainMenu::Instance()->gameObject()->activeSelf());
}

TEST(DailyChallenge, FromTheLevelCompletePopupAPlayLoadsIntoTheOpenLevelWindow) {
  DailyWorld d;
  LevelCompletedPopupAB* popup = d.r.Complete(1, GameModes::DailyChallangeMode);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(d.r.Settle());
  Gameplay* first = Gameplay::Instance();
  popup->OnContinueButtonPressed();
  ASSERT_TRUE(d.r.w.RunUntil([&] { return d.Top() == "DailyChallenge"; }, 3));
  d.r.w.Advance(0.8);
  DailyChallenge* w = d.r.w.stack->PeekScreen()->GetComponent<DailyChallenge>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(DailyWorld::Shown(w->tickMark[0]));  // the puzzle just completed
  ASSERT_TRUE(d.r.w.RunUntil([] { return InputController::canInput(); }, 3));
  w->onPlayBtnPressed(3);
  d.r.w.Advance(0.7);
  EXPECT_EQ(Gameplay::Instance(), first);
  EXPECT_EQ(d.Top(), "Gameplay");
  ASSERT_TRUE(d.r.w.WaitReady(first));
  EXPECT_EQ(first->DailyChallangeLevelName, "3/1");
  EXPECT_FALSE(first->isLevelCompleted());
  EXPECT_EQ(LevelCompletedPopupAB::Instance(), nullptr);
}

TEST(DailyChallenge, TheMediumPuzzlesUnlockPaths) {
  enum class Path { Video, NoVideo, Offline, Coins, TooFewCoins, PaidEarlier };
  struct Case {
    const char* what;
    Path path;
    int coins;
    const char* top;          // the window on top after the path
    bool started;             // the Medium puzzle starts
    int coinsAfter;
    int mark;                 // "CoinUsed_1"
    bool coinButtonShown;     // after the path (when the window stays)
    bool videoReplaced;       // the video button and the lock gave way to the coin button
  };
  const Case cases[] = {
      {"a video that completes", Path::Video, 100, "Gameplay", true, 100, 0, false, false},
      {"no video ready", Path::NoVideo, 100, "WatchMoreVideosPopup", false, 100, 0, true, true},
      {"offline", Path::Offline, 100, "ConnectionLostPopup", false, 100, 0, true, true},
      {"coins", Path::Coins, 100, "Gameplay", true, 75, 1, false, false},
      {"too few coins", Path::TooFewCoins, 24, "CoinShopPopup", false, 24, 0, true, false},
      {"paid earlier in the window", Path::PaidEarlier, 100, "Gameplay", true, 100, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DailyWorld d;
    d.r.w.profile->UpdateTotalCoin(c.coins - d.r.w.profile->GetTotalCoin(), CoinType::freeCoins, false);
    if (c.path == Path::PaidEarlier) d.store().SetInt("CoinUsed_1", 1);
    if (c.path == Path::NoVideo) GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::None);
    if (c.path == Path::Offline) DeviceNetwork::SetInternetAvailable(false);
    DailyChallenge* w = d.Open();
    ASSERT_NE(w, nullptr);
    Handle<DailyChallenge> h(w);
    switch (c.path) {
      case Path::Video:
      case Path::NoVideo:
      case Path::Offline: ASSERT_TRUE(d.TapOn(w->video2_btn)); break;
      case Path::Coins:
      case Path::TooFewCoins: ASSERT_TRUE(d.TapOn(w->coin2_btn)); break;
      case Path::PaidEarlier:
        EXPECT_FALSE(DailyWorld::Shown(w->lock2_btn));
        ASSERT_TRUE(d.TapOn(w->levelButton[1]));
        break;
    }
    d.r.w.Advance(1.5);
    EXPECT_EQ(d.Top(), c.top);
    EXPECT_EQ(Gameplay::Instance() != nullptr, c.started);
    if (c.started) {
      EXPECT_EQ(UserProfile::CurrentLevel(), 2);
      ASSERT_TRUE(d.r.w.WaitReady(Gameplay::Instance()));
      EXPECT_EQ(Gameplay::Instance()->DailyChallangeLevelName, "2/1");
    }
    EXPECT_EQ(d.r.w.profile->GetTotalCoin(), c.coinsAfter);
    EXPECT_EQ(d.store().GetInt("CoinUsed_1", 0), c.mark);
    if (h.Get() && !c.started) {
      EXPECT_EQ(DailyWorld::Shown(h->coin2_btn), c.coinButtonShown);
      EXPECT_EQ(DailyWorld::Shown(h->video2_btn), !c.videoReplaced);
      EXPECT_EQ(DailyWorld::Shown(h->lock2_btn), !c.videoReplaced);
      EXPECT_FALSE(DailyWorld::Shown(h->playMark[1]));
    }
  }
}

TEST(DailyChallenge, OnlyAVideoItAskedForStartsThePuzzleAndOnlyOnce) {
  DailyWorld d;
  DailyChallenge* w = d.Open();
  ASSERT_NE(w, nullptr);
  // Another window's video of the shared placement, before any request: nothing starts.
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);
  d.r.w.Advance(1);
  EXPECT_EQ(d.Top(), "DailyChallenge");
  EXPECT_EQ(Gameplay::Instance(), nullptr);
  // Its own request, with the outcome announced twice: one start.
  GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::None);
  ASSERT_TRUE(d.TapOn(w->video2_btn));
  d.r.w.Advance(0.5);
  ASSERT_TRUE(w->videoRequested());
  // Another window over it plays a video of the shared placement: it is that window's, not this one's.
  ASSERT_EQ(d.Top(), "WatchMoreVideosPopup");
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);
  d.r.w.Advance(1);
  EXPECT_EQ(Gameplay::Instance(), nullptr);
  EXPECT_TRUE(w->videoRequested());
  d.r.w.stack->OnBackButtonPressed(true);  // the no-video popup
  d.r.w.Advance(0.5);
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);
  EXPECT_FALSE(w->videoRequested());
  d.r.w.Advance(1.0);
  EXPECT_EQ(d.Top(), "Gameplay");
  ASSERT_NE(Gameplay::Instance(), nullptr);
  ASSERT_TRUE(d.r.w.WaitReady(Gameplay::Instance()));
  EXPECT_EQ(Gameplay::Instance()->loadsStarted, 1);
}

TEST(DailyChallenge, TheCountdownAtTheWindowsEndThenTheDayChange) {
  DailyWorld d;
  d.WindowBegan(86396);
  d.Played(1);
  d.store().SetInt("CoinUsed_1", 1);
  DailyChallenge* w = d.Open();
  ASSERT_NE(w, nullptr);
  // One reading per tick: the last seconds, "00:00:00" for at most one tick, then the day change has
  // happened and the next window starts full.
  std::vector<std::string> readings;
  for (int i = 0; i < 6; ++i) {
    readings.push_back(TextOf(w->txt_24HoutTimer));
    d.r.w.Advance(1.0);
  }
  const auto zero = std::find(readings.begin(), readings.end(), "00:00:00");
  ASSERT_NE(zero, readings.end()) << ::testing::PrintToString(readings);
  EXPECT_EQ(std::count(readings.begin(), readings.end(), "00:00:00"), 1) << ::testing::PrintToString(readings);
  ASSERT_NE(zero + 1, readings.end());
  EXPECT_EQ(*(zero + 1), "24:00:00") << ::testing::PrintToString(readings);
  EXPECT_EQ(readings.front().substr(0, 7), "00:00:0");
  EXPECT_FALSE(d.store().HasKey("DailyPuzzleLastPlayedEasy"));
  EXPECT_FALSE(d.store().HasKey("CoinUsed_1"));
  // What the window showed stays until it is opened again.
  EXPECT_TRUE(DailyWorld::Shown(w->tickMark[0]));
  d.r.w.Advance(1.0);
  EXPECT_TRUE(d.store().HasKey("Dailypuzzle_Timer"));
}

TEST(DailyChallenge, AFutureOrUnreadableWindowStartNeverShowsMoreThanADay) {
  struct Case {
    const char* what;
    std::int64_t secondsAgo;  // unused for the unreadable text
    const char* text;
  };
  const Case cases[] = {{"an hour ahead (clock set back)", -3600, nullptr}, {"unreadable", 0, "31/31/2026 77:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DailyWorld d;
    if (c.text) {
      d.store().SetString("Dailypuzzle_Timer", c.text);
    } else {
      d.WindowBegan(c.secondsAgo);
    }
    DailyChallenge* w = d.Open();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i) {
      const std::string t = TextOf(w->txt_24HoutTimer);
      EXPECT_LE(t, std::string("24:00:00"));
      EXPECT_EQ(t.size(), 8u) << t;
      d.r.w.Advance(1.0);
    }
  }
}

}  // namespace
}  // namespace pel::test
