// What a relay client asks of its relay (requests) and what the relay tells it (events), as plain
// records shared by every link: the in-process loopback relay and the networked room service. A link
// turns requests into its own wire form and hands events back in arrival order. Not responsible for
// the client's bookkeeping (relay_client.h) or for any wire form.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/relay/relay_value.h"

namespace pel {

// Who receives a call: the other players, or the other players and whoever joins or rejoins later
// (the room keeps the call until its sender removes it or leaves for good).
enum class RpcTarget : std::uint8_t { Others = 0, OthersBuffered = 1 };

enum class RelayDisconnectCause : std::uint8_t {
  None = 0,
  ClientDisconnect,   // this client asked for it
  ServerTimeout,      // nothing arrived for too long
  ConnectFailed,      // the relay could not be reached, or refused the app id or version
  ServerDisconnect,   // the relay ended the connection
  MessageTooLarge,    // the relay sent a message over the client's size cap
  Background,         // the application stayed in the background longer than the link is kept
};
const char* RelayDisconnectCauseName(RelayDisconnectCause cause);

struct RelaySettings {
  std::string appId;
  std::string appVersion;
  std::string region;
  std::string userId;  // unique per player; identifies a rejoin
};

// Room options of a created room.
struct RelayRoomOptions {
  bool isOpen = true;
  bool isVisible = true;
  std::uint8_t maxPlayers = 2;
  int playerTtlMs = 0;      // how long a dropped player keeps its place (listed as inactive)
  int emptyRoomTtlMs = 0;   // how long a room with no active player lives on
  bool publishUserId = false;
  std::vector<std::string> lobbyProperties;  // keys listed in the lobby, in order
  RelayTable initialProperties;
};

struct RelayPlayer {
  int actor = 0;
  std::string userId;
  std::string nickName;
  RelayTable properties;
  bool inactive = false;
  friend bool operator==(const RelayPlayer&, const RelayPlayer&) = default;
};

struct RelayRoomSnapshot {
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  std::uint8_t maxPlayers = 0;
  int masterActor = 0;
  RelayTable properties;
  std::vector<RelayPlayer> players;  // by actor number (join order), inactive players included
};

// --- requests (client -> relay) ---
namespace relay_request {
struct Connect {
  RelaySettings settings;
};
struct Disconnect {};
struct JoinRandom {
  std::string lobby;
  std::string sqlFilter;
  std::uint8_t expectedMaxPlayers = 0;
  std::string nickName;
  RelayTable playerProperties;
};
struct Create {
  std::string roomName;
  std::string lobby;
  RelayRoomOptions options;
  std::string nickName;
  RelayTable playerProperties;
};
// Joins a random matching room, or creates `create` when none matches, as one step on the relay (two
// searchers never both create).
struct JoinOrCreate {
  JoinRandom join;
  Create create;
};
struct Rejoin {
  std::string roomName;
};
struct Leave {
  bool becomeInactive = false;
};
struct SetRoomProperties {
  RelayTable changes;
};
struct SetPlayerProperties {
  RelayTable changes;
};
struct SetRoomFlags {
  bool isOpen = true;
  bool isVisible = true;
};
struct Rpc {
  int viewId = 0;
  std::string method;
  RpcTarget target = RpcTarget::Others;
  RelayValue parameter;
};
struct RemoveOwnBuffered {};
}  // namespace relay_request

using RelayRequest =
    std::variant<relay_request::Connect, relay_request::Disconnect, relay_request::JoinRandom, relay_request::Create,
                 relay_request::JoinOrCreate, relay_request::Rejoin, relay_request::Leave,
                 relay_request::SetRoomProperties, relay_request::SetPlayerProperties, relay_request::SetRoomFlags,
                 relay_request::Rpc, relay_request::RemoveOwnBuffered>;

// --- events (relay -> client), in the order the relay sent them ---
namespace relay_event {
struct ConnectedToMaster {};
struct Disconnected {
  RelayDisconnectCause cause = RelayDisconnectCause::None;
};
struct JoinRandomFailed {
  int code = 0;
  std::string message;
};
struct CreateFailed {
  int code = 0;
  std::string message;
};
struct JoinFailed {  // a rejoin that the room refused
  int code = 0;
  std::string message;
};
struct Created {};
struct Joined {
  RelayRoomSnapshot room;
  int localActor = 0;
};
struct PlayerEntered {
  RelayPlayer player;
};
struct PlayerLeft {
  int actor = 0;
  bool inactive = false;
};
struct RoomPropertiesChanged {
  RelayTable changes;
};
struct PlayerPropertiesChanged {
  int actor = 0;
  RelayTable changes;
};
struct MasterSwitched {
  int actor = 0;
};
struct RoomFlagsChanged {
  bool isOpen = true;
  bool isVisible = true;
};
struct Rpc {
  int sender = 0;
  int viewId = 0;
  std::string method;
  RelayValue parameter;
};
struct Left {};
// The relay's clock in milliseconds; sent about once a second while connected.
struct ServerTime {
  double serverMs = 0;
};
}  // namespace relay_event

using RelayEvent =
    std::variant<relay_event::ConnectedToMaster, relay_event::Disconnected, relay_event::JoinRandomFailed,
                 relay_event::CreateFailed, relay_event::JoinFailed, relay_event::Created, relay_event::Joined,
                 relay_event::PlayerEntered, relay_event::PlayerLeft, relay_event::RoomPropertiesChanged,
                 relay_event::PlayerPropertiesChanged, relay_event::MasterSwitched, relay_event::RoomFlagsChanged,
                 relay_event::Rpc, relay_event::Left, relay_event::ServerTime>;

}  // namespace pel
