// The room service's frames as our link reads them: typed tables keep every kind and their order; a
// welcome gives created, joined and the server clock; unknown frame and message kinds, text kinds,
// truncated or trailing bytes, wrong shapes, out-of-range values and size or depth bombs decode to
// nothing (and are ignored by the link).
#include <gtest/gtest.h>

#include <msgpack.hpp>

#include "platform/relay/colyseus_protocol.h"
#include "relay_frames.h"

namespace pel::colyseus {
namespace {

// The span only views the string's bytes, so the string must outlive it. A temporary passed inline
// lives until the full expression ends, which covers the decode call; a result used afterwards
// must own its data.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ColyseusProtocol, TablesKeepEveryKindAndTheirOrder) {
  RelayTable t;
  t.Set("z", RelayValue::Byte(2));
  t.Set("a", RelayValue::Int(-5));
  // 2^40 does not fit in 32 bits, so a long narrowed to an int on the way would not compare equal.
  t.Set("l", RelayValue::Long(1ll << 40));
  t.Set("f", RelayValue::Float(0.1f));
  t.Set("d", RelayValue::Double(1234.5));
  t.Set("t", RelayValue::Text("Ünï"));
  t.Set("b", RelayValue::Bytes({0, 255, 7}));
  t.Set("o", RelayValue::Bool(false));
  // An empty value set directly is an entry of its own and has to come back as one, whereas Merge
  // takes an empty value as a removal.
  t.Set("n", RelayValue());
  auto back = DecodeTable(Bytes(EncodeTable(t)));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, t);
}

TEST(ColyseusProtocol, AWelcomeIsCreatedJoinedAndTheServerClock) {
  RelayTable props;
  props.Set("C0", RelayValue::Int(0));
  props.Set("C1", RelayValue::Byte(2));
  const std::string frame = test::WelcomeFrame(true, 2, "Room_12345", props, {{1, "A"}, {2, "B"}}, 6000);
  auto f = DecodeServerFrame(Bytes(frame));
  ASSERT_TRUE(f.has_value());
  // std::get throws on any other frame kind, which fails the test. The events are read by index
  // below, so their order is part of what is checked.
  auto& events = std::get<RoomDataFrame>(*f).events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<relay_event::Created>(events[0]));
  const auto& joined = std::get<relay_event::Joined>(events[1]);
  EXPECT_EQ(joined.localActor, 2);
  EXPECT_EQ(joined.room.name, "Room_12345");
  EXPECT_EQ(joined.room.properties, props);
  ASSERT_EQ(joined.room.players.size(), 2u);
  EXPECT_EQ(joined.room.players[1].nickName, "B");
  EXPECT_EQ(std::get<relay_event::ServerTime>(events[2]).serverMs, 6000);
}

