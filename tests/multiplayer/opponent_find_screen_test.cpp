// The search window in the program's world (its wiring, the lives, the level window): the first matches
// meet the computer without the relay and play the match level to a result; a search that ends before a
// match gives its life back once and its window closes once (close button, back key, not found); a real
// opponent found on the relay before the wait ends is played, the master publishing the start time; a
// room whose rounds cannot be read ends the search with the life back; the unlock at the exact price.
#include <gtest/gtest.h>

#include "kit/popups/popup_parts.h"
#include "kit/lives/life_controller.h"
#include "kit/lives/life_panel.h"
#include "match_world.h"
#include "menus/main_menu.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

using test::MatchWorld;

class SearchWorld : public MatchWorld {
 public:
  SearchWorld() {
    for (int level = 1; level <= 6; ++level) {
      MatchLevel("Multiplayer/Easy", level);
      MatchLevel("Multiplayer/Medium", level);
      MatchLevel("Multiplayer/Hard", level);
    }
    lives = LifeController::Instance();
  }
  opponentFindScreen* Open() {
    GameObject* o = w.stack->SpawnUIScreen("opponentFindScreen", false, true);
    w.Advance(0.8);
    return o ? o->GetComponent<opponentFindScreen>() : nullptr;
  }
  // Presses a button of the top window by its path under "SafeArea/MainContent", once the gate is open.
  void Press(const std::string& button) {
    ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }, 5, "the input gate"));
    GameObject* top = w.stack->PeekScreen();
    GameObject* b = top ? top->Find("SafeArea/MainContent/" + button) : nullptr;
    ASSERT_TRUE(b && b->GetComponent<Button>()) << button << " on " << w.Top();
    b->GetComponent<Button>()->Invoke();
  }
  // Presses Play and waits until the life is spent; returns the time it was.
  double PlayAndSpend(opponentFindScreen* s) {
    Press("btnPlay");
    Handle<opponentFindScreen> h(s);
    EXPECT_TRUE(w.RunUntil([h] { return h.Get() && h->lifeSpent; }, 5, "the life spent"));
    return w.engine.timeSeconds();
  }
  std::vector<std::string> Windows() const {
    std::vector<std::string> names;
    for (GameObject* o : w.stack->WindowsTopFirst()) names.push_back(o->name());
    return names;
  }
  LifeController* lives = nullptr;
};

TEST(OpponentSearch, TheFirstMatchesMeetTheComputerWithoutTheRelayAndPlayTheMatchLevel) {
  SearchWorld m;
  m.w.store->SetInt(keys::multiplayer_isPlayFirstTime, 0);
  opponentFindScreen* s = m.Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(m.lives->livesCount, 5) << "nothing is spent before Play";
  const double spent = m.PlayAndSpend(s);
  EXPECT_EQ(m.lives->livesCount, 4);
  Handle<opponentFindScreen> h(s);
  ASSERT_TRUE(m.w.RunUntil([h] { return h.Get() && h->RotationEffectCalled; }, 4, "the computer's hand-over"));
  const double announced = m.w.engine.timeSeconds() - spent;
  EXPECT_GE(announced, 1.0 - 0.02);
  EXPECT_LE(announced, 3.0 + 0.02);
  EXPECT_TRUE(Constants::isAIPlayer);
  EXPECT_TRUE(NetworkManager::Existing() == nullptr || !NetworkManager::Existing()->HasClient()) << "no relay for the first matches";
  EXPECT_EQ(m.w.store->GetInt("AIPlayerCountForFirstTime", 0), 1);
  EXPECT_FALSE(m.w.profile->otherPlayerProfileData.nikName.empty());
  ASSERT_TRUE(m.w.RunUntil([h] { return h.Get() && h->settlingSteps == 6; }, 5, "the spin's end"));
  EXPECT_EQ(h->slowingSteps, 7);
  EXPECT_TRUE(h->stopAnim);
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.Top() == "Gameplay"; }, 10, "the match level"));
  EXPECT_EQ(m.lives->livesCount, 4) << "a match keeps its life";
  EXPECT_EQ(m.w.store->GetInt(keys::multiplayer_isPlayFirstTime, 0), 1) << "the match is counted as it opens";
  EXPECT_EQ(m.w.profile->GetGameType(), GameType::MultiplayerMode);
  // The computer places the level's two groups and wins: the result is recorded and shown.
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.Top() == "WinnerScreen"; }, 45, "the result"));
  EXPECT_EQ(m.w.profile->_UserProfileData->_TotalMultiplayerLost, 1);
  EXPECT_EQ(m.w.profile->_UserProfileData->_TotalMultiplayerWon, 0);
  m.Press("btnClose");
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.Top() == "MainMenu"; }, 5, "the way home"));
  EXPECT_EQ(m.w.profile->GetGameType(), GameType::NormalMode);
}

