// Encoding and strict, bounded decoding of the room service's frames and our messages in them.
#include "platform/relay/colyseus_protocol.h"

#include <msgpack.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace pel::colyseus {
namespace {

using Packer = msgpack::packer<msgpack::sbuffer>;

// Turns relay messages into wire frames and turns received bytes back into typed frames and
// events. The room-message encoders hand Message a callback that packs the body behind a two-byte
// header. On the way in, DecodeServerFrame picks a reader by the first byte; room data then passes
// through Unpack, which bounds it, and RoomData, which checks fields and builds events. The small
// readers return an empty optional for a missing or mistyped field, and callers either refuse the
// message or use a default. PackValue writes the numbers of this enum and Value reads them, so
// renumbering changes the wire form for both directions.
enum Kind : int { KNull = 0, KBool, KByte, KInt, KLong, KFloat, KDouble, KText, KBytes };

// Header and body are separate packer calls: the length announced first must match the bytes that
// follow, or everything after them is misread.
void PackString(Packer& p, const std::string& s) {
  p.pack_str(static_cast<std::uint32_t>(s.size()));
  p.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}

// The kind number is what keeps integer types apart, since msgpack picks the shortest integer form
// whatever the C++ type: Byte 7 becomes [2, 7], Int 7 becomes [3, 7] and Long 7 becomes [4, 7].
// Each case must pack exactly two elements to fill the array opened here.
void PackValue(Packer& p, const RelayValue& v) {
  p.pack_array(2);
  switch (v.kind()) {
    case RelayValue::Kind::Null: p.pack(static_cast<int>(KNull)); p.pack_nil(); break;
    case RelayValue::Kind::Bool: p.pack(static_cast<int>(KBool)); p.pack(*v.AsBool()); break;
    case RelayValue::Kind::Byte: p.pack(static_cast<int>(KByte)); p.pack(static_cast<unsigned>(*v.AsInteger())); break;
    case RelayValue::Kind::Int: p.pack(static_cast<int>(KInt)); p.pack(static_cast<std::int32_t>(*v.AsInteger())); break;
    case RelayValue::Kind::Long: p.pack(static_cast<int>(KLong)); p.pack(static_cast<std::int64_t>(*v.AsInteger())); break;
    case RelayValue::Kind::Float:
      p.pack(static_cast<int>(KFloat));
      // The 32-bit form is written, taken straight from the stored float, so the value is not
      // widened on the way out.
      p.pack_float(std::get<float>(v.storage()));
      break;
    case RelayValue::Kind::Double:
      p.pack(static_cast<int>(KDouble));
      p.pack_double(std::get<double>(v.storage()));
      break;
    case RelayValue::Kind::Text: p.pack(static_cast<int>(KText)); PackString(p, *v.AsText()); break;
    case RelayValue::Kind::Bytes: {
      p.pack(static_cast<int>(KBytes));
      const auto& b = *v.AsBytes();
      p.pack_bin(static_cast<std::uint32_t>(b.size()));
      p.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<std::uint32_t>(b.size()));
      break;
    }
  }
}

// An entry "a" holding Int 5 is written as [["a", [3, 5]]]. An empty table is an empty array,
// which Table reads back as an empty table rather than as a missing one.
void PackTable(Packer& p, const RelayTable& t) {
  p.pack_array(static_cast<std::uint32_t>(t.size()));
  for (const auto& [k, v] : t) {
    p.pack_array(2);
    PackString(p, k);
    PackValue(p, v);
  }
}

// The two header bytes go raw into the buffer before the packer is attached, so the msgpack body
// is appended right behind them. The callback runs before this returns, which is why the encoders
// can capture their arguments by reference.
std::string Message(Msg kind, const std::function<void(Packer&)>& body) {
  msgpack::sbuffer buf;
  const char head[2] = {static_cast<char>(kRoomData), static_cast<char>(kind)};
  buf.write(head, 2);
  Packer p(buf);
  body(p);
  return std::string(buf.data(), buf.size());
}

