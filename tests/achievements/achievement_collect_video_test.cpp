// The achievement reward popup opened by a real collect on the achievements screen: the count-down and
// the offer, the counter counting up to the balance (odd rewards exactly), the video paying twice the
// reward more once and only for its own placement, the other outcomes, offline and no-video paths,
// quitting mid-animation, closing always animating the row; and the toast's one-live rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "achievements_world.h"
#include "platform/engine/engine.h"
#include "kit/popups/video_popups.h"

namespace pel {
namespace {

using test::AchievementSpec;
using test::AchievementsWorld;
using test::TierSpec;

// An achievement whose first tier, worth `reward`, waits to be collected.
std::vector<AchievementSpec> ReadyTier(int reward) { return {{1, 0, {{10, 10, reward, true}, {50, 0, 60}}}}; }

// Opens the screen, collects row 1 and waits until the popup's opening is over.
void CollectAndOpen(AchievementsWorld& a) {
  a.OpenScreen();
  a.Collect(1);
  // ASSERT_TRUE may stand in this helper because it returns void; on a time-out it leaves the
  // helper, not the calling test.
  ASSERT_TRUE(a.w.RunUntil([&] { return a.w.Top() == "AchievementCollectVideo"; }, 2, "the reward popup"));
}

// The path is resolved against whichever screen is on top of the stack, so this reads the popup
// only while the popup is still the top window.
std::string Text(AchievementsWorld& a, const std::string& path) { return AchievementsWorld::TextOf(a.w.stack->PeekScreen(), "SafeArea/MainContent/" + path); }

TEST(AchievementCollectVideo, TheOpeningCountsDownThenOffersAndTheCounterEndsAtTheBalance) {
  // Odd rewards check that a counter moving by twos still lands exactly: from 200, a reward of 25
  // must end at 225. The 1 is smaller than one such step, and 5001 must arrive within the same
  // waits as the small rewards.
  for (int reward : {50, 25, 1, 5001}) {
    SCOPED_TRACE(reward);
    AchievementsWorld a(ReadyTier(reward));
    a.SetCoins(200);
    CollectAndOpen(a);
    EXPECT_EQ(a.Coins(), 200 + reward);  // credited by the collect
    EXPECT_EQ(Text(a, "txt_title"), "Double your coins!");
    // Early in the opening nothing has moved yet: the offer shows the full reward and the counter
    // the old 200, although the balance itself already holds the reward.
    a.w.Advance(0.15);
    EXPECT_EQ(Text(a, "CoinGroup/txt_coinValue"), std::to_string(reward));
    EXPECT_EQ(a.Popup()->counterValue(), 200);
    // The count-down runs while the coins fly in and the counter counts up by twos.
    a.w.Advance(0.75);
    // A reward of 1 is left out, as it leaves hardly any room to be caught part way down.
    if (reward >= 25) {
      EXPECT_LT(std::stoi(Text(a, "CoinGroup/txt_coinValue")), reward);
    }
    // The "X" sign marks the change from count-down to offer, and by then the text is back at the
    // full reward.
    ASSERT_TRUE(a.w.RunUntil([&] { return Text(a, "CoinGroup/txt_sign") == "X"; }, 3, "the offer"));
    EXPECT_EQ(Text(a, "CoinGroup/txt_coinValue"), std::to_string(reward));
    a.w.Advance(2.5);
    EXPECT_EQ(a.Popup()->counterValue(), 200 + reward);
    EXPECT_EQ(a.Coins(), 200 + reward);
    EXPECT_NEAR(a.PopupPart("btnWatchVideo")->localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(a.PopupPart("txt_title")->localScale().x, 1.0f, 1e-3);
    EXPECT_TRUE(a.PopupPart("glowPar")->activeSelf());
    EXPECT_TRUE(a.Popup()->isGotReward);
    EXPECT_TRUE(InputController::canInput());
  }
}

TEST(AchievementCollectVideo, NineCoinsFlyFromTheOfferToTheCounterAndAreGoneOnArrival) {
  AchievementsWorld a(ReadyTier(50));
  CollectAndOpen(a);
  GameObject* group = a.PopupPart("CoinGroup");
  // The coins are counted afresh among the group's children at each call, since they come and go
  // while the animation runs.
  auto flying = [&] {
    int n = 0;
    for (std::size_t i = 0; i < group->childCount(); ++i) n += group->GetChild(i)->name() == "FlyingCoin";
    return n;
  };
  // The peak over 90 steps is kept because no single frame is sure to show the most coins at once.
  // The bounds ask for at least 5 together and never more than kFlyingCoins.
  int most = 0;
  for (int i = 0; i < 90; ++i) {
    a.w.Step();
    most = std::max(most, flying());
  }
  EXPECT_GE(most, 5);
  EXPECT_LE(most, AchievementCollectVideo::kFlyingCoins);
  a.w.Advance(1.0);
  EXPECT_EQ(flying(), 0);
}

TEST(AchievementCollectVideo, TheVideoPaysTwiceTheRewardMoreOnceForItsOwnPlacement) {
  struct Case {
    const char* what;
    int reward;
    SimulatedVideoOutcome outcome;
    bool online;
    int extra;        // coins after the video above the collect's
    const char* top;  // once settled
    // Null where the case ends on another window, so the checks of the popup's own parts are
    // skipped.
    const char* title;
  } cases[] = {
      {"completed", 50, SimulatedVideoOutcome::Complete, true, 100, "AchievementCollectVideo", "Congratulations!"},
      {"completed, odd reward", 25, SimulatedVideoOutcome::Complete, true, 50, "AchievementCollectVideo", "Congratulations!"},
      {"cancelled", 50, SimulatedVideoOutcome::Cancel, true, 0, "AchievementCollectVideo", "Double your coins!"},
      {"failed", 50, SimulatedVideoOutcome::Fail, true, 0, "AchievementCollectVideo", "Double your coins!"},
      {"no video", 50, SimulatedVideoOutcome::None, true, 0, "WatchMoreVideosPopup", nullptr},
      {"offline", 50, SimulatedVideoOutcome::Complete, false, 0, "ConnectionLostPopup", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AchievementsWorld a(ReadyTier(c.reward));
    a.SetCoins(10);
    CollectAndOpen(a);
    a.w.Advance(3.5);
    AchievementCollectVideo* popup = a.Popup();
    // Both the outcome and the network state must be set before the button is pressed, as the
    // press starts the request.
    GoogleAdMobController::Simulated().SetOutcome(c.outcome);
    DeviceNetwork::SetInternetAvailable(c.online);
    a.Press(a.PopupPart("btnWatchVideo"));
    a.w.Advance(4.0);
    EXPECT_EQ(a.w.Top(), c.top);
    // For the odd reward this is 10 + 25 + 50 = 85, the same as the 10 + 3 * 25 checked further
    // down: one share from the collect and two from the video.
    EXPECT_EQ(a.Coins(), 10 + c.reward + c.extra);
    EXPECT_TRUE(InputController::canInput());
    if (c.outcome == SimulatedVideoOutcome::None) {
      // The window offered instead must carry this popup's placement.
      auto* more = a.w.stack->PeekScreen()->GetComponent<WatchMoreVideosPopup>();
      ASSERT_NE(more, nullptr);
      EXPECT_EQ(more->placement(), AdPlacement::Achievement);
    }
    // From here on the texts are read from the top screen, which in the untitled cases is not the
    // reward popup.
    if (!c.title) continue;
    EXPECT_EQ(Text(a, "txt_title"), c.title);
    const bool paid = c.extra > 0;
    EXPECT_EQ(a.PopupPart("btnGreat")->activeSelf(), paid);
    EXPECT_EQ(a.PopupPart("btnWatchVideo")->activeSelf(), !paid);
    EXPECT_EQ(a.PopupPart("btnNoThanks")->activeSelf(), !paid);
    if (paid) {
      EXPECT_EQ(Text(a, "CoinGroup/txt_coinValue"), std::to_string(2 * c.reward));
      EXPECT_EQ(popup->counterValue(), 10 + 3 * c.reward);
      // A repeated outcome pays nothing more.
      RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::Achievement);
      // Time enough for a second payment to show in the balance, if one were made.
      a.w.Advance(3.0);
      EXPECT_EQ(a.Coins(), 10 + 3 * c.reward);
    }
  }
}

TEST(AchievementCollectVideo, OutcomesOfOtherPlacementsAreIgnoredButAFailureReopensInput) {
  AchievementsWorld a(ReadyTier(50));
  a.SetCoins(0);
  CollectAndOpen(a);
  a.w.Advance(3.5);
  // Not asked for: a completion of its own placement pays nothing either.
  for (AdPlacement p : {AdPlacement::CoinShopPopup, AdPlacement::NotDefine, AdPlacement::Achievement})
    RewardedAdListener::OnAdVideoCompleted.Raise(p);
  a.w.Advance(3.0);
  // The 50 comes from the collect alone, and the unchanged title shows that the popup did not move
  // on to its paid state.
  EXPECT_EQ(a.Coins(), 50);
  EXPECT_EQ(Text(a, "txt_title"), "Double your coins!");
  // Input is shut by hand to stand for a video in progress. Completions are filtered by placement,
  // but a failure reported for another placement must still open input again.
  InputController::DisableInput(true);
  RewardedAdListener::OnAdVideoFailed.Raise(AdPlacement::CoinShopPopup);
  EXPECT_TRUE(InputController::canInput());
}

TEST(AchievementCollectVideo, InputHeldForAVideoWithoutAnOutcomeReopensAfterTheTimeOut) {
  AchievementsWorld a(ReadyTier(50));
  CollectAndOpen(a);
  a.w.Advance(3.5);
  // A network that never answers.
  struct Silent : RewardedVideoService {
    // Reporting a loaded video sends the press on to Show, which drops its callback, so neither
    // success nor failure is ever reported.
    bool IsLoaded() const override { return true; }
    void Show(AdPlacement, std::function<void(bool)>) override {}
  };
  GoogleAdMobController::SetService(std::make_shared<Silent>());
  a.Press(a.PopupPart("btnWatchVideo"));
  a.w.Advance(1.0);
  EXPECT_FALSE(InputController::canInput());
  // Together with the second already waited, this passes the time-out counted from the press.
  a.w.Advance(AchievementCollectVideo::kVideoTimeout);
  EXPECT_TRUE(InputController::canInput());
}

// Quitting while the coins still count up loses nothing: the record read back holds them all.
TEST(AchievementCollectVideo, QuittingMidAnimationLosesNothing) {
  AchievementsWorld a(ReadyTier(50));
  a.SetCoins(5);
  CollectAndOpen(a);
  a.w.Advance(3.5);
  a.Press(a.PopupPart("btnWatchVideo"));
  // Popup() is tested for null first, because the condition is evaluated again at every step.
  ASSERT_TRUE(a.w.RunUntil([&] { return a.Popup() && a.Popup()->coinsPaidByVideo() > 0; }, 5, "the video's payment"));
  a.w.Advance(0.35);  // the video's count-up is running
  // Makes sure the check below is made mid-animation: 5 + 50 from the collect + 100 from the video
  // is 155, and the counter must still be short of it.
  ASSERT_LT(a.Popup()->counterValue(), 5 + 150);
  EXPECT_EQ(a.Saved()._TotalCoins, 5 + 150);
}

TEST(AchievementCollectVideo, ClosingAlwaysStartsTheRowAnimation) {
  struct Case {
    const char* what;
    bool backKey;
  } cases[] = {{"no thanks", false}, {"back key", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AchievementsWorld a(ReadyTier(40));
    CollectAndOpen(a);
    a.w.Advance(3.5);
    if (c.backKey) {
      a.w.stack->OnBackButtonPressed(true);
    } else {
      a.Press(a.PopupPart("btnNoThanks"));
    }
    // Covers both the popup's closing and the row's whole animation, so the row is read in its
    // final state.
    a.w.Advance(3.0);
    EXPECT_EQ(a.w.Top(), "AchievementScreen");
    GameObject* row = a.Row(1);
    // One star lit of three; the goal of 50 and the reward of 60 are those of the second tier in
    // ReadyTier.
    EXPECT_EQ(AchievementsWorld::Stars(row), "100");
    EXPECT_EQ(AchievementsWorld::TextOf(row, "text-contents/txt-desc"), "Complete 50 levels in Classic mode");
    EXPECT_EQ(AchievementsWorld::TextOf(row, "reward-content/txt-rewardValue"), "60");
  }
}

TEST(AchievementNotification, OnlyOneToastLivesAndItsCompletionRemovesIt) {
  AchievementsWorld a({});
  Engine& e = a.w.engine;
  auto make = [&](const std::string& name) {
    GameObject* holder = e.CreateObject(name);
    GameObject* toast = holder->CreateChild("toast");
    toast->AddComponent<AchievementNotification>();
    // The holder is returned, not the toast, because the checks below follow the removal of the
    // whole holder.
    return holder;
  };
  // Handles are used since the objects may be destroyed during the test; Get() then gives null
  // where a raw pointer would dangle.
  Handle<GameObject> first = make("Toast1");
  Handle<GameObject> second = make("Toast2");
  a.w.Step();
  EXPECT_TRUE(first.Get());
  EXPECT_FALSE(second.Get());
  ASSERT_TRUE(AchievementNotification::Instance.Get());
  AchievementNotification::Instance->OnComplete();
  // Removal is not immediate: the holder outlives this step and is gone only after the further 0.2
  // s.
  a.w.Step();
  EXPECT_TRUE(first.Get());
  a.w.Advance(0.2);
  EXPECT_FALSE(first.Get());
  EXPECT_FALSE(AchievementNotification::Instance.Get());
}

}  // namespace
}  // namespace pel
