// Bounded random input for what a peer or a broken relay service can send: mutated and random msgpack
// tables through the table reader, mutated and random service frames through the message decoder, and
// decoded frames through a relay client. Under the sanitizers nothing may crash; a table that decodes
// encodes and decodes to itself, decoded players and calls name actors above 0, and the client keeps a
// consistent room.
#include <gtest/gtest.h>

#include "platform/base/prng.h"
#include "platform/relay/colyseus_protocol.h"
#include "platform/relay/relay_client.h"
#include "platform/relay/relay_frames.h"

namespace pel {
namespace {

// The span borrows the string's storage and copies nothing, so the string has to outlive it.
// Passing a temporary works only inside one full expression, as in
// DecodeTable(Bytes(EncodeTable(*t))), where the text lives until the decoder has returned.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Edits build on each other, each working on the result of the one before. The loop ends early
// once the string is empty, because no index is then left to overwrite, cut at or erase.
std::string Mutate(std::string b, Prng& prng) {
  const int edits = prng.Range(1, 5);
  for (int i = 0; i < edits && !b.empty(); ++i) {
    const std::size_t at = static_cast<std::size_t>(prng.Below(b.size()));
    switch (prng.Range(0, 5)) {
      case 0: b[at] = static_cast<char>(prng.NextU32()); break;
      case 1: b.resize(at); break;
      case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(prng.NextU32())); break;
      case 3: b[at] = static_cast<char>(0xc0 + prng.Range(0, 0x20)); break;  // msgpack type bytes
      default: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
    }
  }
  return b;
}

RelayTable SomeTable() {
  RelayTable t;
  t.Set("UserRank", RelayValue::Int(12));
  t.Set("UserName", RelayValue::Text("Player"));
  t.Set("PlayerDP", RelayValue::Bytes(std::vector<std::uint8_t>(40, 9)));
  t.Set("StartTime", RelayValue::Double(12.5));
  t.Set("C1", RelayValue::Byte(2));
  t.Set("f", RelayValue::Float(1.5f));
  t.Set("l", RelayValue::Long(-3));
  t.Set("b", RelayValue::Bool(true));
  return t;
}

// The comparison is between tables, not bytes, since damaged input may spell a value differently
// from the way EncodeTable writes it. Every sixth input is random; the others are edits of the
// valid seed.
TEST(RelayMessagesFuzz, MsgpackTablesThatDecodeRoundTrip) {
  Prng prng(61);
  const std::string seed = colyseus::EncodeTable(SomeTable());
  int decoded = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string bytes;
    if (i % 6 == 0) {
      bytes.resize(static_cast<std::size_t>(prng.Below(64)));
      for (auto& c : bytes) c = static_cast<char>(prng.NextU32());
    } else {
      bytes = Mutate(seed, prng);
    }
    auto t = colyseus::DecodeTable(Bytes(bytes));
    if (!t) continue;
    ++decoded;
    auto again = colyseus::DecodeTable(Bytes(colyseus::EncodeTable(*t)));
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(*again, *t);
  }
  // Keeps the test from passing without having checked anything, should the decoder refuse every
  // input.
  EXPECT_GT(decoded, 0);
}

// Stands in for the network: it keeps the inbox handed over in Attach, so the test can post events
// as if the service had sent them, and it drops outgoing requests. The test uses inbox_ without a
// null check, so Attach must have run before the first post.
class Inject : public RelayLink {
 public:
  void Attach(std::shared_ptr<RelayInbox> inbox) override { inbox_ = std::move(inbox); }
  void Send(RelayRequest) override {}
  std::shared_ptr<RelayInbox> inbox_;
};

class Sink : public RelayListener {
 public:
  void OnRpc(const RelayPlayer& sender, int, const std::string&, const RelayValue& p) override {
    EXPECT_GT(sender.actor, 0);
    // ToText makes the payload's content be read, not just passed along.
    total += p.ToText().size();
  }
  std::size_t total = 0;
};

TEST(RelayMessagesFuzz, MutatedServiceFramesDecodeToSaneEventsOrNothing) {
  Prng prng(67);
  // The last two seeds give their length explicitly, for example 2 + 3 + 1 + 4 = 10 bytes. Change
  // the count together with the text, or the seed is cut short or runs past its literal.
  const std::vector<std::string> seeds = {
      test::WelcomeFrame(true, 2, "Room_12345", SomeTable(), {{1, "A"}, {2, "B"}}, 6000),
      colyseus::EncodeForwardedRpc(1, 1, "GMBInfo", RelayValue::Text("0;1;True;100;12")),
      test::PropsFrame("C1", 2, 2),
      std::string("\x0a\x03" "tok\x04none", 10),
      std::string("\x0b\xcd\x74\x10\xa4gone", 9),
  };
  auto link = std::make_unique<Inject>();
  // The raw pointer is taken before the move, which leaves link empty. The client owns the object
  // from then on, so inject is usable only while the client lives.
  Inject* inject = link.get();
  RelayClient client(std::move(link), [] { return 1.0; });
  Sink sink;
  client.SetListener(&sink);
  int decoded = 0;
  for (int i = 0; i < 6000; ++i) {
    std::string bytes;
    if (i % 7 == 0) {
      bytes.resize(static_cast<std::size_t>(prng.Below(96)));
      for (auto& c : bytes) c = static_cast<char>(prng.NextU32());
      // Applies to odd multiples of 7 only: i = 7 gets the fixed first byte, i = 14 stays fully
      // random.
      if (!bytes.empty() && i % 2) bytes[0] = '\x0d';
    } else {
      bytes = Mutate(seeds[static_cast<std::size_t>(prng.Below(seeds.size()))], prng);
    }
    auto f = colyseus::DecodeServerFrame(Bytes(bytes));
    if (!f) continue;
    ++decoded;
    if (auto* d = std::get_if<colyseus::RoomDataFrame>(&*f)) {
      for (RelayEvent& e : d->events) {
        // The checks come before the Post below because j and r point into e, which is moved from
        // there.
        if (auto* j = std::get_if<relay_event::Joined>(&e))
          for (const RelayPlayer& p : j->room.players) ASSERT_GT(p.actor, 0);
        if (auto* r = std::get_if<relay_event::Rpc>(&e)) ASSERT_GT(r->sender, 0);
        inject->inbox_->Post(std::move(e));
      }
      // One client serves all the rounds, so each frame meets whatever room state the earlier ones
      // left behind.
      client.Deliver();
      if (const RelayRoomSnapshot* room = client.CurrentRoom()) ASSERT_LE(room->players.size(), 512u);
    }
  }
  EXPECT_GT(decoded, 10);
}

}  // namespace
}  // namespace pel