// --- decoding ---
const msgpack::object* Field(const msgpack::object& map, std::string_view key) {
  // A body that is not a map looks the same to callers as a map without the key.
  if (map.type != msgpack::type::MAP) return nullptr;
  for (std::uint32_t i = 0; i < map.via.map.size; ++i) {
    const auto& kv = map.via.map.ptr[i];
    // The first matching key wins if one is repeated. The pointer returned refers into the
    // unpacked tree, so it is valid only while the handle from Unpack lives.
    if (kv.key.type == msgpack::type::STR && std::string_view(kv.key.via.str.ptr, kv.key.via.str.size) == key) return &kv.val;
  }
  return nullptr;
}

// Takes a pointer, null included, so that a Field result can be passed straight in without a
// check.
std::optional<std::int64_t> Integer(const msgpack::object* o) {
  if (!o) return std::nullopt;
  if (o->type == msgpack::type::POSITIVE_INTEGER) {
    // An unsigned value above the signed 64-bit maximum is refused; the cast would otherwise turn
    // it negative.
    if (o->via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(o->via.u64);
  }
  if (o->type == msgpack::type::NEGATIVE_INTEGER) return o->via.i64;
  return std::nullopt;
}

// Integers are accepted too, because a sender may write a whole number such as 2.0 as the integer
// 2.
std::optional<double> Number(const msgpack::object* o) {
  if (!o) return std::nullopt;
  if (auto i = Integer(o)) return static_cast<double>(*i);
  // msgpack widens a 32-bit float on unpacking, so both float types are read from the same double
  // member.
  if (o->type == msgpack::type::FLOAT32 || o->type == msgpack::type::FLOAT64) return o->via.f64;
  return std::nullopt;
}

std::optional<std::string> Text(const msgpack::object* o) {
  if (!o || o->type != msgpack::type::STR) return std::nullopt;
  return std::string(o->via.str.ptr, o->via.str.size);
}

std::optional<bool> Bool(const msgpack::object* o) {
  if (!o || o->type != msgpack::type::BOOLEAN) return std::nullopt;
  return o->via.boolean;
}

// The payload must fit the kind it claims, with no conversion between kinds: [2, 255] is a Byte,
// while [2, 256] is refused instead of being cut down to 0.
std::optional<RelayValue> Value(const msgpack::object& o) {
  if (o.type != msgpack::type::ARRAY || o.via.array.size != 2) return std::nullopt;
  const auto kind = Integer(&o.via.array.ptr[0]);
  const msgpack::object& x = o.via.array.ptr[1];
  if (!kind) return std::nullopt;
  switch (*kind) {
    case KNull:
      if (x.type != msgpack::type::NIL) return std::nullopt;
      return RelayValue();
    case KBool:
      if (auto b = Bool(&x)) return RelayValue::Bool(*b);
      return std::nullopt;
    case KByte:
      if (auto i = Integer(&x); i && *i >= 0 && *i <= 255) return RelayValue::Byte(static_cast<std::uint8_t>(*i));
      return std::nullopt;
    case KInt:
      // The range is checked on the 64-bit value before narrowing, so 2147483648 is refused as an
      // Int but accepted as a Long.
      if (auto i = Integer(&x); i && *i >= std::numeric_limits<std::int32_t>::min() && *i <= std::numeric_limits<std::int32_t>::max())
        return RelayValue::Int(static_cast<std::int32_t>(*i));
      return std::nullopt;
    case KLong:
      if (auto i = Integer(&x)) return RelayValue::Long(*i);
      return std::nullopt;
    case KFloat:
      if (auto d = Number(&x); d && std::isfinite(*d)) return RelayValue::Float(static_cast<float>(*d));
      return std::nullopt;
    case KDouble:
      // NaN and infinities are refused, for floats as well as doubles.
      if (auto d = Number(&x); d && std::isfinite(*d)) return RelayValue::Double(*d);
      return std::nullopt;
    case KText:
      if (auto t = Text(&x)) return RelayValue::Text(std::move(*t));
      return std::nullopt;
    case KBytes:
      // Only msgpack's binary type counts as bytes; a string payload is refused here, just as
      // binary is refused for text.
      if (x.type != msgpack::type::BIN) return std::nullopt;
      return RelayValue::Bytes(std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(x.via.bin.ptr),
                                                         reinterpret_cast<const std::uint8_t*>(x.via.bin.ptr) + x.via.bin.size));
    default: return std::nullopt;
  }
}

