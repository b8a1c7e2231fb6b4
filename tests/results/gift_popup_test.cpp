// The gift popup over the level-complete popup: the gift by count, the grant at 0.5 s, the video that
// pays twice the coins on top, and the routes on to the next level; the small result windows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/storage/settings_store.h"
#include "kit/popups/video_popups.h"
#include "result_world.h"
#include "results/small/small_popups.h"
#include "platform/services/game_service_achievements.h"
#include "state/achievements/gpgs_achievement.h"
#include "state/achievements/user_data_manager.h"

namespace pel::test {
namespace {

// Plays level 1 with a bar one step from full, so its popup claims a gift; returns the gift popup.
GiftRewardPopup* OpenGift(ResultWorld& r, int giftCount) {
  r.w.store->SetFloat("BarFill_value", 0.8f);
  r.w.store->SetInt("GiftRewardCount", giftCount);
  if (!r.Complete(1)) return nullptr;
  if (!r.w.RunUntil([&] { return GiftRewardPopup::Instance() && GiftRewardPopup::Instance()->granted(); }, 6)) return nullptr;
  return GiftRewardPopup::Instance();
}

TEST(GiftPopup, TheGiftByCountIsGrantedOnce) {
  struct Case {
    int count;
    int coins, hints;
  };
  const Case cases[] = {{0, 50, 0}, {1, 50, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ResultWorld r;
    const int hints = r.w.profile->GetPowerCount(GameDataType::MagnetPower);
    const int before = r.Coins() + 5;  // with the level's coins
    GiftRewardPopup* gift = OpenGift(r, c.count);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(r.Coins(), before + c.coins);
    EXPECT_EQ(r.w.profile->GetPowerCount(GameDataType::MagnetPower), hints + c.hints);
    EXPECT_EQ(r.w.store->GetInt("GiftRewardCount", 0), c.count + 1);
    EXPECT_FLOAT_EQ(r.w.store->GetFloat("BarFill_value", -1), 0.0f);
    r.w.Advance(6.0);  // the box opens, the coins count in
    EXPECT_EQ(r.Coins(), before + c.coins);
    EXPECT_EQ(gift->coinText1->GetComponent<Text>()->text, std::to_string(r.Coins()));
  }
}

// Claiming a gift counts one step of the game service's gift achievement; a level without a claim none.
TEST(GiftPopup, AClaimReportsOneStepOfTheGiftAchievement) {
  SimulatedGameServiceAchievements service;
  GPGS_Achievement::SetService(&service);
  struct Case {
    float bar;  // the gift bar's fill before the level
    std::int64_t steps;
  };
  for (const Case c : {Case{0.8f, 1}, Case{0.0f, 0}}) {
    SCOPED_TRACE(c.bar);
    ResultWorld r;
    r.w.engine.CreateObject("UserDataManager")->AddComponent<UserDataManager>();
    const std::int64_t before = service.Steps(GameServiceAchievement::CollectGiftReward);
    r.w.store->SetFloat("BarFill_value", c.bar);
    ASSERT_NE(r.Complete(1), nullptr);
    r.w.Advance(6.0);
    EXPECT_EQ(service.Steps(GameServiceAchievement::CollectGiftReward) - before, c.steps);
  }
  GPGS_Achievement::SetService(nullptr);
}

// A remote gift string that does not parse falls back to the built-in default of the same gift: the
// second gift still brings its hint, the later ones their hint or preview.
TEST(GiftPopup, AMalformedRemoteGiftFallsBackToItsOwnDefault) {
  struct Case {
    int count;
    int powers;  // hints and previews the gift brings
  };
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{5, 1}}) {
    SCOPED_TRACE(c.count);
    ResultWorld r;
    r.Remote().GiftReward_Gift2_New = "MagnetPower_";
    r.Remote().GiftReward_Gift3_New = "not a reward";
    auto powers = [&] {
      return r.w.profile->GetPowerCount(GameDataType::MagnetPower) + r.w.profile->GetPowerCount(GameDataType::GroupHintPower);
    };
    const int before = powers();
    const int coins = r.Coins() + 5;  // with the level's coins
    GiftRewardPopup* gift = OpenGift(r, c.count);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(r.Coins(), coins + 50);
    EXPECT_EQ(powers(), before + c.powers);
  }
}

TEST(GiftPopup, TheVideoPaysTwiceTheGiftsCoinsOnTopAndItsThanksMovesOn) {
  ResultWorld r;
  const int before = r.Coins() + 5;
  GiftRewardPopup* gift = OpenGift(r, 0);
  ASSERT_NE(gift, nullptr);
  ASSERT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 6));
  r.w.Advance(0.5);
  gift->OnVideoDoubleButtonPressed();
  ASSERT_TRUE(r.w.RunUntil([&] { return r.w.Top() == "ThanksForWatchingPopupNew"; }, 2));
  EXPECT_EQ(r.Coins(), before + 150);  // 50 granted, 100 for the video: three times the gift
  EXPECT_EQ(r.w.stack->PeekScreen()->GetComponent<ThanksForWatchingPopup>()->coinValue, 100);
  // A repeated outcome pays nothing more.
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::GiftBarRewardPopup);
  r.w.Advance(0.6);
  EXPECT_EQ(r.Coins(), before + 150);
  ASSERT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 3));
  r.w.stack->PeekScreen()->GetComponent<ThanksForWatchingPopup>()->OnOkButtonPressed();
  ASSERT_TRUE(r.w.RunUntil([&] { return r.Stack() == std::vector<std::string>{"Gameplay", "MainMenu"}; }, 2));
  EXPECT_EQ(UserProfile::CurrentLevel(), 2);
}

