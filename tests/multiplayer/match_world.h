// A program world for the match mode: the level window's world with the program's wiring and the match
// windows, the remote values live, a fresh match channel, and the relay manager's links from a loopback
// relay on the harness clock (or from the room service, for the cases that use it). A second player is a
// plain relay client delivered by a pump of its own, as another device would be.
#pragma once
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/wiring.h"
#include "gameplay/level_window_world.h"
#include "multiplayer/ai_manager.h"
#include "multiplayer/game_controller.h"
#include "multiplayer/match_stand_in.h"
#include "multiplayer/network_manager.h"
#include "multiplayer/opponent_find_screen.h"
#include "platform/relay/loopback_relay.h"
#include "platform/relay/relay_pump.h"
#include "platform/relay/relay_contract.h"
#include "platform/services/device_network.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/profile/my_serializer.h"

namespace pel::test {

class MatchWorld {
 public:
  MatchWorld() {
    Reset();
    DeviceNetwork::SetInternetAvailable(true);
    static int worlds = 0;
    NetworkManager::lobby = "UserGameMode-" + std::to_string(::getpid()) + "-" + std::to_string(++worlds);
    NetworkManager::linkFactory = [this] { return relay.MakeLink("me"); };
    WireFeatures();
    RegisterMultiplayerWindows();
    rc = w.engine.CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
    w.engine.AddSystem(&otherPump);
    w.Advance(4.0);  // the life controller's and the remote values' start
  }
  ~MatchWorld() {
    w.engine.RemoveSystem(&otherPump);
    if (other) otherPump.Remove(other.get());
    Reset();
    DeviceNetwork::SetInternetAvailable(std::nullopt);
  }
  static void Reset() {
    NetworkManager::linkFactory = nullptr;
    NetworkManager::roomCustomProperties.Clear();
    NetworkManager::isConnecting = false;
    NetworkManager::lobby = "UserGameMode";
    GameController::ResetAll();
    Constants::isAIPlayer = false;
    AIManager::board = {};
  }
  double Clock() { return w.engine.realtimeSinceStartup(); }

  // The other device: a plain client of the same relay, connected and ready.
  RelayClient& Other(const std::string& nick = "Other") {
    other = std::make_unique<RelayClient>(relay.MakeLink("other"), [this] { return Clock(); });
    other->SetListener(&otherEvents);
    other->SetNickName(nick);
    otherPump.Add(other.get());
    other->Connect({"pelmora", "1", "", "other-user"});
    EXPECT_TRUE(w.RunUntil([&] { return other->IsConnectedAndReady(); }, 5, "the other device's connection"));
    return *other;
  }
  static RelayRoomOptions RoomOptions() {
    RelayRoomOptions o;
    o.maxPlayers = 2;
    o.playerTtlMs = NetworkManager::kPlayerTtlMs;
    o.publishUserId = true;
    o.lobbyProperties = {"C0", "C1"};
    o.initialProperties.Set("C0", RelayValue::Int(0));
    o.initialProperties.Set("C1", RelayValue::Byte(2));
    return o;
  }
  static RelayValue Record(const std::string& folder, int level) {
    const std::string b = MySerializer::GetDataBytes(SendMultiplayerLevelData{folder, level});
    return RelayValue::Bytes(std::vector<std::uint8_t>(b.begin(), b.end()));
  }
  // A match level of two groups in the persistent folder.
  void MatchLevel(const std::string& folder, int level) {
    w.PersistentLevel(folder, std::to_string(level), WriteLevelFile(BoardContent({"02:aa 13:bb"})));
  }

  LevelWindowWorld w;
  LoopbackRelay relay{[this] { return Clock(); }, [] {
    LoopbackRelay::Config c;
    c.appId = NetworkManager::relaySettings.appId;
    return c;
  }()};
  RemoteConfig* rc = nullptr;
  RelayPump otherPump;
  std::unique_ptr<RelayClient> other;
  test::RelayRecorder otherEvents;
};

}  // namespace pel::test