// All or nothing: one malformed entry refuses the whole table, so a caller does not apply half of
// a change. Entries are set in wire order.
std::optional<RelayTable> Table(const msgpack::object* o) {
  if (!o || o->type != msgpack::type::ARRAY) return std::nullopt;
  RelayTable t;
  for (std::uint32_t i = 0; i < o->via.array.size; ++i) {
    const msgpack::object& e = o->via.array.ptr[i];
    if (e.type != msgpack::type::ARRAY || e.via.array.size != 2) return std::nullopt;
    auto key = Text(&e.via.array.ptr[0]);
    auto value = Value(e.via.array.ptr[1]);
    if (!key || !value) return std::nullopt;
    t.Set(*key, std::move(*value));
  }
  return t;
}

std::optional<RelayPlayer> Player(const msgpack::object* o) {
  if (!o || o->type != msgpack::type::MAP) return std::nullopt;
  RelayPlayer p;
  auto actor = Integer(Field(*o, "actor"));
  auto props = Table(Field(*o, "properties"));
  // Only the actor number and the property table are required. Actor numbers start at 1 and are
  // bounded before the cast to int; the other fields fall back to empty or false when absent or of
  // the wrong type.
  if (!actor || *actor <= 0 || *actor > std::numeric_limits<int>::max() || !props) return std::nullopt;
  p.actor = static_cast<int>(*actor);
  p.properties = std::move(*props);
  p.userId = Text(Field(*o, "userId")).value_or("");
  p.nickName = Text(Field(*o, "nickName")).value_or("");
  p.inactive = Bool(Field(*o, "inactive")).value_or(false);
  return p;
}

// Zero, negative and too large numbers give the same empty result as a missing key, so callers
// need just one check.
std::optional<int> Actor(const msgpack::object& body, std::string_view key) {
  auto a = Integer(Field(body, key));
  if (!a || *a <= 0 || *a > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*a);
}

