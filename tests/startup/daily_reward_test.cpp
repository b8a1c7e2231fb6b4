// The daily reward: when it is open (no pick yet, a new day, a new year, a resume past midnight), the
// roll table, the pick (recorded once, before the grant), the grants with and without the video double,
// the buttons after a pick, the placement rule of the video outcome and the label's place per language.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/orientation/orientation_detector.h"
#include "startup_world.h"
#include "support/ui_harness.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

using test::StartupWorld;
// The path ends in a slash so that a child's name can be appended directly. The coin test needs
// the content node itself and cuts that slash off again.
constexpr const char* kPopup = "UICanvas/DailyRewardPopup/SafeArea/MainContent/";

// IsOpen gets the date as an argument, so the world's clock plays no part. A fresh StartupWorld
// per case keeps one case's stored day from reaching the next.
TEST(DailyRewardOpen, ByTheStoredDayAndYearOfTheLastPick) {
  struct Case {
    const char* what;
    std::optional<int> day, year;
    CivilTime today;
    bool open;
  };
  // 15 June 2026 is day 166 of its year (31+28+31+30+31 = 151, plus 15). The reward is open when
  // the stored day is below today's or the stored year is below this year's. For 31 December 2026
  // the day test fails (365 against 1) and the year test opens it; day 200 of 2026 fails both and
  // stays closed.
  const Case cases[] = {
      {"no pick yet", std::nullopt, std::nullopt, {2026, 6, 15, 10, 0, 0, 0}, true},
      {"picked today", 166, 2026, {2026, 6, 15, 10, 0, 0, 0}, false},
      {"picked yesterday", 165, 2026, {2026, 6, 15, 10, 0, 0, 0}, true},
      {"picked on 31 December, today 1 January", 365, 2026, {2027, 1, 1, 0, 1, 0, 0}, true},
      {"a later day of an earlier year", 200, 2025, {2026, 6, 15, 10, 0, 0, 0}, true},
      {"the day test ignores the year: earlier day, later year", 100, 2030, {2026, 6, 15, 10, 0, 0, 0}, true},
      {"a later day of this year (clock set back)", 200, 2026, {2026, 6, 15, 10, 0, 0, 0}, false},
      {"day without year: the year reads 1", 200, std::nullopt, {2026, 6, 15, 10, 0, 0, 0}, true},
      {"a day out of range reads 1", 9999, 2026, {2026, 1, 1, 10, 0, 0, 0}, false},
      {"a day out of range reads 1, later day", -4, 2026, {2026, 6, 15, 10, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartupWorld s;
    // A key is written only when the case gives a value, because an absent key is a case of its
    // own and not the same as a stored 0.
    if (c.day) s.w.store->SetInt(DailyRewardManager::kLastDay, *c.day);
    if (c.year) s.w.store->SetInt(DailyRewardManager::kLastYear, *c.year);
    EXPECT_EQ(DailyRewardManager::IsOpen(*s.w.store, c.today), c.open);
  }
}

// Follows the flag and the three stored values through one cycle: a check that opens, a pick that
// closes, and a second check on the same day that must change nothing.
TEST(DailyRewardOpen, OpenDeletesTheNextDateAndOnlyAPickClosesIt) {
  StartupWorld s;
  s.w.store->SetString(DailyRewardManager::kNextDate, "123");
  // Nothing is stored for the last day here, so the check finds the reward open. Opening is what
  // drops the next date, whatever text it holds.
  s.manager->CheckForDailyReward();
  EXPECT_TRUE(s.manager->isDailyRewardAvailable);
  EXPECT_FALSE(s.w.store->HasKey(DailyRewardManager::kNextDate));
  s.manager->DailyRewardCollected();
  EXPECT_FALSE(s.manager->isDailyRewardAvailable);
  EXPECT_EQ(s.w.store->GetInt(DailyRewardManager::kLastDay, 0), 166);
  EXPECT_EQ(s.w.store->GetInt(DailyRewardManager::kLastYear, 0), 2026);
  // One day on, as packed local ticks of the UTC moment.
  const auto next = DecodeSessionMoment(s.w.store->GetString(DailyRewardManager::kNextDate, ""), StartupWorld::kOffset);
  ASSERT_TRUE(next.has_value());
  // The next date lies exactly 24 hours after the pick, while IsOpen goes by calendar day. The two
  // can differ, as the midnight test below shows.
  EXPECT_EQ(SecondsBetween(s.Now().local, *next), 86'400);
  s.manager->CheckForDailyReward();
  EXPECT_FALSE(s.manager->isDailyRewardAvailable);
  // The next date survives a check that finds the reward closed; only an opening check deletes it.
  EXPECT_TRUE(s.w.store->HasKey(DailyRewardManager::kNextDate));
}

// Two minutes are enough to open the reward again, since the calendar day moves from 166 to 167.
// The check is reached through the pause and resume event, not by calling the manager.
TEST(DailyRewardOpen, APickAt2359OpensAgainOnAResumeAfterMidnight) {
  StartupWorld s;
  s.SetLocal({2026, 6, 15, 23, 59, 0, 0});
  s.manager->DailyRewardCollected();
  OrientationDetector::OnAppPauseResumeHandle.Raise(true);
  s.SetLocal({2026, 6, 16, 0, 1, 0, 0});
  OrientationDetector::OnAppPauseResumeHandle.Raise(false);
  EXPECT_TRUE(s.manager->isDailyRewardAvailable);
  // A resume on the same day does not.
  s.manager->DailyRewardCollected();
  // The second pick stored day 167, which is also today, so this resume finds nothing new.
  OrientationDetector::OnAppPauseResumeHandle.Raise(false);
  EXPECT_FALSE(s.manager->isDailyRewardAvailable);
}

// Both ends of each band are tested, so a bound that is off by one fails. The bands are 10, 25,
// 25, 20 and 20 wide and fill 1 to 100. Rolls 0 and 101 fall outside them and still give a coin
// reward, of 1.
TEST(DailyRewardRoll, TheTableAtItsEdges) {
  struct Case {
    int roll;
    GameDataType type;
    int value;
  };
  const Case cases[] = {
      {1, GameDataType::Coin, 75},          {10, GameDataType::Coin, 75},          {11, GameDataType::Coin, 50},
      {35, GameDataType::Coin, 50},         {36, GameDataType::Coin, 25},          {60, GameDataType::Coin, 25},
      {61, GameDataType::MagnetPower, 1},   {80, GameDataType::MagnetPower, 1},    {81, GameDataType::GroupHintPower, 1},
      {100, GameDataType::GroupHintPower, 1}, {0, GameDataType::Coin, 1},          {101, GameDataType::Coin, 1},
  };
  for (const Case& c : cases) {
    const RewardData r = DailyRewardPopup::getGameDataTypeFromRandomNumber(c.roll);
    EXPECT_EQ(r.RewardType, c.type) << c.roll;
    EXPECT_EQ(r.Value, c.value) << c.roll;
  }
}

// An empty language code must still yield a usable position, the same 50 as FR.
TEST(DailyRewardRoll, TheLabelPlacePerLanguage) {
  const std::pair<const char*, float> cases[] = {{"EN", 60}, {"ES", 80}, {"JA", 130}, {"DA", 70}, {"FR", 50}, {"", 50}};
  for (const auto& [code, x] : cases) EXPECT_EQ(DailyRewardPopup::VideoLabelX(code), x) << code;
}

// Prepares a world in which closing the popup after a pick leads back to the main menu, so that
// the start-up chain does not put another window on top.
class DailyRewardPick : public ::testing::Test {
 protected:
  DailyRewardPick() {
    // From session 2 on the chain may offer the reward, which the last test of this fixture
    // depends on; session 1 offers neither reward nor invitation.
    s.w.store->SetInt(keys::currentSessionCount, 2);
    s.w.store->SetInt(keys::NewDailyPuzlePopUp, 1);  // no invitation after the reward closes
    // A name in this list counts as dealt with, so the chain skips the social-login offer.
    s.chain->PopUpShowInSessionList = {"LoginToFacebookPopup"};
  }
  // Spawns the popup directly, without the chain, so its name does not enter the chain's list.
  // Returns null when the spawn fails, so callers check before they tap.
  DailyRewardPopup* Open() {
    GameObject* w = s.w.stack->SpawnUIScreen("DailyRewardPopup", false, true);
    s.w.Advance(0.8);  // the menu locks input for 0.7 s whenever a window opens over it
    return w ? w->GetComponent<DailyRewardPopup>() : nullptr;
  }
  // A missing object counts as not shown, and so does an active one under a hidden parent.
  bool Shown(const std::string& name) {
    GameObject* o = FindByPath(s.w.engine, kPopup + name);
    return o && o->activeInHierarchy();
  }
  // There is no null check here, so call it only while the popup exists.
  std::string Amount() { return FindByPath(s.w.engine, std::string(kPopup) + "cardAnimObj/rewadTxt")->GetComponent<Text>()->text; }
  int Coins() { return s.w.profile->GetTotalCoin(); }
  int Power(GameDataType t) { return s.w.profile->GetPowerCount(t); }

  StartupWorld s;
};

// All cases run in one world, so balances add up and the checks compare differences. A doubled
// coin card pays the base at the pick and twice the base after the video: 75 + 150 = 225, while
// the label shows 150. A doubled hint pays 1 and 1, and its label shows the total of 2.
TEST_F(DailyRewardPick, AGrantWithAndWithoutTheDoubleVideo) {
  struct Case {
    const char* what;
    int roll;
    bool video;
    int coins;  // added in all
    int hints, previews;
    const char* shown;
  };
  const Case cases[] = {
      {"50 coins", 20, false, 50, 0, 0, "50 coins"},
      {"50 coins doubled: 50 then 100", 20, true, 150, 0, 0, "100 coins"},
      {"75 coins doubled", 5, true, 225, 0, 0, "150 coins"},
      {"a hint", 70, false, 0, 1, 0, "1"},
      {"a hint doubled: 1 then 1, shows 2", 70, true, 0, 2, 0, "2"},
      {"a preview doubled", 90, true, 0, 0, 2, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartupWorld& w = s;
    // The previous case's pick cleared this flag, so it has to be set again for the check after
    // the tap to mean anything.
    w.manager->isDailyRewardAvailable = true;
    const int coins = Coins(), hints = Power(GameDataType::MagnetPower), previews = Power(GameDataType::GroupHintPower);
    DailyRewardPopup::Roll = [&c] { return c.roll; };
    DailyRewardPopup* popup = Open();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(test::Tap(w.w.harness, std::string(kPopup) + "card_1"));
    EXPECT_TRUE(popup->picked());
    EXPECT_FALSE(w.manager->isDailyRewardAvailable);
    EXPECT_TRUE(Shown("doubleRewardBtn") && Shown("nothanks_text") && !Shown("okBtn")) << "online: the double is offered";
    // Lets the flip and the flying coins finish before the next tap.
    w.w.Advance(3.2);
    if (c.video) {
      ASSERT_TRUE(test::Tap(w.w.harness, std::string(kPopup) + "doubleRewardBtn"));
      // The video's outcome arrives some frames after the tap, so the test waits for okBtn to
      // replace the offer.
      w.w.RunUntil([&] { return Shown("okBtn"); }, 5, "the video's reward");
      EXPECT_FALSE(Shown("doubleRewardBtn"));
    }
    EXPECT_EQ(Coins() - coins, c.coins);
    EXPECT_EQ(Power(GameDataType::MagnetPower) - hints, c.hints);
    EXPECT_EQ(Power(GameDataType::GroupHintPower) - previews, c.previews);
    EXPECT_EQ(Amount(), c.shown);
    w.w.Advance(1.0);
    // After the video okBtn closes the popup; without it, nothanks_text declines the double and
    // closes.
    ASSERT_TRUE(test::Tap(w.w.harness, std::string(kPopup) + (c.video ? "okBtn" : "nothanks_text")));
    w.w.Advance(0.6);
    EXPECT_EQ(w.Top(), "MainMenu");
  }
}

TEST_F(DailyRewardPick, APickIsRecordedAndSavedBeforeTheGrantAndASecondCardPaysNothing) {
  DailyRewardPopup::Roll = [] { return 20; };
  const int coins = Coins();
  DailyRewardPopup* popup = Open();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(test::Tap(s.w.harness, std::string(kPopup) + "card_0"));
  // No time has passed since the tap, so the count and the save cannot depend on the card's
  // animation.
  EXPECT_EQ(s.w.store->GetInt("CollectedDRCnt", 0), 1);
  EXPECT_FALSE(s.w.store->HasPendingChanges()) << "the pick is saved at once";
  s.w.Advance(3.2);
  // The other cards are hidden under the dark layer; a pick called again does nothing.
  popup->onCardSelected(FindByPath(s.w.engine, std::string(kPopup) + "card_2"));
  EXPECT_EQ(Coins() - coins, 50);
  EXPECT_EQ(s.w.store->GetInt("CollectedDRCnt", 0), 1);
  EXPECT_FALSE(Shown("card_0")) << "the chosen card turns into the open one";
  EXPECT_TRUE(Shown("cardAnimObj"));
  EXPECT_TRUE(Shown("cardAnimBlackBg"));
}

// Roll 50 is the 25-coin card, so the nine flying coins are a fixed number and not the amount won.
TEST_F(DailyRewardPick, TheCardFlipsToItsPlaceAndNineCoinsFlyToTheCounter) {
  DailyRewardPopup::Roll = [] { return 50; };
  ASSERT_TRUE(Open());
  ASSERT_TRUE(test::Tap(s.w.harness, std::string(kPopup) + "card_2"));
  GameObject* card = FindByPath(s.w.engine, std::string(kPopup) + "cardAnimObj");
  EXPECT_NE(RectTransform::Ensure(card)->anchoredPosition(), (Vec2{0, 70})) << "starts at the chosen card";
  s.w.Advance(0.15);
  EXPECT_EQ(RectTransform::Ensure(card)->anchoredPosition(), (Vec2{0, 70}));
  GameObject* content = FindByPath(s.w.engine, std::string(kPopup).substr(0, std::string(kPopup).size() - 1));
  // Coins vanish on landing, so names are gathered over many frames to count how many flew in all,
  // apart from how many fly at once.
  std::set<std::string> seen;
  auto flying = [&] {
    int n = 0;
    for (const auto& c : content->children())
      if (c->name().rfind("flyingCoin_", 0) == 0) {
        seen.insert(c->name());
        ++n;
      }
    return n;
  };
  // About 2.05 s after the tap the wait is over but the counter is still growing, so no coin may
  // have started.
  s.w.Advance(1.9);
  EXPECT_EQ(flying(), 0) << "the coins wait 2 s, then for the counter to grow in";
  s.w.Advance(0.25);
  EXPECT_TRUE(Shown("btnPurchase"));
  int most = 0;
  // Steps frame by frame, because a longer advance could miss coins that start and land in
  // between.
  for (int i = 0; i < 60; ++i) {
    s.w.Step();
    most = std::max(most, flying());
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(DailyRewardPopup::kFlyingCoins));
  EXPECT_GT(most, 1) << "the coins fly one after another, several at once";
  s.w.Advance(0.5);
  EXPECT_EQ(flying(), 0) << "each coin is gone when it lands";
}

TEST_F(DailyRewardPick, OfflineOnlyOkAndTheVideoPaysOnlyForItsOwnRequest) {
  DailyRewardPopup::Roll = [] { return 20; };
  // Set before the pick, which is when the popup chooses between okBtn and the double offer.
  DeviceNetwork::SetInternetAvailable(false);
  DailyRewardPopup* popup = Open();
  ASSERT_TRUE(popup);
  ASSERT_TRUE(test::Tap(s.w.harness, std::string(kPopup) + "card_1"));
  EXPECT_TRUE(Shown("okBtn"));
  EXPECT_FALSE(Shown("doubleRewardBtn"));
  // Read after the pick, so the card's own 50 coins are not part of the comparison.
  const int coins = Coins();
  // Outcomes it did not ask for, or for other placements, pay nothing.
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::DailyRewardsPopup);
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::GiftBarRewardPopup);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Amount(), "50 coins");
}

TEST_F(DailyRewardPick, ClosingBeforeAPickLeavesTheRewardOpenAndRunsTheChain) {
  s.manager->isDailyRewardAvailable = true;
  // Overrides the fixture's 1, so the invitation could be offered too. The reward must still come
  // first.
  s.w.store->SetInt(keys::NewDailyPuzlePopUp, 0);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(test::Tap(s.w.harness, std::string(kPopup) + "btnClose"));
  s.w.Advance(1.5);
  EXPECT_TRUE(s.manager->isDailyRewardAvailable);
  EXPECT_EQ(s.Top(), "DailyRewardPopup") << "not yet listed: the chain offers it again";
}

}  // namespace
}  // namespace pel
