// Frames as the room service writes them, made here for the decoder's tests and fuzz targets: a
// welcome and a room-property change with one raw [kind, value] entry.
#pragma once
#include <msgpack.hpp>

#include <string>
#include <utility>
#include <vector>

#include "platform/relay/colyseus_protocol.h"

namespace pel::test {

// Builds each frame in one buffer: two head bytes, then a msgpack map. The packer and the raw
// writes append to that same buffer, so the order of statements is the order of bytes, and each
// map or array size must equal the entries that follow.
inline void PackKey(msgpack::packer<msgpack::sbuffer>& p, const char* k) { p.pack(std::string(k)); }

inline std::string WelcomeFrame(bool created, int actor, const std::string& room, const RelayTable& props,
                                const std::vector<std::pair<int, std::string>>& players, double t) {
  msgpack::sbuffer b;
  const char head[2] = {static_cast<char>(colyseus::kRoomData), static_cast<char>(colyseus::Msg::Welcome)};
  b.write(head, 2);
  msgpack::packer<msgpack::sbuffer> p(b);
  // Already msgpack, so it is written raw as the value after a "properties" key; packing it would
  // wrap it in a string. The room and each player get this same table.
  const std::string table = colyseus::EncodeTable(props);
  p.pack_map(4);
  PackKey(p, "created");
  p.pack(created);
  PackKey(p, "actor");
  p.pack(actor);
  PackKey(p, "t");
  p.pack(t);
  PackKey(p, "room");
  p.pack_map(7);
  PackKey(p, "name");
  p.pack(room);
  PackKey(p, "isOpen");
  p.pack(true);
  PackKey(p, "isVisible");
  p.pack(true);
  PackKey(p, "maxPlayers");
  p.pack(2);
  PackKey(p, "master");
  // Fixed at actor 1, whatever the players list holds.
  p.pack(1);
  PackKey(p, "properties");
  b.write(table.data(), table.size());
  PackKey(p, "players");
  p.pack_array(static_cast<std::uint32_t>(players.size()));
  for (const auto& [a, nick] : players) {
    p.pack_map(5);
    PackKey(p, "actor");
    p.pack(a);
    PackKey(p, "userId");
    p.pack(std::string("u") + std::to_string(a));
    PackKey(p, "nickName");
    p.pack(nick);
    PackKey(p, "properties");
    b.write(table.data(), table.size());
    PackKey(p, "inactive");
    p.pack(false);
  }
  return std::string(b.data(), b.size());
}

// For key "C0" and value 5 the body is {"changes": [["C0", [kind, 5]]]}. The kind is written
// unchecked, so a test can pair it with a value that does not suit it.
inline std::string PropsFrame(const char* key, int kind, long long value) {
  msgpack::sbuffer b;
  const char head[2] = {static_cast<char>(colyseus::kRoomData), static_cast<char>(colyseus::Msg::RoomProperties)};
  b.write(head, 2);
  msgpack::packer<msgpack::sbuffer> p(b);
  p.pack_map(1);
  PackKey(p, "changes");
  p.pack_array(1);
  p.pack_array(2);
  p.pack(std::string(key));
  p.pack_array(2);
  p.pack(kind);
  p.pack(value);
  // The size is passed because the bytes may include zeros, which would end a C string early.
  return std::string(b.data(), b.size());
}

}  // namespace pel::test
