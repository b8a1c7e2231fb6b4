// The relay manager against the loopback relay: the search's joins, the one creation after four failures
// (named "Room_" and five or six digits, the creator's rounds published with the join, the counter back at
// 0), the player properties and nickname it publishes, the opponent's departure as the match hears it, and
// the clear step. The relay's own rules are the relay contract's (tests/platform/relay).
#include <gtest/gtest.h>

#include <regex>

#include "match_world.h"
#include "multiplayer/opponent_properties.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

using test::MatchWorld;
using R = NetworkManager::PhotonResponses;

struct Heard {
  std::vector<R> responses;
  SubscriptionId id = 0;
  Heard() { id = NetworkManager::OnPhotonResponse.Subscribe([this](R r) { responses.push_back(r); }); }
  ~Heard() { NetworkManager::OnPhotonResponse.Unsubscribe(id); }
  int Count(R r) const { return static_cast<int>(std::count(responses.begin(), responses.end(), r)); }
};

// Connects the manager and runs one search to a room (its own, or one already waiting).
NetworkManager* Search(MatchWorld& m) {
  NetworkManager::searchWindowOpen = [] { return true; };
  NetworkManager::Connect(false);
  NetworkManager* n = NetworkManager::Instance();
  EXPECT_TRUE(m.w.RunUntil([&] { return n->client().IsConnectedAndReady(); }, 5, "the connection"));
  n->StartMatchMaking();
  EXPECT_TRUE(m.w.RunUntil([&] { return n->client().InRoom(); }, 5, "a room"));
  m.w.harness.Steps(3);
  NetworkManager::searchWindowOpen = nullptr;
  return n;
}

TEST(NetworkManager, FourFailedJoinsMakeOneRoomWhoseCreatorPublishesTheRounds) {
  MatchWorld m;
  m.w.profile->currentRoundNo = 3;
  m.w.profile->SetGameMode(GameModes::MultiplayerMode);
  m.w.profile->LevelDataForMultiplayer(false);
  ASSERT_EQ(m.w.profile->MultiPlayerCsvFileParameterbytesList.size(), 3u);
  Heard heard;
  NetworkManager* n = Search(m);
  ASSERT_TRUE(n->client().InRoom());
  EXPECT_EQ(heard.Count(R::OnJoinRoomFailed), 4);
  EXPECT_EQ(heard.Count(R::OnJoinedRoom), 1);
  EXPECT_EQ(heard.responses.back(), R::OnJoinedRoom);
  EXPECT_EQ(n->currentRetryCount, 0);
  EXPECT_EQ(m.relay.RoomNames().size(), 1u);
  const std::string name = n->client().CurrentRoom()->name;
  EXPECT_TRUE(std::regex_match(name, std::regex("Room_[0-9]{5,6}"))) << name;
  const int number = std::stoi(name.substr(5));
  EXPECT_TRUE(number >= 10000 && number < 200000) << name;
  EXPECT_TRUE(n->client().IsMasterClient());

  // Another device finds the room by the filter and reads the creator's three rounds.
  RelayClient& other = m.Other();
  other.JoinRandomRoom(NetworkManager::lobby, "C0=0 AND C1=2", 2);
  ASSERT_TRUE(m.w.RunUntil([&] { return other.InRoom() && other.CurrentRoom()->properties.Has("currentRoundNo"); }, 5));
  const RelayTable& props = other.CurrentRoom()->properties;
  auto rounds = ReadRoomRounds(props, [](const SendMultiplayerLevelData&) { return true; });
  ASSERT_TRUE(rounds.ok()) << rounds.error();
  EXPECT_EQ(*rounds, m.w.profile->SendMultiplayerLevelDataList);
  ASSERT_TRUE(props.Find("currentMode") && props.Find("currentMode")->AsText());
  EXPECT_EQ(*props.Find("currentMode")->AsText(), "MultiplayerMode");
  ASSERT_TRUE(m.w.RunUntil([] { return GameController::isOtherPlayerConnected; }, 2));
  EXPECT_EQ(GameController::OtherPlayerName, "Other");
  EXPECT_EQ(heard.Count(R::OnPhotonPlayerConnected), 1);
}

TEST(NetworkManager, APlayerCalledNAPublishesItsUserNameButKeepsNAAsItsRelayNickname) {
  struct Case {
    const char* nick;
    const char* user;
    const char* published;
    const char* relayNick;
  };
  for (const Case& c : {Case{"NA", "Guest1234567", "Guest1234567", "NA"}, Case{"", "Guest77", "Guest77", "Guest77"},
                        Case{"Mara", "Guest5", "Mara", "Mara"}}) {
    SCOPED_TRACE(c.nick);
    MatchWorld m;
    m.w.profile->_UserProfileData->_UserNickName = c.nick;
    m.w.profile->_UserProfileData->_UserName = c.user;
    RelayClient& other = m.Other();
    other.CreateRoom("Room_10001", NetworkManager::lobby, MatchWorld::RoomOptions());
    ASSERT_TRUE(m.w.RunUntil([&] { return other.InRoom(); }, 5));
    NetworkManager* n = Search(m);
    ASSERT_TRUE(m.w.RunUntil([&] { return other.CurrentRoom()->players.size() == 2; }, 5));
    const RelayPlayer& me = other.CurrentRoom()->players.back();
    EXPECT_EQ(me.nickName, c.relayNick);
    ASSERT_TRUE(me.properties.Find("UserName") && me.properties.Find("UserNickName"));
    EXPECT_EQ(*me.properties.Find("UserName")->AsText(), c.published);
    EXPECT_EQ(*me.properties.Find("UserNickName")->AsText(), c.published);
    const OtherPlayerData read = ReadOpponentProperties(me.properties);
    EXPECT_EQ(read.nikName, c.published);
    EXPECT_TRUE(read.PlayerDP) << "the player's picture travels as a PNG";
    // The joiner learns the master's name; its counter is back at 0 after one join.
    EXPECT_EQ(GameController::OtherPlayerName, "Other");
    EXPECT_TRUE(GameController::isOtherPlayerConnected);
    EXPECT_EQ(n->currentRetryCount, 0);
  }
}

