// The outside services as the game sees them in a build without them: the tournament reset, the banner
// listener's decisions and delayed "no banner" announcement, and the sign-ins that fail without their
// services. They run in the main scene's world, whose builder adds the banner listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/level_window_world.h"
#include "kit/services/banner_ad_listener.h"
#include "platform/services/facebook_manager.h"
#include "kit/services/gpgs_manager.h"
#include "kit/services/spot_ad_controller.h"
#include "kit/services/tournament_controller.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    bannerSub = BannerAdListener::OnAdBannerShowing.Subscribe([this](bool on) { banner.push_back(on); });
    WindowTemplates::Register("ServicesProbe", [](const std::string& n) {
      auto root = MakeWindowTemplate(n);
      AddMainContent(root.get(), {300, 200}, Color::White(), false);
      return root;
    });
  }
  ~ServicesTest() override { BannerAdListener::OnAdBannerShowing.Unsubscribe(bannerSub); }

  test::LevelWindowWorld w;
  std::vector<bool> banner;  // every announcement, in order
  SubscriptionId bannerSub = 0;
};

TEST_F(ServicesTest, TheResetForgetsTheTournamentKeysAndTheLiveControllersState) {
  for (std::string_view key : TournamentController::kResetKeys) w.store->SetInt(key, 1);
  // The old score and the leaderboard counter outlive a tournament.
  w.store->SetInt("TournamentScoreOld", 40);
  w.store->SetInt("Leaderboard_Counter", 3);
  w.store->SetInt(keys::MainMenuTips, 1);

  // No controller in this build: the reset still clears the stored record.
  ASSERT_EQ(TournamentController::Instance(), nullptr);
  TournamentController::ResetTournamentdata();
  for (std::string_view key : TournamentController::kResetKeys) EXPECT_FALSE(w.store->HasKey(key)) << key;
  EXPECT_EQ(w.store->GetInt("TournamentScoreOld"), 40);
  EXPECT_EQ(w.store->GetInt("Leaderboard_Counter"), 3);
  EXPECT_EQ(w.store->GetInt(keys::MainMenuTips), 1);

  // A live controller also loses its flags, list and score.
  auto* t = w.engine.CreateObject("TournamentController")->AddComponent<TournamentController>();
  ASSERT_EQ(TournamentController::Instance(), t);
  t->IsTournamentstart = t->IsLeaderBoardFetch = t->IsTournamentComplete = true;
  t->LeaderboardList = {{12, "me"}};
  t->ModeScore = 12;
  w.store->SetInt(TournamentController::kIsTournamentRunning, 1);
  TournamentController::ResetTournamentdata();
  EXPECT_FALSE(t->IsTournamentstart || t->IsLeaderBoardFetch || t->IsTournamentComplete);
  EXPECT_TRUE(t->LeaderboardList.empty());
  EXPECT_EQ(t->ModeScore, 0);
  EXPECT_FALSE(w.store->HasKey(TournamentController::kIsTournamentRunning));
  w.engine.Destroy(t->gameObject());
  w.Step();
  EXPECT_EQ(TournamentController::Instance(), nullptr);
}

TEST_F(ServicesTest, TheBannerListenerDecidesAfterEveryWindowChangeAndThereIsNeverABanner) {
  BannerAdListener* listener = BannerAdListener::Instance();
  ASSERT_NE(listener, nullptr) << "the main scene adds the banner listener";
  w.stack->SpawnUIScreen("ServicesProbe", false, true);
  ASSERT_EQ(banner, std::vector<bool>{false});
  EXPECT_EQ(listener->screenName(), "ServicesProbe");
  EXPECT_TRUE(listener->screenSpawned());
  EXPECT_FALSE(listener->bannerShowing());

  w.Advance(1.0);
  w.stack->OnBackButtonPressed(true);
  w.Step();
  EXPECT_EQ(banner, (std::vector<bool>{false, false}));
  EXPECT_FALSE(listener->screenSpawned());

  // After a help overlay the decision is made again for the window on top.
  banner.clear();
  listener->ShowBannerAdsAfterHelp();
  EXPECT_EQ(banner, std::vector<bool>{false});
  EXPECT_EQ(listener->screenName(), "MainMenu");
}

TEST_F(ServicesTest, HidingTheBannerAnnouncesItHalfASecondLaterOnceEvenWhenAskedTwice) {
  BannerAdListener* listener = BannerAdListener::Instance();
  ASSERT_NE(listener, nullptr);
  listener->HideBannerAndHouseAd();
  w.Advance(0.3);
  EXPECT_TRUE(banner.empty()) << "announced before the half second";
  listener->HideBannerAndHouseAd();  // restarts the wait
  w.Advance(0.35);
  EXPECT_TRUE(banner.empty()) << "the first call's wait was not restarted";
  w.Advance(0.2);
  EXPECT_EQ(banner, std::vector<bool>{false});
  w.Advance(1.0);
  EXPECT_EQ(banner, std::vector<bool>{false});
}

TEST_F(ServicesTest, SignInsWithoutTheirServicesFailAndSaySo) {
  struct Case {
    int gdpr, personalised;
    bool attempted;
  };
  const Case cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
  std::vector<bool> gpgs;
  const SubscriptionId sub = GPGSManager::OnLoginResponse.Subscribe([&](bool ok) { gpgs.push_back(ok); });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gdpr) + "/" + std::to_string(c.personalised));
    gpgs.clear();
    w.store->SetInt(keys::GDPRPopup, c.gdpr);
    w.store->SetInt(keys::PersonalizeOfferAcceptSet, c.personalised);
    EXPECT_EQ(GPGSManager::Login(), c.attempted);
    EXPECT_EQ(gpgs, c.attempted ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_FALSE(GPGSManager::isGPGSLogin);
  }
  GPGSManager::OnLoginResponse.Unsubscribe(sub);

  std::vector<bool> social;
  const SubscriptionId fb = FacebookManager::OnLoginResponse.Subscribe([&](bool ok) { social.push_back(ok); });
  FacebookManager::Login();
  EXPECT_EQ(social, std::vector<bool>{false});
  EXPECT_FALSE(FacebookManager::IsUserLoggedIn());
  EXPECT_EQ(FacebookManager::meId, "1");
  FacebookManager::OnLoginResponse.Unsubscribe(fb);

  // No house-ad catalogue: neither the online wall nor the button.
  EXPECT_FALSE(SpotAdController::CatalogueAvailable());
  EXPECT_FALSE(SpotAdController::ButtonShown());
}

}  // namespace
}  // namespace pel