// Events collect in a local frame that is returned only on success, so a refused message yields
// none of its events. Kinds that only the client sends, such as Hello, end in the default case and
// are refused.
std::optional<RoomDataFrame> RoomData(Msg kind, const msgpack::object& body) {
  RoomDataFrame f;
  switch (kind) {
    case Msg::Welcome: {
      const msgpack::object* room = Field(body, "room");
      auto actor = Actor(body, "actor");
      if (!room || room->type != msgpack::type::MAP || !actor) return std::nullopt;
      relay_event::Joined joined;
      joined.localActor = *actor;
      auto name = Text(Field(*room, "name"));
      auto props = Table(Field(*room, "properties"));
      auto maxPlayers = Integer(Field(*room, "maxPlayers"));
      const msgpack::object* players = Field(*room, "players");
      // The upper bound protects the cast to one byte below: 256 would otherwise become 0.
      if (!name || !props || !maxPlayers || *maxPlayers < 0 || *maxPlayers > 255 || !players ||
          players->type != msgpack::type::ARRAY)
        return std::nullopt;
      joined.room.name = *name;
      joined.room.properties = std::move(*props);
      joined.room.maxPlayers = static_cast<std::uint8_t>(*maxPlayers);
      joined.room.isOpen = Bool(Field(*room, "isOpen")).value_or(true);
      joined.room.isVisible = Bool(Field(*room, "isVisible")).value_or(true);
      // The master is clamped instead of refused: a missing or negative value becomes 0, which
      // matches no player because actor numbers start at 1.
      joined.room.masterActor = static_cast<int>(std::clamp<std::int64_t>(Integer(Field(*room, "master")).value_or(0), 0, 1 << 30));
      for (std::uint32_t i = 0; i < players->via.array.size; ++i) {
        auto p = Player(&players->via.array.ptr[i]);
        // One bad player refuses the whole welcome, so a room is not reported with an incomplete
        // player list.
        if (!p) return std::nullopt;
        joined.room.players.push_back(std::move(*p));
      }
      // The player list leaves here in ascending actor order, whatever order it had on the wire.
      std::sort(joined.room.players.begin(), joined.room.players.end(),
                [](const RelayPlayer& a, const RelayPlayer& b) { return a.actor < b.actor; });
      // Created has to be added before Joined, as events are read in list order. The joined value
      // is moved from on the next line and must not be used after it.
      if (Bool(Field(body, "created")).value_or(false)) f.events.emplace_back(relay_event::Created{});
      f.events.emplace_back(std::move(joined));
      // A missing or invalid clock only drops the ServerTime event here; the join still stands. In
      // a Time message the same fault refuses the message.
      if (auto t = Number(Field(body, "t")); t && std::isfinite(*t) && *t >= 0) f.events.emplace_back(relay_event::ServerTime{*t});
      return f;
    }
    case Msg::PlayerEntered: {
      auto p = Player(Field(body, "player"));
      if (!p) return std::nullopt;
      f.events.emplace_back(relay_event::PlayerEntered{std::move(*p)});
      return f;
    }
    case Msg::PlayerLeft: {
      auto a = Actor(body, "actor");
      if (!a) return std::nullopt;
      f.events.emplace_back(relay_event::PlayerLeft{*a, Bool(Field(body, "inactive")).value_or(false)});
      return f;
    }
    case Msg::RoomProperties: {
      auto t = Table(Field(body, "changes"));
      // A missing table is refused, but an empty one still produces an event with no changes.
      if (!t) return std::nullopt;
      f.events.emplace_back(relay_event::RoomPropertiesChanged{std::move(*t)});
      return f;
    }
    case Msg::PlayerProperties: {
      auto a = Actor(body, "actor");
      auto t = Table(Field(body, "changes"));
      if (!a || !t) return std::nullopt;
      f.events.emplace_back(relay_event::PlayerPropertiesChanged{*a, std::move(*t)});
      return f;
    }
    case Msg::Master: {
      auto a = Actor(body, "actor");
      if (!a) return std::nullopt;
      f.events.emplace_back(relay_event::MasterSwitched{*a});
      return f;
    }
    case Msg::RoomFlags:
      // An absent flag is read as true, not as unchanged: a body with only isOpen false gives
      // closed and visible.
      f.events.emplace_back(relay_event::RoomFlagsChanged{Bool(Field(body, "isOpen")).value_or(true),
                                                          Bool(Field(body, "isVisible")).value_or(true)});
      return f;
    case Msg::RpcOut: {
      auto sender = Actor(body, "sender");
      auto view = Integer(Field(body, "view"));
      auto method = Text(Field(body, "method"));
      const msgpack::object* param = Field(body, "param");
      // View ids run from 0 to 1048576 inclusive. The parameter must be present even when it
      // carries nothing, in which case it is the pair [0, nil].
      if (!sender || !view || *view < 0 || *view > 1 << 20 || !method || !param) return std::nullopt;
      auto value = Value(*param);
      if (!value) return std::nullopt;
      f.events.emplace_back(relay_event::Rpc{*sender, static_cast<int>(*view), std::move(*method), std::move(*value)});
      return f;
    }
    case Msg::Time: {
      auto t = Number(Field(body, "t"));
      if (!t || !std::isfinite(*t) || *t < 0) return std::nullopt;
      f.events.emplace_back(relay_event::ServerTime{*t});
      return f;
    }
    default: return std::nullopt;
  }
}

