// The refill popup on the main menu's world: what it shows with and without lives, the video and coin
// refills with their thanks, the coin shop when coins are short, videos it did not ask for, and closing
// itself when the refill clock fills the lives.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/level_window_world.h"
#include "kit/lives/life_controller.h"
#include "kit/lives/life_panel.h"
#include "lives/life_refill_popup.h"
#include "menus/main_menu.h"
#include "platform/storage/settings_store.h"
#include "platform/services/device_network.h"
#include "platform/services/rewarded_video.h"
#include "platform/ui/button.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "shell/windows/input_controller.h"

namespace pel {
namespace {

class RefillWorld {
 public:
  RefillWorld() {
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(true);
    w.Advance(4.0);  // the controller's start routine
    lives = LifeController::Instance();
  }
  ~RefillWorld() {
    GoogleAdMobController::ResetForTests();
    DeviceNetwork::SetInternetAvailable(std::nullopt);
  }
  void SetLives(int n) {
    lives->livesCount = 5;
    for (int i = 5; i > n; --i) lives->ReduceLife(1);
  }
  void SetCoins(int n) { w.profile->UpdateTotalCoin(n - w.profile->GetTotalCoin(), CoinType::freeCoins, false); }
  GameObject* Open() {
    GameObject* o = w.stack->SpawnUIScreen("LifeRefillPopup", false, true);
    w.Advance(0.8);  // past the opening and the gate
    return o;
  }
  // Presses a button of the top window by its path under "SafeArea/MainContent", after the gate opens.
  void Press(const std::string& button) {
    ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }, 5, "the input gate"));
    GameObject* top = w.stack->PeekScreen();
    GameObject* b = top ? top->Find("SafeArea/MainContent/" + button) : nullptr;
    ASSERT_TRUE(b && b->GetComponent<Button>()) << button << " on " << w.Top();
    b->GetComponent<Button>()->Invoke();
  }
  std::string TextOf(GameObject* window, const std::string& path) {
    Text* t = TextAt(window, "SafeArea/MainContent/" + path);
    return t ? t->text : "<none>";
  }

  test::LevelWindowWorld w;
  LifeController* lives = nullptr;
};

TEST(LifeRefillPopup, ShowsTheTitleAndCountOfTheLivesLeft) {
  struct Case {
    int lives;
    const char* title;
    bool noEnergy;
    const char* youHave;
  } cases[] = {{0, "Out of lives", true, nullptr}, {2, "Need more lives?", false, "You have 2 lives"},
               {4, "Need more lives?", false, "You have 4 lives"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    RefillWorld r;
    r.SetLives(c.lives);
    GameObject* p = r.Open();
    ASSERT_EQ(r.w.Top(), "LifeRefillPopup");
    EXPECT_EQ(r.TextOf(p, "txt_title"), c.title);
    EXPECT_EQ(p->Find("SafeArea/MainContent/NoEnergy")->activeSelf(), c.noEnergy);
    EXPECT_EQ(p->Find("SafeArea/MainContent/YouHave")->activeSelf(), !c.noEnergy);
    if (c.youHave) {
      EXPECT_EQ(r.TextOf(p, "YouHave/txtyouHave"), c.youHave);
    }
    EXPECT_EQ(r.TextOf(p, "btnCoins/Text"), "200");
    EXPECT_EQ(r.TextOf(p, "btnVideo/Text"), "+3 lives");
  }
}

TEST(LifeRefillPopup, AVideoAddsItsLivesUpToTheMaximumAndOnlyACompletedOnePays) {
  struct Case {
    int lives;
    SimulatedVideoOutcome outcome;
    bool online;
    int after;
    const char* top;  // once everything has settled
    const char* thanks;
  } cases[] = {
      {4, SimulatedVideoOutcome::Complete, true, 5, "ThanksForLife", " + 1"},
      {1, SimulatedVideoOutcome::Complete, true, 4, "ThanksForLife", " + 3"},
      {0, SimulatedVideoOutcome::Complete, true, 3, "ThanksForLife", " + 3"},
      {2, SimulatedVideoOutcome::Cancel, true, 2, "LifeRefillPopup", nullptr},
      {2, SimulatedVideoOutcome::Fail, true, 2, "LifeRefillPopup", nullptr},
      {2, SimulatedVideoOutcome::None, true, 2, "WatchMoreVideosPopup", nullptr},
      {2, SimulatedVideoOutcome::Complete, false, 2, "ConnectionLostPopup", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lives) + " " + std::to_string(static_cast<int>(c.outcome)) + (c.online ? "" : " offline"));
    RefillWorld r;
    r.SetLives(c.lives);
    GoogleAdMobController::Simulated().SetOutcome(c.outcome);
    DeviceNetwork::SetInternetAvailable(c.online);
    r.Open();
    r.Press("btnVideo");
    r.w.Advance(3.0);
    EXPECT_EQ(r.lives->livesCount, c.after);
    EXPECT_EQ(r.w.Top(), c.top);
    if (c.thanks) {
      EXPECT_EQ(r.TextOf(r.w.stack->PeekScreen(), "txtCoinValue"), c.thanks);
    }
    if (c.outcome == SimulatedVideoOutcome::None) {
      auto* more = r.w.stack->PeekScreen()->GetComponent<WatchMoreVideosPopup>();
      ASSERT_NE(more, nullptr);
      EXPECT_EQ(more->placement(), AdPlacement::NotDefine);
    }
  }
}