TEST(NetworkManager, TheOpponentCountsAsGoneWhenItLeftForGoodOrHadAnnouncedAPause) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused);
    MatchWorld m;
    NetworkManager* n = Search(m);
    RelayClient& other = m.Other();
    other.JoinRandomRoom(NetworkManager::lobby, "C0=0 AND C1=2", 2);
    ASSERT_TRUE(m.w.RunUntil([] { return GameController::isOtherPlayerConnected; }, 5));
    Heard heard;  // subscribed late: the callbacks above ran without a listener and still kept the record
    GameController::isOtherPlayerGamePause = paused;
    m.relay.SetLinkDropped("other", true);  // the relay times it out and keeps its place
    ASSERT_TRUE(m.w.RunUntil([] { return !GameController::isOtherPlayerConnected; }, 15, "the drop"));
    m.w.harness.Steps(2);
    EXPECT_EQ(n->client().CurrentRoom()->players.size(), 2u) << "still listed, as inactive";
    EXPECT_EQ(heard.Count(R::OnPhotonPlayerDisconnected), paused ? 1 : 0);
    EXPECT_EQ(GameController::OtherPlayerName, "Other");
  }
  MatchWorld m;
  Search(m);
  RelayClient& other = m.Other();
  other.JoinRandomRoom(NetworkManager::lobby, "C0=0 AND C1=2", 2);
  ASSERT_TRUE(m.w.RunUntil([] { return GameController::isOtherPlayerConnected; }, 5));
  Heard heard;
  other.LeaveRoom(false);
  ASSERT_TRUE(m.w.RunUntil([&] { return heard.Count(R::OnPhotonPlayerDisconnected) == 1; }, 5, "the departure"));
  EXPECT_FALSE(GameController::isOtherPlayerConnected);
}

TEST(NetworkManager, TheClearStepWritesTheRemoteRoundCountOfClearedKeysThenDisconnects) {
  MatchWorld m;
  m.w.profile->currentRoundNo = 1;  // what the room says does not matter
  m.w.profile->LevelDataForMultiplayer(false);
  NetworkManager* n = Search(m);
  RelayClient& other = m.Other();
  other.JoinRandomRoom(NetworkManager::lobby, "C0=0 AND C1=2", 2);
  ASSERT_TRUE(m.w.RunUntil([&] { return other.InRoom(); }, 5));
  n->ClearRoomDataAndDisconnect(true);
  ASSERT_TRUE(m.w.RunUntil([&] { return n->client().state() == RelayState::Disconnected; }, 5));
  EXPECT_TRUE(m.w.profile->MultiPlayerCsvFileParameterbytesList.empty());
  ASSERT_TRUE(m.w.RunUntil([&] { return other.CurrentRoom()->properties.Has(RoundLevelKey(2)); }, 5));
  for (int i = 0; i < RemoteConfig::Data().multiplayer_NoOfRound; ++i) {
    const RelayValue* v = other.CurrentRoom()->properties.Find(RoundLevelKey(i));
    ASSERT_TRUE(v && v->AsBytes()) << i;
    EXPECT_EQ(*v->AsBytes(), std::vector<std::uint8_t>{1}) << i;
  }
  EXPECT_FALSE(other.CurrentRoom()->properties.Has(RoundLevelKey(3)));
  // Outside a room the step only disconnects (when asked).
  n->ClearRoomDataAndDisconnect(false);
  EXPECT_EQ(n->client().state(), RelayState::Disconnected);
}

TEST(NetworkManager, ConnectWhileConnectedSendsNothingAndConnectAfterADisconnectionWaitsForIt) {
  MatchWorld m;
  NetworkManager::Connect(false);
  NetworkManager* n = NetworkManager::Instance();
  ASSERT_TRUE(m.w.RunUntil([&] { return n->client().IsConnectedAndReady(); }, 5));
  Heard heard;
  NetworkManager::Connect(false);
  m.w.harness.Steps(10);
  EXPECT_EQ(heard.Count(R::OnConnectedToMaster), 0) << "no second connection";
  n->client().Disconnect();
  NetworkManager::Connect(false);  // while the disconnection is on its way
  ASSERT_TRUE(m.w.RunUntil([&] { return n->client().IsConnectedAndReady(); }, 5));
  EXPECT_EQ(heard.Count(R::OnDisconnectedFromPhoton), 1);
  EXPECT_EQ(heard.Count(R::OnConnectedToMaster), 1);
  EXPECT_LT(std::find(heard.responses.begin(), heard.responses.end(), R::OnDisconnectedFromPhoton) - heard.responses.begin(),
            std::find(heard.responses.begin(), heard.responses.end(), R::OnConnectedToMaster) - heard.responses.begin());
  EXPECT_FALSE(NetworkManager::isConnecting);
}

}  // namespace
}  // namespace pel
