// The wire form our networked relay link speaks with the room service (relay-server/), inside the
// room service's frames: a frame's first byte is its kind (JOIN_ROOM 10, ERROR 11, LEAVE_ROOM 12,
// ROOM_DATA 13); room data carries a message kind (one byte) and a msgpack body. Typed values travel
// as [kind, value] pairs and tables as ordered lists of [key, value] pairs, so a byte stays a byte and
// key order is kept. Decoding is strict and bounded (msgpack unpack limits on every size and on depth);
// a frame of a kind we do not know, or a message kind we do not know, decodes to nothing and is ignored.
// Pure functions; not responsible for sockets (colyseus_link.h).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/relay/relay_messages.h"

namespace pel::colyseus {

// Frame kinds of the room service.
inline constexpr std::uint8_t kJoinRoom = 10;
inline constexpr std::uint8_t kError = 11;
inline constexpr std::uint8_t kLeaveRoom = 12;
inline constexpr std::uint8_t kRoomData = 13;

// Message kinds inside room data (relay-server/relay_protocol.js holds the same table).
enum class Msg : std::uint8_t {
  Hello = 0,
  SetRoomProperties = 1,
  SetPlayerProperties = 2,
  SetRoomFlags = 3,
  Rpc = 4,
  RemoveOwnBuffered = 5,
  Welcome = 20,
  PlayerEntered = 21,
  PlayerLeft = 22,
  RoomProperties = 23,
  PlayerProperties = 24,
  Master = 25,
  RoomFlags = 26,
  RpcOut = 27,
  Time = 28,
};

// Limits of one decoded message: no container longer, no text or bytes larger, no deeper nesting.
inline constexpr std::size_t kMaxContainer = 512;
inline constexpr std::size_t kMaxBlob = 200u * 1024u;
inline constexpr std::size_t kMaxDepth = 8;

// --- client -> service frames ---
std::string EncodeJoinAck();     // [10]
std::string EncodeLeaveRoom();   // [12]
std::string EncodeHello(const RelayTable& playerProperties);
std::string EncodeSetRoomProperties(const RelayTable& changes);
std::string EncodeSetPlayerProperties(const RelayTable& changes);
std::string EncodeSetRoomFlags(bool isOpen, bool isVisible);
std::string EncodeRpc(int viewId, const std::string& method, RpcTarget target, const RelayValue& parameter);
std::string EncodeRemoveOwnBuffered();

// --- service -> client frames ---
struct JoinRoomFrame {
  std::string reconnectionToken;
  std::string serializerId;
};
struct ErrorFrame {
  int code = 0;
  std::string message;
};
struct LeaveRoomFrame {};
// A room-data message, turned into the events it stands for (a welcome is Created (for the creator),
// Joined and ServerTime).
struct RoomDataFrame {
  std::vector<RelayEvent> events;
};
using ServerFrame = std::variant<JoinRoomFrame, ErrorFrame, LeaveRoomFrame, RoomDataFrame>;

// None for an empty frame, an unknown frame or message kind, or a body that is not what its kind
// says (the caller ignores it).
std::optional<ServerFrame> DecodeServerFrame(std::span<const std::uint8_t> frame);

// The room service's form of a call it forwards ({sender, view, method, param}); the service writes
// it, tests and benchmarks make it here.
std::string EncodeForwardedRpc(int sender, int viewId, const std::string& method, const RelayValue& parameter);

// Also used by tests: one table in its msgpack form, and back (bounded).
std::string EncodeTable(const RelayTable& table);
std::optional<RelayTable> DecodeTable(std::span<const std::uint8_t> bytes);

}  // namespace pel::colyseus