TEST(LifeRefillPopup, AVideoItDidNotAskForOrOneAlreadyPaidPaysNothing) {
  RefillWorld r;
  r.SetLives(1);
  r.Open();
  // Another window's video, and a refill-placement video nobody here asked for.
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CoinShopPopup);
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);
  r.w.Advance(1.0);
  EXPECT_EQ(r.lives->livesCount, 1);
  // Its own video pays once, even when the outcome is announced twice.
  r.Press("btnVideo");
  ASSERT_TRUE(r.w.RunUntil([&] { return r.lives->livesCount != 1; }, 3, "the video's lives"));
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::NotDefine);
  r.w.Advance(1.0);
  EXPECT_EQ(r.lives->livesCount, 4);
}

TEST(LifeRefillPopup, CoinsFillEveryLifeAndTooFewOpenTheCoinShop) {
  struct Case {
    int lives;
    int coins;
    int coinsAfter;
    int livesAfter;
    const char* top;
    const char* thanks;
  } cases[] = {
      {1, 200, 0, 5, "ThanksForLife", " + 4"},
      {0, 450, 250, 5, "ThanksForLife", " + 5"},
      {1, 199, 199, 1, "CoinShopPopup", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lives) + " lives, " + std::to_string(c.coins) + " coins");
    RefillWorld r;
    r.SetLives(c.lives);
    r.SetCoins(c.coins);
    r.Open();
    r.Press("btnCoins");
    r.w.Advance(1.0);
    EXPECT_EQ(r.w.profile->GetTotalCoin(), c.coinsAfter);
    EXPECT_EQ(r.lives->livesCount, c.livesAfter);
    EXPECT_EQ(r.w.Top(), c.top);
    if (c.thanks) {
      EXPECT_EQ(r.TextOf(r.w.stack->PeekScreen(), "txtCoinValue"), c.thanks);
    } else {
      ASSERT_GE(r.w.stack->WindowsTopFirst().size(), 2u);
      EXPECT_EQ(r.w.stack->WindowsTopFirst()[1]->name(), "LifeRefillPopup");  // stays beneath the shop
    }
  }
}

TEST(LifeRefillPopup, ClosesItselfWhenTheRefillClockFillsTheLivesWhileOnTop) {
  RefillWorld r;
  r.SetLives(4);
  r.Open();
  r.lives->RefillTime = 2;
  r.w.Advance(2.5);
  EXPECT_EQ(r.lives->livesCount, 5);
  EXPECT_EQ(r.w.Top(), "MainMenu");
}

// The menu's panel reads the running countdown at once: shown again (the menu coming back under a closed
// window) and when a life is spent from full, not the template's "Next in ###" or the full mark until the
// next tick; at a full count it reads the full mark.
TEST(LifePanel, ThePanelReadsTheCountdownAtOnce) {
  struct Case {
    int lives;
    bool spendWhileShown;
    const char* expected;  // nullptr: the countdown of the controller's RefillTime
  };
  for (const Case& c : {Case{2, false, nullptr}, Case{5, false, "Full"}, Case{5, true, "Next in 30:00"}}) {
    SCOPED_TRACE(std::to_string(c.lives) + (c.spendWhileShown ? " then a spend" : ""));
    RefillWorld r;
    r.SetLives(c.lives);
    r.w.Advance(2.5);
    GameObject* panel = FindByPath(r.w.engine, "UICanvas/MainMenu/SafeArea/LifePanel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(false);
    Text* text = TextAt(panel, "txtRefillTime");
    ASSERT_NE(text, nullptr);
    text->SetText("Next in ###");
    panel->SetActive(true);  // no frame stepped: what the show itself wrote
    if (c.spendWhileShown) r.lives->ReduceLife(1);
    EXPECT_EQ(text->text, c.expected ? std::string(c.expected) : "Next in " + LifeController::CountdownText(r.lives->RefillTime));
  }
}

// The menu's match button opens the search only with a life left (the search spends it once Play is pressed).
TEST(MatchButton, TheMenusMatchButtonStartsASearchOnlyWithALifeLeft) {
  struct Case {
    int lives;
    const char* top;
    int livesAfter;
    GameModes modeAfter;
  };
  for (const Case& c : {Case{0, "LifeRefillPopup", 0, GameModes::ClassicMode}, Case{1, "opponentFindScreen", 1, GameModes::MultiplayerMode}}) {
    SCOPED_TRACE(c.lives);
    RefillWorld r;
    r.w.store->SetInt("is_multiplayer_Unlocked", 1);
    r.w.profile->SetGameMode(GameModes::ClassicMode);
    r.SetLives(c.lives);
    ASSERT_NE(MainMenu::Instance(), nullptr);
    MainMenu::Instance()->OnMultiplayerButton();
    r.w.Advance(1.0);
    EXPECT_EQ(r.w.Top(), c.top);
    EXPECT_EQ(r.lives->livesCount, c.livesAfter);
    EXPECT_EQ(r.w.profile->GetGameMode(), c.modeAfter);
  }
}

}  // namespace
}  // namespace pel
