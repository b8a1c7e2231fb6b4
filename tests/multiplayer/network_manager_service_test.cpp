// Two relay managers on the room service (relay-server/, RELAY_URL; scripts/test.sh starts it) through our
// networked client: searching at the same moment, each fails its joins and ends in the relay's one-step
// join-or-create, so they meet in one room instead of making two; the joiner reads the creator's rounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "match_world.h"
#include "multiplayer/opponent_properties.h"
#include "platform/relay/colyseus_link.h"

namespace pel {
namespace {

using test::MatchWorld;

std::string RelayUrl() {
  const char* u = std::getenv("RELAY_URL");
  return u ? u : "";
}

// Steps frames on the harness while the service answers on the wall clock.
bool WaitWall(MatchWorld& m, const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    m.w.Step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

TEST(NetworkManagerOnTheRoomService, TwoPlayersSearchingAtOnceMeetInOneRoomWithTheCreatorsRounds) {
  if (RelayUrl().empty()) GTEST_SKIP() << "no room service: RELAY_URL is not set (scripts/test.sh starts it)";
  MatchWorld m;
  NetworkManager::linkFactory = [] {
    ColyseusLinkOptions o;
    o.url = RelayUrl();
    return MakeColyseusLink(o);
  };
  m.w.profile->currentRoundNo = 3;
  m.w.profile->LevelDataForMultiplayer(false);
  NetworkManager* a = NetworkManager::Instance();
  NetworkManager* b = m.w.engine.CreateObject("SecondNetworkManager")->AddComponent<NetworkManager>();
  NetworkManager::searchWindowOpen = [] { return true; };
  for (NetworkManager* n : {a, b}) n->StartRoutine("DoConnectToPhoton", n->DoConnectToPhoton());
  ASSERT_TRUE(WaitWall(m, [&] { return a->client().IsConnectedAndReady() && b->client().IsConnectedAndReady(); }, 10));
  a->StartMatchMaking();
  b->StartMatchMaking();
  ASSERT_TRUE(WaitWall(m, [&] {
    return a->client().InRoom() && b->client().InRoom() && a->client().CurrentRoom()->players.size() == 2 &&
           b->client().CurrentRoom()->players.size() == 2;
  }, 15)) << "a: " << RelayStateName(a->client().state()) << ", b: " << RelayStateName(b->client().state());
  NetworkManager::searchWindowOpen = nullptr;
  EXPECT_EQ(a->client().CurrentRoom()->name, b->client().CurrentRoom()->name);
  EXPECT_NE(a->client().IsMasterClient(), b->client().IsMasterClient());
  NetworkManager* joiner = a->client().IsMasterClient() ? b : a;
  ASSERT_TRUE(WaitWall(m, [&] { return joiner->client().CurrentRoom()->properties.Has("currentRoundNo"); }, 10));
  auto rounds = ReadRoomRounds(joiner->client().CurrentRoom()->properties, [](const SendMultiplayerLevelData&) { return true; });
  ASSERT_TRUE(rounds.ok()) << rounds.error();
  EXPECT_EQ(*rounds, m.w.profile->SendMultiplayerLevelDataList);
  EXPECT_EQ(a->currentRetryCount, 0);
  EXPECT_EQ(b->currentRetryCount, 0);
  for (NetworkManager* n : {a, b}) n->ClearRoomDataAndDisconnect(true);
  EXPECT_TRUE(WaitWall(m, [&] {
    return a->client().state() == RelayState::Disconnected && b->client().state() == RelayState::Disconnected;
  }, 10));
}

}  // namespace
}  // namespace pel
