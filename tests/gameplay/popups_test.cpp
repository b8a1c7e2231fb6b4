// the window stack of the level window's world.
#include <gtest/gtest.h>

#include "level_window_world.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"
#include "kit/popups/notice_popups.h"
#include "kit/popups/video_popups.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// The ad controller keeps static state, so it is reset before and after each test to stop one
// test's video reaching the next. The world member is built before the constructor body runs and
// is still alive during the destructor's reset.
class PopupsTest : public ::testing::Test {
 protected:
  PopupsTest() {
    GoogleAdMobController::ResetForTests();
    RegisterPopupWindowTemplates();
  }
  ~PopupsTest() override { GoogleAdMobController::ResetForTests(); }
  GameObject* Open(const char* name) {
    GameObject* o = w.stack->SpawnUIScreen(name, false, true);
    w.Advance(1.0);  // the menu below locks the input gate briefly on every open
    return o;
  }
  void Press(GameObject* window, std::string_view path, double after = 1.0) {
    GameObject* o = window->Find(path);
    ASSERT_TRUE(o && o->GetComponent<Button>()) << path;
    o->GetComponent<Button>()->Invoke();
    w.Advance(after);
  }
  // UpdateTotalCoin takes a change rather than a total, so the difference is passed: with 100
  // coins held, SetCoins(125) adds 25, and a lower target gives a negative change.
  void SetCoins(int n) { w.profile->UpdateTotalCoin(n - w.profile->GetTotalCoin(), CoinType::freeCoins, false); }
  test::LevelWindowWorld w;
};

TEST_F(PopupsTest, TheVideoCardCountsDownOverEveryWindowAndARemovedCardEarnsNothing) {
  UseRewardedVideoCard(GoogleAdMobController::Simulated());
  std::vector<AdPlacement> completed, failed;
  // Both handlers write to this test's local vectors by reference, so they are unsubscribed at the
  // end, before the vectors go.
  SubscriptionId a = RewardedAdListener::OnAdVideoCompleted.Subscribe([&](AdPlacement p) { completed.push_back(p); });
  SubscriptionId b = RewardedAdListener::OnAdVideoFailed.Subscribe([&](AdPlacement p) { failed.push_back(p); });
  ASSERT_TRUE(GoogleAdMobController::ShowRewardedAd(AdPlacement::GameplayFreeCoins));
  w.Step();
  GameObject* card = FindByPath(w.engine, "UICanvas/RewardedVideoCard");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->Find("txt_countdown")->GetComponent<Text>()->text, "Reward in 3 s");
  w.Advance(1.2);
  EXPECT_EQ(card->Find("txt_countdown")->GetComponent<Text>()->text, "Reward in 2 s");
  EXPECT_TRUE(completed.empty());
  // About 3.2 s have now passed, beyond the 3 s countdown, so the card is gone and its placement
  // was reported once.
  w.Advance(2);
  EXPECT_FALSE(FindByPath(w.engine, "UICanvas/RewardedVideoCard"));
  EXPECT_EQ(completed, std::vector<AdPlacement>{AdPlacement::GameplayFreeCoins});

  ASSERT_TRUE(GoogleAdMobController::ShowRewardedAd(AdPlacement::MagnetPower));
  w.Step();
  // Destroying the card mid-countdown must end the video as failed: the completed list keeps only
  // its first entry, and another ad can be shown.
  w.engine.Destroy(FindByPath(w.engine, "UICanvas/RewardedVideoCard"));
  w.Advance(0.5);
  EXPECT_EQ(completed.size(), 1u);
  EXPECT_EQ(failed, std::vector<AdPlacement>{AdPlacement::MagnetPower});
  EXPECT_TRUE(GoogleAdMobController::isRewardedAdAvailable());
  RewardedAdListener::OnAdVideoCompleted.Unsubscribe(a);
  RewardedAdListener::OnAdVideoFailed.Unsubscribe(b);
}

TEST_F(PopupsTest, ThanksForWatchingCountsTheBalanceUpToTheTotal) {
  SetCoins(125);
  // Spawned directly because Open advances a full second, which would skip the early part of the
  // count.
  GameObject* thanks = w.stack->SpawnUIScreen("ThanksForWatchingPopup", false, true);
  // Set before the first step, since the texts checked right after it already show the 25.
  thanks->GetComponent<ThanksForWatchingPopup>()->coinValue = 25;
  w.Step();
  EXPECT_EQ(thanks->Find("SafeArea/MainContent/txt_value")->GetComponent<Text>()->text, " + 25");
  EXPECT_EQ(thanks->Find("SafeArea/MainContent/txt_message")->GetComponent<Text>()->text,
            "25 coins have been added to your balance");
  // The 125 coins already include the reward, so the shown balance starts lower and must stop at
  // 125, not 150.
  EXPECT_LT(thanks->GetComponent<ThanksForWatchingPopup>()->shownBalance(), 125);
  w.Advance(1.5);
  EXPECT_EQ(thanks->GetComponent<ThanksForWatchingPopup>()->shownBalance(), 125);
  EXPECT_EQ(thanks->Find("SafeArea/MainContent/txt_total")->GetComponent<Text>()->text, "125");
}

}  // namespace
}  // namespace pel