// The returned handle owns the object tree, so callers keep it alive until they have copied out
// what they need. Truncated or over-limit input makes msgpack throw, and the catch turns that into
// an empty result.
std::optional<msgpack::object_handle> Unpack(const char* data, std::size_t size) {
  try {
    std::size_t offset = 0;
    // The arguments are, in order, the limits for arrays, maps, strings, binary, extension data
    // and depth. The container limit applies to each container, not to their sum: an array of 513
    // elements is refused.
    const msgpack::unpack_limit limit(kMaxContainer, kMaxContainer, kMaxBlob, kMaxBlob, 0, kMaxDepth);
    msgpack::object_handle h = msgpack::unpack(data, size, offset, nullptr, nullptr, limit);
    if (offset != size) return std::nullopt;  // one message per frame, nothing after it
    return h;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The room service's own number and text forms (used in its ERROR frames): msgpack-like prefixes with
// little-endian bodies.
std::optional<std::int64_t> SchemaNumber(std::span<const std::uint8_t> b, std::size_t& at) {
  if (at >= b.size()) return std::nullopt;
  // The position moves past the prefix even if the read then fails, so after an empty result it
  // must not be used to go on reading.
  const std::uint8_t p = b[at++];
  if (p < 0x80) return p;
  // Prefixes from 0xe0 up are themselves small negative numbers: 0xff is -1 and 0xe0 is -32.
  if (p >= 0xe0) return static_cast<std::int8_t>(p);
  // Reads n bytes, lowest first, and advances only if all are there: for prefix 0xcd, the bytes 6c
  // 10 give 0x106c, or 4204. The position is at most the size, so the subtraction cannot wrap.
  auto le = [&](std::size_t n) -> std::optional<std::uint64_t> {
    if (b.size() - at < n) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
    at += n;
    return v;
  };
  switch (p) {
    case 0xcc: if (auto v = le(1)) return static_cast<std::int64_t>(*v); break;
    case 0xcd: if (auto v = le(2)) return static_cast<std::int64_t>(*v); break;
    case 0xce: if (auto v = le(4)) return static_cast<std::int64_t>(*v); break;
    // The signed cases cast to the matching width first so that the sign carries over: under 0xd1
    // the bytes fe ff give -2, not 65534.
    case 0xd0: if (auto v = le(1)) return static_cast<std::int8_t>(*v); break;
    case 0xd1: if (auto v = le(2)) return static_cast<std::int16_t>(*v); break;
    case 0xd2: if (auto v = le(4)) return static_cast<std::int32_t>(*v); break;
    default: break;
  }
  return std::nullopt;
}

std::optional<std::string> SchemaString(std::span<const std::uint8_t> b, std::size_t& at) {
  if (at >= b.size()) return std::nullopt;
  const std::uint8_t p = b[at++];
  std::size_t n = 0;
  // Short strings keep their length in the low five bits of the prefix, so 0xa3 announces three
  // bytes. Longer ones carry it in one or two bytes after the prefix.
  if ((p & 0xe0) == 0xa0) {
    n = p & 0x1f;
  } else if (p == 0xd9 && at < b.size()) {
    n = b[at++];
  } else if (p == 0xda && b.size() - at >= 2) {
    // The low byte comes first: 2c 01 is 44 + 256 = 300.
    n = b[at] | (b[at + 1] << 8);
    at += 2;
  } else {
    return std::nullopt;
  }
  // The announced length is checked against the bytes left before the string is built, since it
  // comes from the frame itself.
  if (b.size() - at < n) return std::nullopt;
  std::string s(reinterpret_cast<const char*>(b.data() + at), n);
  at += n;
  return s;
}

}  // namespace

std::string EncodeJoinAck() { return std::string(1, static_cast<char>(kJoinRoom)); }
std::string EncodeLeaveRoom() { return std::string(1, static_cast<char>(kLeaveRoom)); }

std::string EncodeHello(const RelayTable& playerProperties) {
  return Message(Msg::Hello, [&](Packer& p) {
    // The count given to pack_map must equal the number of key and value pairs packed after it;
    // adding a field means raising it.
    p.pack_map(1);
    PackString(p, "properties");
    PackTable(p, playerProperties);
  });
}

std::string EncodeSetRoomProperties(const RelayTable& changes) {
  return Message(Msg::SetRoomProperties, [&](Packer& p) {
    p.pack_map(1);
    PackString(p, "changes");
    PackTable(p, changes);
  });
}

std::string EncodeSetPlayerProperties(const RelayTable& changes) {
  return Message(Msg::SetPlayerProperties, [&](Packer& p) {
    p.pack_map(1);
    PackString(p, "changes");
    PackTable(p, changes);
  });
}

std::string EncodeSetRoomFlags(bool isOpen, bool isVisible) {
  return Message(Msg::SetRoomFlags, [&](Packer& p) {
    // Both flags are sent each time, so a caller changing one must pass the current value of the
    // other.
    p.pack_map(2);
    PackString(p, "isOpen");
    p.pack(isOpen);
    PackString(p, "isVisible");
    p.pack(isVisible);
  });
}

std::string EncodeRpc(int viewId, const std::string& method, RpcTarget target, const RelayValue& parameter) {
  return Message(Msg::Rpc, [&](Packer& p) {
    p.pack_map(4);
    PackString(p, "view");
    p.pack(viewId);
    PackString(p, "method");
    PackString(p, method);
    PackString(p, "target");
    // The target travels as its enum number, so reordering RpcTarget would change the meaning of
    // calls on the wire.
    p.pack(static_cast<int>(target));
    PackString(p, "param");
    PackValue(p, parameter);
  });
}

// The key names must match those the RpcOut case of RoomData looks up, as that is what decodes
// this frame. A view id outside the range accepted there is still encoded here but refused on
// decoding.
std::string EncodeForwardedRpc(int sender, int viewId, const std::string& method, const RelayValue& parameter) {
  return Message(Msg::RpcOut, [&](Packer& p) {
    p.pack_map(4);
    PackString(p, "sender");
    p.pack(sender);
    PackString(p, "view");
    p.pack(viewId);
    PackString(p, "method");
    PackString(p, method);
    PackString(p, "param");
    PackValue(p, parameter);
  });
}

std::string EncodeRemoveOwnBuffered() {
  // The body is an empty map rather than nothing, making the whole frame the three bytes 0d 05 80.
  return Message(Msg::RemoveOwnBuffered, [&](Packer& p) { p.pack_map(0); });
}

// Only the msgpack array is written, without the two header bytes, so the result suits DecodeTable
// and not DecodeServerFrame.
std::string EncodeTable(const RelayTable& table) {
  msgpack::sbuffer buf;
  Packer p(buf);
  PackTable(p, table);
  return std::string(buf.data(), buf.size());
}

std::optional<RelayTable> DecodeTable(std::span<const std::uint8_t> bytes) {
  auto h = Unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!h) return std::nullopt;
  // Table copies keys and values out of the tree, so the result stays valid after the handle is
  // released here.
  return Table(&h->get());
}