TEST(OpponentSearch, ASearchWithoutAMatchGivesItsLifeBackOnceAndClosesOnce) {
  enum class End { CloseButton, BackKey, NotFound };
  for (const End end : {End::CloseButton, End::BackKey, End::NotFound}) {
    SCOPED_TRACE(static_cast<int>(end));
    SearchWorld m;
    m.w.store->SetInt(keys::multiplayer_isPlayFirstTime, 3);  // a real search on the relay
    opponentFindScreen* s = m.Open();
    m.PlayAndSpend(s);
    EXPECT_EQ(m.lives->livesCount, 4);
    NetworkManager* n = NetworkManager::Existing();
    ASSERT_TRUE(m.w.RunUntil([&] { return n && n->HasClient() && n->client().InRoom(); }, 5, "a room of its own"));
    if (end == End::CloseButton) {
      m.Press("btnClose");
      m.w.Advance(1.0);
    } else if (end == End::BackKey) {
      m.w.stack->OnBackButtonPressed(false);
      m.w.Advance(1.0);
    } else {
      DeviceNetwork::SetInternetAvailable(false);  // the hand-over at 18 s needs a network
      m.w.Advance(31);
      EXPECT_EQ(m.w.Top(), "opponentNotFound");
      EXPECT_EQ(m.lives->livesCount, 5);
      m.Press("btnClose");
      m.w.Advance(1.0);
    }
    EXPECT_EQ(m.Windows(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(m.lives->livesCount, 5);
    EXPECT_EQ(n->client().state(), RelayState::Disconnected);
    m.w.Advance(40);
    EXPECT_EQ(m.lives->livesCount, 5) << "one refund only";
    EXPECT_EQ(m.Windows(), std::vector<std::string>{"MainMenu"});
  }
}

// The window's lives panel counts from 29:59 once the search has spent a life, and its refill waits
// while the search runs; with no life left Play opens the refill popup and spends nothing.
TEST(OpponentSearch, TheLivesPanelFollowsThePlayButton) {
  {
    SearchWorld m;
    m.w.store->SetInt(keys::multiplayer_isPlayFirstTime, 3);
    opponentFindScreen* s = m.Open();
    ASSERT_TRUE(LifePanel::searchAllowsLifeButton);
    EXPECT_TRUE(LifePanel::searchAllowsLifeButton()) << "before Play the refill is open";
    m.PlayAndSpend(s);
    m.w.Advance(1.05);
    GameObject* window = m.w.stack->PeekScreen();
    EXPECT_EQ(TextAt(window, "SafeArea/MainContent/LifePanel/txtRefillTime")->text, "Next in 29:59");
    EXPECT_EQ(TextAt(window, "SafeArea/MainContent/LifePanel/imgLife/txtLives")->text, "4");
    EXPECT_FALSE(LifePanel::searchAllowsLifeButton()) << "the panel's button waits for the search";
  }
  SearchWorld m;
  while (m.lives->livesCount > 0) m.lives->ReduceLife(1);
  m.Open();
  m.Press("btnPlay");
  m.w.Advance(1.0);
  EXPECT_EQ(m.w.Top(), "LifeRefillPopup");
  EXPECT_EQ(m.lives->livesCount, 0);
  m.w.Advance(40);
  EXPECT_EQ(m.lives->livesCount, 0) << "no search, no refund";
}

TEST(OpponentSearch, ARealOpponentFoundJustBeforeTheWaitEndsIsPlayed) {
  SearchWorld m;
  // The third match (its rounds are fixed levels the world holds), on the relay by the remote value.
  m.w.store->SetInt(keys::multiplayer_isPlayFirstTime, 2);
  m.rc->remoteConfigData.multiplayer_GameWith_AI = 0;
  RelayClient& other = m.Other("Rival");
  other.SetLocalPlayerProperties([] {
    RelayTable t;
    t.Set("UserName", RelayValue::Text("Rival\x07"));
    t.Set("UserLeauge", RelayValue::Int(40));
    return t;
  }());
  opponentFindScreen* s = m.Open();
  const double spent = m.PlayAndSpend(s);
  NetworkManager* n = NetworkManager::Existing();
  ASSERT_TRUE(m.w.RunUntil([&] { return n && n->HasClient() && n->client().InRoom(); }, 5, "a room of its own"));
  m.w.Advance(17.9 - (m.w.engine.timeSeconds() - spent) - 0.1);
  other.JoinRandomRoom(NetworkManager::lobby, "C0=0 AND C1=2", 2);
  Handle<opponentFindScreen> h(s);
  ASSERT_TRUE(m.w.RunUntil([h] { return h.Get() && h->RotationEffectCalled; }, 1, "the opponent found"));
  EXPECT_LT(m.w.engine.timeSeconds() - spent, 18.0);
  EXPECT_FALSE(Constants::isAIPlayer);
  EXPECT_EQ(m.w.profile->otherPlayerProfileData.nikName, "Rival");
  EXPECT_EQ(m.w.profile->otherPlayerProfileData.UserLeauge, 10);
  // The master (the room's creator) publishes the start 12 s ahead on the relay's clock.
  ASSERT_TRUE(m.w.RunUntil([&] { return other.CurrentRoom()->properties.Has("StartTime"); }, 8, "the start time"));
  const double start = *other.CurrentRoom()->properties.Find("StartTime")->AsNumber();
  EXPECT_NEAR(start, other.ServerTime() + 12, 3.5);
  EXPECT_FALSE(other.CurrentRoom()->isOpen);
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.Top() == "Gameplay"; }, 10, "the match level"));
  EXPECT_EQ(m.lives->livesCount, 4);
  EXPECT_EQ(m.w.profile->SendMultiplayerLevelDataList.size(), 3u);
  m.w.Advance(3);
  EXPECT_EQ(m.w.Top(), "Gameplay") << "the computer does not play a real opponent's match";
  // The opponent solves first: its call ends the match, lost.
  other.Rpc(1, GamePlayContoller::kResultCall, RpcTarget::Others, RelayValue::Int(1));
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.Top() == "WinnerScreen"; }, 5, "the result"));
  EXPECT_EQ(m.w.profile->_UserProfileData->_TotalMultiplayerLost, 1);
}