TEST(ColyseusProtocol, FramesThatAreNotOursOrNotWellFormedDecodeToNothing) {
  const std::string rpc = EncodeForwardedRpc(2, 1, "GroupInfo", RelayValue::Text("1;True;0"));
  // The unaltered call must decode first: several cases below cut or patch it, and their refusal
  // means something only if the starting frame was good.
  ASSERT_TRUE(DecodeServerFrame(Bytes(rpc)).has_value());
  // Takes the string by value, so rpc stays intact for the other cases. Index 1 is the message
  // kind, right after the room-data byte.
  auto with = [](std::string s, std::size_t at, char c) {
    s[at] = c;
    return s;
  };
  // An array claiming 2^31 entries in a few bytes, arrays nested past the depth limit, and a blob over
  // the size limit.
  std::string bomb = std::string("\x0d\x1b", 2) + std::string("\xdd\x80\x00\x00\x00", 5);
  // 0x91 opens a one-element msgpack array and 0xc0 is nil, so these 100 nested arrays are
  // complete: the frame is not merely truncated.
  std::string deep = std::string("\x0d\x1b", 2) + std::string(100, '\x91') + "\xc0";
  msgpack::sbuffer big;
  {
    msgpack::packer<msgpack::sbuffer> p(big);
    p.pack_map(1);
    p.pack(std::string("changes"));
    p.pack_array(1);
    p.pack_array(2);
    p.pack(std::string("PlayerDP"));
    p.pack_array(2);
    p.pack(8);
    // One byte past the limit, so the case sits right at the boundary.
    std::string blob(kMaxBlob + 1, 'x');
    p.pack_bin(static_cast<std::uint32_t>(blob.size()));
    p.pack_bin_body(blob.data(), static_cast<std::uint32_t>(blob.size()));
  }
  const std::string tooBig = std::string("\x0d\x17", 2) + std::string(big.data(), big.size());
  struct Case {
    const char* what;
    std::string frame;
  };
  // Literals with unusual bytes carry an explicit length, which must be kept in step with the
  // text. "abc" is a separate literal because its letters are hex digits and would otherwise be
  // read into the escape before it.
  const Case cases[] = {
      {"empty", ""},
      {"an unknown frame kind", std::string("\x63\x01", 2)},
      {"a state patch", std::string("\x0f\x01\x02", 3)},
      {"room data with a text kind", std::string("\x0d\xa3" "abc\x80", 6)},
      {"an unknown message kind", with(rpc, 1, 77)},
      {"a client's message kind", with(rpc, 1, static_cast<char>(Msg::Rpc))},
      {"no body", rpc.substr(0, 2)},
      {"a truncated body", rpc.substr(0, rpc.size() - 3)},
      {"bytes after the body", rpc + "\x01"},
      {"a call without its parameter", EncodeSetRoomFlags(true, true).replace(1, 1, 1, static_cast<char>(Msg::RpcOut))},
      {"a byte out of range", test::PropsFrame("C1", 2, 300)},
      {"an int out of range", test::PropsFrame("C0", 3, 1ll << 40)},
      {"an unknown value kind", test::PropsFrame("X", 42, 1)},
      {"a size bomb", bomb},
      {"a depth bomb", deep},
      {"a blob over the limit", tooBig},
      {"a join frame cut short", std::string("\x0a\x05" "ab", 4)},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeServerFrame(Bytes(c.frame)).has_value()) << c.what;
  // Each text has a one-byte length before it: 1 + (1 + 3) + (1 + 4) = 10 bytes.
  auto join = DecodeServerFrame(Bytes(std::string("\x0a\x03" "tok\x04none", 10)));
  ASSERT_TRUE(join.has_value());
  EXPECT_EQ(std::get<JoinRoomFrame>(*join).reconnectionToken, "tok");
  EXPECT_EQ(std::get<JoinRoomFrame>(*join).serializerId, "none");
  // The service's error frame: code 4212 as its little-endian uint16, then the message.
  auto err = DecodeServerFrame(Bytes(std::string("\x0b\xcd\x74\x10\xa4gone", 9)));
  // The byte order matters: 0x74 0x10 is 0x1074 = 4212 read little-endian, but msgpack's usual
  // big-endian reading would give 29712.
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(std::get<ErrorFrame>(*err).code, 4212);
  EXPECT_EQ(std::get<ErrorFrame>(*err).message, "gone");
}

TEST(ColyseusProtocol, ClientMessagesHaveTheRoomDataFormAndTheirKind) {
  const std::string m = EncodeRpc(1, "ChatMessage", RpcTarget::Others, RelayValue::Text("3"));
  // Guards the reads of bytes 0 and 1 and leaves at least one body byte, so size() - 2 below
  // cannot wrap around.
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(static_cast<std::uint8_t>(m[0]), kRoomData);
  EXPECT_EQ(static_cast<std::uint8_t>(m[1]), static_cast<std::uint8_t>(Msg::Rpc));
  msgpack::object_handle h = msgpack::unpack(m.data() + 2, m.size() - 2);
  EXPECT_EQ(h.get().type, msgpack::type::MAP);
  EXPECT_EQ(EncodeJoinAck(), std::string(1, '\x0a'));
  EXPECT_EQ(EncodeLeaveRoom(), std::string(1, '\x0c'));
}

}  // namespace
}  // namespace pel::colyseus