std::optional<ServerFrame> DecodeServerFrame(std::span<const std::uint8_t> frame) {
  if (frame.empty()) return std::nullopt;
  switch (frame[0]) {
    case kJoinRoom: {
      // [10, token length, token, serializer length, serializer, handshake...]
      std::size_t at = 1;
      JoinRoomFrame j;
      // Both strings use the same one-byte length form, so one loop fills them in wire order. The
      // bytes 10, 3, 'a', 'b', 'c', 0 give the token "abc" and an empty serializer id. Whatever
      // follows is left unread.
      for (std::string* s : {&j.reconnectionToken, &j.serializerId}) {
        if (at >= frame.size()) return std::nullopt;
        const std::size_t n = frame[at++];
        if (frame.size() - at < n) return std::nullopt;
        s->assign(reinterpret_cast<const char*>(frame.data() + at), n);
        at += n;
      }
      return j;
    }
    case kError: {
      std::size_t at = 1;
      ErrorFrame e;
      auto code = SchemaNumber(frame, at);
      if (!code) return std::nullopt;
      // Clamping keeps the 64-bit number within int: 5000000 is reported as 1000000.
      e.code = static_cast<int>(std::clamp<std::int64_t>(*code, -1000000, 1000000));
      // The code alone is enough for an error frame; an absent or unreadable text becomes an empty
      // message.
      e.message = SchemaString(frame, at).value_or("");
      return e;
    }
    case kLeaveRoom: return LeaveRoomFrame{};
    case kRoomData: {
      if (frame.size() < 2 || frame[1] >= 0x80) return std::nullopt;  // a text kind is not ours
      // The cast also accepts numbers that have no enumerator; RoomData refuses those in its
      // default case.
      const Msg kind = static_cast<Msg>(frame[1]);
      // A kind byte with no body is refused, even for kinds whose fields all have defaults.
      if (frame.size() == 2) return std::nullopt;
      auto h = Unpack(reinterpret_cast<const char*>(frame.data() + 2), frame.size() - 2);
      if (!h) return std::nullopt;
      // The events hold copies of the data, so they outlive both the handle and the frame's bytes.
      auto data = RoomData(kind, h->get());
      if (!data) return std::nullopt;
      return *data;
    }
    default: return std::nullopt;
  }
}

}  // namespace pel::colyseus