TEST(OpponentSearch, ARoomWhoseRoundsCannotBeReadEndsTheSearchWithTheLifeBack) {
  SearchWorld m;
  m.w.store->SetInt(keys::multiplayer_isPlayFirstTime, 3);
  RelayClient& other = m.Other("Cheat");
  RelayRoomOptions o = MatchWorld::RoomOptions();
  o.initialProperties.Set("currentRoundNo", RelayValue::Int(2));
  o.initialProperties.Set("MultiPlayerCsvFileParameter0", MatchWorld::Record("Multiplayer/Easy", 1));
  o.initialProperties.Set("MultiPlayerCsvFileParameter1", RelayValue::Bytes({1}));  // the cleared byte
  other.CreateRoom("Room_12345", NetworkManager::lobby, o);
  ASSERT_TRUE(m.w.RunUntil([&] { return other.InRoom(); }, 5));
  opponentFindScreen* s = m.Open();
  m.PlayAndSpend(s);
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.Top() == "opponentNotFound"; }, 15, "the search's end"));
  EXPECT_EQ(m.lives->livesCount, 5);
  EXPECT_NE(m.w.Top(), "Gameplay");
  m.Press("btnClose");
  m.w.Advance(1.0);
  EXPECT_EQ(m.Windows(), std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(m.lives->livesCount, 5);
}

TEST(OpponentSearch, TheUnlockAtExactlyThePriceLeavesNoCoinsAndCountsThemAsSpent) {
  SearchWorld m;
  UserProfileData& d = *m.w.profile->_UserProfileData;
  const int price = RemoteConfig::Data().multiplayer_UnlockCoinValue;
  m.w.profile->UpdateTotalCoin(price - m.w.profile->GetTotalCoin(), CoinType::freeCoins, false);
  const int free = d._FreeCoins, spent = d._SpentCoins;
  m.w.stack->SpawnUIScreen("UnlockMultiplayer", false, true);
  m.w.Advance(0.8);
  m.Press("btnCoins");
  ASSERT_TRUE(m.w.RunUntil([&] { return m.w.Top() == "opponentFindScreen"; }, 5, "the search"));
  EXPECT_EQ(m.w.profile->GetTotalCoin(), 0);
  EXPECT_EQ(d._SpentCoins, spent + price);
  EXPECT_EQ(d._FreeCoins, free) << "an unlock is not counted as free coins";
  EXPECT_EQ(m.w.store->GetInt(keys::is_multiplayer_Unlocked, 0), 1);
}

}  // namespace
}  // namespace pel
