// The achievements screen on the main menu's world with the real achievements store: rows named by
// their list position, what a row shows in each state, reached rows moved to the top, collecting (the
// claim and its coins saved at once, the reward popup opening), the row's animation to its next tier
// or to the check mark, refused collects, and the menu's badge recounted when the screen closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "achievements_world.h"
#include "menus/main_menu.h"
#include "state/achievements/achievement_document.h"
#include "state/profile/xml_parser.h"

namespace pel {
namespace {

using test::AchievementSpec;
using test::AchievementsWorld;
using test::TierSpec;

const std::vector<TierSpec> kThreeTiers = {{10, 0, 25}, {50, 0, 50}, {200, 0, 100}};

std::vector<TierSpec> Tiers(std::vector<TierSpec> t) { return t; }

TEST(AchievementScreen, RowsAreNamedByListPositionAndReachedRowsGoToTheTop) {
  struct Case {
    const char* what;
    std::vector<AchievementSpec> list;
    std::vector<std::string> order;
  } cases[] = {
      {"second hidden",
       {{1, 0, kThreeTiers}, {2, 0, kThreeTiers, false}, {3, 0, kThreeTiers}},
       {"ach-1", "ach-3"}},
      {"reached rows on top, the later above the earlier",
       {{1, 0, kThreeTiers}, {2, 0, Tiers({{10, 10, 25, true}})}, {3, 0, kThreeTiers}, {4, 0, Tiers({{5, 7, 30}})}},
       {"ach-4", "ach-2", "ach-1", "ach-3"}},
      {"hidden reached row stays out", {{1, 0, Tiers({{10, 10, 25, true}}), false}, {2, 0, kThreeTiers}}, {"ach-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AchievementsWorld a(c.list);
    a.OpenScreen();
    EXPECT_EQ(a.RowOrder(), c.order);
    auto* screen = a.screen->GetComponent<AchievementScreen>();
    EXPECT_EQ(screen->totalAchievements, static_cast<int>(c.order.size()));
    // Only the last row in the list's order hides its separator.
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      GameObject* row = a.screen->Find("SafeArea/MainContent/Scroll View/Content/" + c.order[i]);
      EXPECT_EQ(AchievementsWorld::Active(row, "text-contents/img-Line"), i + 1 < c.order.size()) << c.order[i];
    }
  }
}

TEST(AchievementScreen, ARowShowsItsTierInHand) {
  struct Case {
    const char* what;
    AchievementSpec spec;
    const char* stars;
    const char* desc;
    const char* score;
    const char* reward;
    float fill;
    bool collect, rewardText, check;
  } cases[] = {
      {"first tier in progress", {1, 0, kThreeTiers}, "000", "Complete 10 levels in Classic mode", "0/10", "25", 0, false, true, false},
      {"second tier part done",
       {1, 1, Tiers({{10, 10, 25, true, true}, {50, 20, 50}, {200, 0, 100}})},
       "100", "Complete 50 levels in Classic mode", "20/50", "50", 0.4f, false, true, false},
      {"reached by its flag", {1, 0, Tiers({{10, 4, 25, true}})}, "000", "Complete 10 levels in Classic mode", "4/10", "25", 0.4f, true, false, false},
      {"reached by its score, flag not set", {1, 0, Tiers({{10, 12, 25}})}, "000", "Complete 10 levels in Classic mode", "10/10", "25", 1, true, false, false},
      {"fractional goal", {1, 0, Tiers({{2.5f, 1.5f, 25}})}, "000", "Complete 2.5 levels in Classic mode", "1.5/2.5", "25", 0.6f, false, true, false},
      {"completed: three stars, full bar, check mark",
       {1, 2, Tiers({{10, 10, 25, true, true}, {50, 30, 50, true, true}}), true, true},
       "111", "Complete 50 levels in Classic mode", "50/50", "50", 1, false, false, true},
      {"one tier, completed", {1, 1, Tiers({{5, 5, 30, true, true}}), true, true}, "111", "Complete 5 levels in Classic mode", "5/5", "30", 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AchievementsWorld a({c.spec});
    a.OpenScreen();
    GameObject* row = a.Row(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(AchievementsWorld::TextOf(row, "text-contents/txt-title"), "Classic Player");
    EXPECT_EQ(AchievementsWorld::Stars(row), c.stars);
    EXPECT_EQ(AchievementsWorld::TextOf(row, "text-contents/txt-desc"), c.desc);
    EXPECT_EQ(AchievementsWorld::TextOf(row, "progress-content/txt_achScore"), c.score);
    EXPECT_EQ(AchievementsWorld::TextOf(row, "reward-content/txt-rewardValue"), c.reward);
    EXPECT_NEAR(AchievementsWorld::Fill(row), c.fill, 1e-4);
    EXPECT_EQ(AchievementsWorld::Active(row, "reward-content/btn-collect"), c.collect);
    EXPECT_EQ(AchievementsWorld::Active(row, "reward-content/txt-reward"), c.rewardText);
    EXPECT_EQ(AchievementsWorld::Active(row, "reward-content"), !c.check);
    EXPECT_EQ(AchievementsWorld::Active(row, "img-checkmark"), c.check);
    EXPECT_EQ(AchievementsWorld::Flashes(row), "000");
  }
}

// Titles and goals in English and Spanish, also when the language changes while the screen is open.
TEST(AchievementScreen, TitlesAndGoalsFollowTheLanguage) {
  struct Case {
    const char* language;
    bool beforeOpening;
    const char* title;
    const char* desc;
  } cases[] = {
      {"English", true, "Gift Collector", "Collect 20 gifts"},
      {"Spanish", true, "Coleccionista de regalos", "Recoge 20 regalos"},
      {"Spanish", false, "Coleccionista de regalos", "Recoge 20 regalos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.beforeOpening ? " before" : " after") + " opening");
    AchievementsWorld a({{5, 1, Tiers({{5, 5, 20, true, true}, {20, 3, 40}, {50, 0, 80}})}});
    if (c.beforeOpening) a.ChangeLanguage(c.language);
    a.OpenScreen();
    if (!c.beforeOpening) a.ChangeLanguage(c.language);
    a.w.Advance(0.1);
    EXPECT_EQ(AchievementsWorld::TextOf(a.Row(1), "text-contents/txt-title"), c.title);
    EXPECT_EQ(AchievementsWorld::TextOf(a.Row(1), "text-contents/txt-desc"), c.desc);
  }
}

TEST(AchievementScreen, ScoresAreWrittenAsPlainDecimals) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{10, "10"}, {2.5f, "2.5"}, {0, "0"}, {200, "200"}, {0.25f, "0.25"}, {1234567, "1234567"}, {2e9f, "2000000000"}};
  for (const Case& c : cases) EXPECT_EQ(AchievementScreen::ScoreText(c.value), c.text) << c.value;
}

// Collecting the second of three tiers: the claim and its coins are saved before anything animates,
// the popup opens 0.45 s later, and once it is closed the row moves on to tier 3.
TEST(AchievementScreen, CollectingTheSecondTierSavesAtOnceThenTheRowMovesToTheThird) {
  AchievementsWorld a({{1, 1, Tiers({{10, 10, 25, true, true}, {50, 50, 50, true}, {200, 80, 100}})}});
  a.SetCoins(100);
  a.OpenScreen();
  GameObject* row = a.Row(1);
  ASSERT_TRUE(AchievementsWorld::Active(row, "reward-content/btn-collect"));
  a.Collect(1);
  a.w.Step();
  EXPECT_TRUE(AchievementsWorld::Active(row, "reward-content/btn-collect/achievement_press"));
  EXPECT_EQ(a.Coins(), 150);
  // Read back from disk while the popup has not even opened: the record holds the coins and the claim,
  // the achievements file the collected tier.
  UserProfileData saved = a.Saved();
  EXPECT_EQ(saved._TotalCoins, 150);
  EXPECT_EQ(saved._CompletedAchievementIds, "1_2_0");
  {
    auto doc = XMLParser::ParseXML(UserDataManager::Achievement_XML_Name, XMLParser::FileLocation::PersistantResource, true);
    ASSERT_TRUE(doc);
    auto back = achievement_xml::Read(*doc);
    ASSERT_EQ(back.list.size(), 1u);
    EXPECT_EQ(back.list[0].star, 2);
    EXPECT_TRUE(back.list[0].target[1].rewardCollected);
    EXPECT_FALSE(back.list[0].toDayDone);
  }
  EXPECT_NE(a.w.Top(), "AchievementCollectVideo");
  a.w.Advance(0.5);
  ASSERT_EQ(a.w.Top(), "AchievementCollectVideo");
  EXPECT_EQ(a.Popup()->rewardValue, 50);
  EXPECT_EQ(a.w.store->GetInt("Ac_Rateus_count", 0), 1);
  a.w.Advance(3.0);
  a.Press(a.PopupPart("btnNoThanks"));
  a.w.Advance(0.5);
  ASSERT_EQ(a.w.Top(), "AchievementScreen");
  // The bar empties and the glow slides, then star 2 flashes.
  a.w.Advance(1.1);
  EXPECT_LT(AchievementsWorld::Fill(row), 0.5f);
  EXPECT_TRUE(AchievementsWorld::Active(row, "progress-content/achievement_bar_fill"));
  EXPECT_EQ(AchievementsWorld::Flashes(row), "010");
  EXPECT_FALSE(AchievementsWorld::Active(row, "reward-content/btn-collect"));
  a.w.Advance(2.0);
  EXPECT_EQ(AchievementsWorld::Stars(row), "110");
  EXPECT_EQ(AchievementsWorld::Flashes(row), "000");
  EXPECT_EQ(AchievementsWorld::TextOf(row, "text-contents/txt-desc"), "Complete 200 levels in Classic mode");
  EXPECT_EQ(AchievementsWorld::TextOf(row, "progress-content/txt_achScore"), "80/200");
  EXPECT_EQ(AchievementsWorld::TextOf(row, "reward-content/txt-rewardValue"), "100");
  EXPECT_FLOAT_EQ(AchievementsWorld::Fill(row), 0.0f);
  EXPECT_TRUE(AchievementsWorld::Active(row, "reward-content/txt-reward"));
  EXPECT_FALSE(AchievementsWorld::Active(row, "progress-content/achievement_bar_fill"));
  EXPECT_TRUE(InputController::canInput());
  EXPECT_EQ(a.Coins(), 150);  // the animation pays nothing more
}

// The only tier of a one-tier achievement: stars 2 and 3 come in one after the other, then the check.
TEST(AchievementScreen, CollectingTheOnlyTierRevealsTheOtherStarsThenTheCheckMark) {
  AchievementsWorld a({{1, 0, Tiers({{5, 5, 30, true}})}});
  a.OpenScreen();
  GameObject* row = a.Row(1);
  auto* screen = a.screen->GetComponent<AchievementScreen>();
  EXPECT_EQ(screen->totalCompletedAchievements, 0);
  a.Collect(1);
  a.w.Advance(0.6);
  ASSERT_EQ(a.w.Top(), "AchievementCollectVideo");
  a.w.Advance(3.0);
  a.Press(a.PopupPart("btnNoThanks"));
  // Closed after the short delay; the row waits 0.5 s, then star 1 flashes.
  ASSERT_TRUE(a.w.RunUntil([&] { return a.w.Top() == "AchievementScreen"; }, 2, "the popup closed"));
  ASSERT_TRUE(a.w.RunUntil([&] { return AchievementsWorld::Flashes(row) == "100"; }, 1, "star 1 flashing"));
  ASSERT_TRUE(a.w.RunUntil([&] { return AchievementsWorld::Flashes(row) == "110"; }, 0.5, "star 2 flashing"));
  EXPECT_EQ(AchievementsWorld::Stars(row), "000");
  ASSERT_TRUE(a.w.RunUntil([&] { return AchievementsWorld::Flashes(row) == "111"; }, 0.5, "star 3 flashing"));
  EXPECT_FALSE(AchievementsWorld::Active(row, "img-checkmark"));
  ASSERT_TRUE(a.w.RunUntil([&] { return AchievementsWorld::Active(row, "img-checkmark"); }, 1, "the check mark"));
  EXPECT_EQ(AchievementsWorld::Stars(row), "111");
  EXPECT_EQ(AchievementsWorld::Flashes(row), "000");
  EXPECT_TRUE(AchievementsWorld::Active(row, "img-checkmark/star_particlegreen"));
  EXPECT_FALSE(AchievementsWorld::Active(row, "reward-content"));
  EXPECT_EQ(screen->totalCompletedAchievements, 1);
  EXPECT_TRUE(a.data->achDetails[0].completed);
}

// The last of three tiers ends with the check mark at once (no dark stars to reveal).
TEST(AchievementScreen, CollectingTheLastOfThreeTiersEndsWithTheCheckMark) {
  AchievementsWorld a({{1, 2, Tiers({{10, 10, 25, true, true}, {50, 50, 50, true, true}, {200, 200, 100, true}})}});
  a.OpenScreen();
  GameObject* row = a.Row(1);
  EXPECT_EQ(AchievementsWorld::Stars(row), "110");
  a.Collect(1);
  a.w.Advance(3.5);
  a.Press(a.PopupPart("btnNoThanks"));
  a.w.Advance(3.0);
  EXPECT_EQ(AchievementsWorld::Stars(row), "111");
  EXPECT_TRUE(AchievementsWorld::Active(row, "img-checkmark"));
  EXPECT_FALSE(AchievementsWorld::Active(row, "reward-content"));
  EXPECT_EQ(a.Saved()._CompletedAchievementIds, "1_3_1");
}

// The store reads its file again while a row animates (a restore from the cloud does): the animation goes
// on with the list as read (no stale record is touched) and gives input back at its end.
TEST(AchievementScreen, TheListReadAgainDuringTheAnimationIsFollowed) {
  AchievementsWorld a({{1, 0, Tiers({{10, 10, 25, true}, {50, 0, 50}, {200, 0, 100}})}, {2, 0, kThreeTiers}});
  a.OpenScreen();
  GameObject* row = a.Row(1);
  a.Collect(1);
  a.w.Advance(3.5);
  a.Press(a.PopupPart("btnNoThanks"));
  ASSERT_TRUE(a.w.RunUntil([&] { return a.w.Top() == "AchievementScreen"; }, 2, "the popup closed"));
  a.w.Advance(0.8);
  a.data->LoadAchievementData();
  a.w.Advance(3.0);
  EXPECT_EQ(AchievementsWorld::Stars(row), "100");
  EXPECT_EQ(AchievementsWorld::TextOf(row, "reward-content/txt-rewardValue"), "50");
  EXPECT_TRUE(InputController::canInput());
}

// A tier whose claim the store refuses (its reward already collected in the file) opens nothing and
// pays nothing; the row stays usable.
TEST(AchievementScreen, ARefusedCollectOpensNothingAndPaysNothing) {
  AchievementsWorld a({{1, 0, Tiers({{10, 10, 25, true}, {50, 0, 50}})}});
  a.SetCoins(40);
  a.OpenScreen();
  // The file says collected while the screen's list still offers it (an edit behind the screen's back).
  {
    pugi::xml_node t = achievement_xml::FindTarget(achievement_xml::FindAchievement(a.data->xdoc_achievementData, "1"), 1);
    achievement_xml::SetBool(t, "rewardCollected", true);
  }
  a.Collect(1);
  a.w.Advance(1.0);
  EXPECT_EQ(a.w.Top(), "AchievementScreen");
  EXPECT_EQ(a.Coins(), 40);
  EXPECT_FALSE(AchievementsWorld::Active(a.Row(1), "reward-content/btn-collect/achievement_press"));
  EXPECT_EQ(a.data->achDetails[0].star, 0);
}

// No game service can be signed in to: the menu's game-service button (with the badge) opens the screen
// after its sign-in attempt, with or without the consent that allows one.
TEST(AchievementScreen, TheMenuGameServiceButtonOpensTheScreen) {
  for (bool consent : {false, true}) {
    SCOPED_TRACE(consent ? "consent stored" : "no consent");
    AchievementsWorld a({{1, 0, kThreeTiers}});
    if (consent) {
      a.w.store->SetInt("GDPRPopup", 1);
      a.w.store->SetInt("PersonalizeOfferAcceptSet", 1);
    }
    a.Press(a.w.engine.FindObject("Btn_GPGS"));
    a.w.Advance(1.0);
    EXPECT_EQ(a.w.Top(), "AchievementScreen");
    EXPECT_NE(a.w.stack->PeekScreen()->GetComponent<AchievementScreen>(), nullptr);
  }
}

TEST(AchievementScreen, ClosingTheScreenRecountsTheMenuBadge) {
  AchievementsWorld a({{1, 0, Tiers({{10, 10, 25, true}, {50, 0, 50}})}, {2, 0, kThreeTiers}});
  MainMenu* menu = MainMenu::Instance();
  ASSERT_NE(menu, nullptr);
  menu->OnNotificationStatus();
  EXPECT_EQ(menu->notificationStatus, 1);
  a.OpenScreen();
  a.Collect(1);
  a.w.Advance(3.5);
  a.Press(a.PopupPart("btnNoThanks"));
  a.w.Advance(4.0);
  ASSERT_EQ(a.w.Top(), "AchievementScreen");
  // The count the screen's hiding makes, before the menu's own recount one second after a window closes.
  menu->notificationStatus = -1;
  a.Press(a.screen->Find("SafeArea/MainContent/btnClose"));
  a.w.Advance(0.5);
  EXPECT_EQ(a.w.Top(), "MainMenu");
  EXPECT_EQ(menu->notificationStatus, 0);
  EXPECT_FALSE(menu->achievementNotification->activeSelf());
}

}  // namespace
}  // namespace pel