TEST(GiftPopup, ContinueCloseAndTheBackKeyGoOnToTheNextLevelUnlessACoinShopIsOpen) {
  struct Case {
    const char* what;
    bool coinShop;
    std::function<void(ResultWorld&, GiftRewardPopup*)> act;
    std::vector<std::string> stack;
  };
  const Case cases[] = {
      {"continue", false, [](ResultWorld&, GiftRewardPopup* g) { g->OnContinueButtonPressed(); }, {"Gameplay", "MainMenu"}},
      {"close", false, [](ResultWorld&, GiftRewardPopup* g) { g->OnCloseButtonPressed(); }, {"Gameplay", "MainMenu"}},
      {"back key", false, [](ResultWorld& r, GiftRewardPopup*) { r.w.stack->OnBackButtonPressed(false); }, {"Gameplay", "MainMenu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultWorld r;
    GiftRewardPopup* gift = OpenGift(r, 0);
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 6));
    c.act(r, gift);
    ASSERT_TRUE(r.w.RunUntil([&] { return r.Stack() == c.stack; }, 2)) << r.Stack().front();
    EXPECT_EQ(UserProfile::CurrentLevel(), 2);
  }
}

TEST(GiftPopup, WithACoinShopOverTheResultsClosingTheGiftStaysOnTheResults) {
  ResultWorld r;
  GiftRewardPopup* gift = OpenGift(r, 0);
  ASSERT_NE(gift, nullptr);
  ASSERT_TRUE(r.w.RunUntil([] { return InputController::canInput(); }, 6));
  // A coin shop opened from the gift popup, then the gift popup closed below it.
  r.w.stack->SpawnUIScreen("CoinShopPopup", false, true);
  r.w.Step();
  EXPECT_FALSE(gift->OnBackButton());
  r.w.Advance(0.5);
  EXPECT_EQ(r.w.Top(), "CoinShopPopup");
  EXPECT_EQ(UserProfile::CurrentLevel(), 1);
}

TEST(SmallPopups, TheCongratulationsScreenClosesOnlyOnItsOwnVideo) {
  ResultWorld r;
  GameObject* w = r.w.stack->SpawnUIScreen("CongratulationsScreen", false, true);
  ASSERT_NE(w, nullptr);
  r.w.Advance(0.8);
  const int before = r.Coins();
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::LevelCompletedPopup);
  r.w.Advance(1.0);
  EXPECT_EQ(r.w.Top(), "CongratulationsScreen");
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CongratulationsScreen);
  r.w.Advance(1.0);
  EXPECT_EQ(r.w.Top(), "MainMenu");
  EXPECT_EQ(r.Coins(), before);  // it grants nothing
}

TEST(SmallPopups, DestroyOtherScreenTakesWindowsDownToTheMainMenuAndNeverIt) {
  ResultWorld r;
  GameObject* h = r.w.stack->SpawnUIScreen("HappyHelloween", false, true);
  ASSERT_NE(h, nullptr);
  r.w.Step();
  r.w.stack->SpawnUIScreen("EarnMoreCoins", false, true);
  r.w.Step();
  h->GetComponent<HappyHelloween>()->DestroyOtherScreen();
  r.w.Step();
  EXPECT_EQ(r.Stack(), std::vector<std::string>{"MainMenu"});
  // Again with the main menu on top: nothing goes.
  r.w.engine.CreateObject("Helloween")->AddComponent<HappyHelloween>()->DestroyOtherScreen();
  r.w.Step();
  EXPECT_EQ(r.Stack(), std::vector<std::string>{"MainMenu"});
}

TEST(SmallPopups, AnimationTimeStartsTheAnimatorAfterItsDelay) {
  ResultWorld r;
  GameObject* o = r.w.engine.CreateObject("Delayed");
  o->SetActive(false);
  Animator* animator = o->AddComponent<Animator>();
  animator->SetEnabled(false);
  o->AddComponent<animationTime>()->DelayTime = 0.5f;
  o->SetActive(true);
  r.w.Advance(0.3);
  EXPECT_FALSE(animator->enabled());
  r.w.Advance(0.3);
  EXPECT_TRUE(animator->enabled());
}

}  // namespace
}  // namespace pel::test
