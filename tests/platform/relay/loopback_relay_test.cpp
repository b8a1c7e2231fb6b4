// The relay contract on the loopback relay, and what only the loopback relay can show: latency, a
// silently dropped link timing out on both sides, the player time-to-live, the empty room ending at
// once, failing joins and connections, a withheld server clock, the flood cut, the filter's cases.
#include <gtest/gtest.h>

#include <deque>

#include "platform/relay/loopback_relay.h"
#include "platform/relay/sql_filter.h"
#include "relay_contract.h"

namespace pel::test {
namespace {

// Simulated seconds per step; no test here waits on real time.
constexpr double kFrame = 1.0 / 60.0;

// A world on a simulated clock: the relay and every client read the same `now` through lambdas
// that capture this object, so it must stay at one address. Time moves only in Step, which then
// lets each client deliver its events, so a test has to step before it can see the effect of a
// request.
class LoopbackWorld : public RelayWorld {
 public:
  explicit LoopbackWorld(LoopbackRelay::Config config = {}) : relay([this] { return now; }, config) {}

  // The name given to MakeLink is the one SetLinkDropped later uses to pick the link. The listener
  // is set before the client is handed out, so its record starts before any Connect call.
  ContractClient& NewClient(const std::string& name) override {
    clients.emplace_back();
    ContractClient& c = clients.back();
    c.name = name;
    c.settings = RelaySettings{"pelmora-test", "1", "local", "user-" + name};
    c.client = std::make_unique<RelayClient>(relay.MakeLink(name), [this] { return now; });
    c.client->SetListener(&c.rec);
    return c;
  }
  void Step() override {
    // The clock moves first, so whatever falls due in this frame can be delivered in it. Clients
    // then run in the order they were made.
    now += kFrame;
    for (ContractClient& c : clients) c.client->Deliver();
  }
  // 600 frames of 1/60 s are 10 s of simulated time.
  int patienceFrames() const override { return 600; }
  std::string RoomName(const std::string& base) override {
    // Only the bare prefix gets a number, counting up from Room_10000 within one world; a full
    // name is used as given.
    return base == "Room_" ? "Room_" + std::to_string(10000 + rooms++) : base;
  }
  void Advance(double seconds) {
    // Whole frames only, so the clock can end up to about one frame past the requested time.
    const double until = now + seconds;
    while (now < until) Step();
  }

  double now = 0;
  LoopbackRelay relay;
  // A deque, because NewClient hands out references and registers &c.rec as listener: adding at
  // the end of a deque does not move existing elements, as a vector could. Declared after the
  // relay, so the clients are destroyed before it.
  std::deque<ContractClient> clients;
  int rooms = 0;
};

class LoopbackContract : public ::testing::TestWithParam<int> {};

TEST_P(LoopbackContract, Case) {
  // Kept in a local so that the reference to the chosen case stays valid while it runs. Each case
  // gets a new world, with its own clock and rooms.
  const auto cases = RelayContractCases();
  const RelayContractCase& c = cases[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  LoopbackWorld w;
  c.run(w);
}

// The parameter is an index into the case list, so a new contract case is picked up without a
// change here. Its name becomes part of the test's name and so must be unique and a form gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(Relay, LoopbackContract, ::testing::Range(0, static_cast<int>(RelayContractCases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(RelayContractCases()[static_cast<std::size_t>(i.param)].name);
                         });

// Uses EXPECT because gtest's ASSERT macros need a void function; a failed connection is therefore
// recorded, but the calling test goes on.
ContractClient& Connect(LoopbackWorld& w, const std::string& name) {
  ContractClient& c = w.NewClient(name);
  c.client->SetNickName(name);
  EXPECT_TRUE(c.client->Connect(c.settings));
  EXPECT_TRUE(w.StepUntil([&] { return c.client->IsConnectedAndReady(); }));
  return c;
}

void Pair(LoopbackWorld& w, ContractClient& a, ContractClient& b) {
  ASSERT_TRUE(a.client->CreateRoom("Room_12345", kLobby, MatchRoomOptions()));
  ASSERT_TRUE(w.StepUntil([&] { return a.client->InRoom(); }));
  ASSERT_TRUE(b.client->JoinRandomRoom(kLobby, kFilter, 2));
  // Waits for both sides: B being in the room does not by itself mean that A has been told. The
  // event text fixes the joining client's name as "B".
  ASSERT_TRUE(w.StepUntil([&] { return b.client->InRoom() && a.rec.Has("entered:B"); }));
}

TEST(LoopbackRelay, LatencyDelaysEveryEventAndKeepsThemInOrder) {
  LoopbackWorld w;
  ContractClient& a = Connect(w, "A");
  ContractClient& b = Connect(w, "B");
  Pair(w, a, b);
  // Set only after pairing, so connecting and joining are not slowed. Up and down add to 0.1 +
  // 0.15 = 0.25 s; the first call must show between that and two frames later, about 0.283 s.
  w.relay.SetLatency(0.1, 0.15);
  const double sent = w.now;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.client->Rpc(1, "GroupInfo", RpcTarget::OthersBuffered, RelayValue::Int(i)));
  double firstSeen = -1;
  ASSERT_TRUE(w.StepUntil([&] {
    if (firstSeen < 0 && b.rec.Has("rpc:A:1:GroupInfo:0")) firstSeen = w.now;
    return b.rec.Has("rpc:A:1:GroupInfo:4");
  }));
  EXPECT_GE(firstSeen - sent, 0.25 - 1e-9) << "up and down latency";
  EXPECT_LT(firstSeen - sent, 0.25 + 2 * kFrame);
  for (int i = 0; i < 4; ++i)
    EXPECT_LT(b.rec.IndexOf("rpc:A:1:GroupInfo:" + std::to_string(i)), b.rec.IndexOf("rpc:A:1:GroupInfo:" + std::to_string(i + 1)));
}

TEST(LoopbackRelay, ADroppedLinkGoesSilentThenTimesOutOnBothSidesAndThePlaceEndsWithItsTimeToLive) {
  LoopbackWorld w;
  ContractClient& a = Connect(w, "A");
  ContractClient& b = Connect(w, "B");
  Pair(w, a, b);
  w.Advance(1.5);
  w.relay.SetLinkDropped("B", true);
  w.Advance(0.1);
  // Taken after the drop, so an unchanged stamp five seconds later shows that nothing arrived in
  // between. Five seconds is also short of the timeout, so B still believes it is in the room.
  const std::int64_t stamp = b.client->DataArrivalStamp();
  ASSERT_TRUE(a.client->Rpc(1, "GroupInfo", RpcTarget::OthersBuffered, RelayValue::Text("lost")));
  w.Advance(5);
  EXPECT_EQ(b.client->DataArrivalStamp(), stamp) << "nothing arrives on a dropped link";
  EXPECT_FALSE(b.rec.Has("rpc:A:1:GroupInfo:lost"));
  EXPECT_GT(a.client->DataArrivalStamp(), stamp) << "A's heartbeats keep coming";
  EXPECT_TRUE(b.client->InRoom()) << "B has not noticed yet";
  ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("disconnected:ServerTimeout") && a.rec.Has("playerLeft:B:inactive"); }));
  // About 10 s after the drop. The 0.2 s tolerance, 12 frames, also has to absorb the frames spent
  // connecting and pairing before the first Advance.
  EXPECT_NEAR(w.now, 1.5 + 0.1 + 10, 0.2);
  // An inactive player still holds its place and is counted.
  EXPECT_EQ(w.relay.PlayerCount("Room_12345"), 2);
  // The link comes back within the time-to-live: B rejoins its place and receives what it missed.
  w.relay.SetLinkDropped("B", false);
  b.rec.events.clear();
  ASSERT_TRUE(b.client->ReconnectAndRejoin());
  ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("rpc:A:1:GroupInfo:lost"); })) << b.rec.Joined();
  // Dropped again, it stays away: 60 s after it went inactive it is unlisted for good.
  w.relay.SetLinkDropped("B", true);
  a.rec.events.clear();
  // About 10 s until the timeout, then 59 of the 60 s: 69.5 s after the drop B is still listed,
  // and the further 1.5 s brings it to 71 s, past the limit of about 70. The two checks also rely
  // on Has telling "playerLeft:B" from "playerLeft:B:inactive".
  w.Advance(10.5 + 59);
  EXPECT_TRUE(a.rec.Has("playerLeft:B:inactive"));
  EXPECT_FALSE(a.rec.Has("playerLeft:B")) << "still within the time-to-live";
  w.Advance(1.5);
  EXPECT_TRUE(a.rec.Has("playerLeft:B")) << a.rec.Joined();
  EXPECT_EQ(a.client->CurrentRoom()->players.size(), 1u);
  EXPECT_EQ(w.relay.PlayerCount("Room_12345"), 1);
}

TEST(LoopbackRelay, ARoomWithNoActivePlayerEndsAtOnce) {
  LoopbackWorld w;
  ContractClient& a = Connect(w, "A");
  ASSERT_TRUE(a.client->CreateRoom("Room_20000", kLobby, MatchRoomOptions()));
  ASSERT_TRUE(w.StepUntil([&] { return a.client->InRoom(); }));
  EXPECT_EQ(w.relay.RoomNames(), std::vector<std::string>{"Room_20000"});
  ASSERT_TRUE(a.client->LeaveRoom(true));
  w.Steps(2);
  EXPECT_TRUE(w.relay.RoomNames().empty()) << "empty-room time-to-live 0";
  // The request itself is accepted; the failure comes back later as an event, and the client stays
  // connected and ready.
  ASSERT_TRUE(a.client->ReconnectAndRejoin());
  ASSERT_TRUE(w.StepUntil([&] { return a.rec.Has("joinFailed"); }));
  EXPECT_TRUE(a.client->IsConnectedAndReady());
}

TEST(LoopbackRelay, FaultsFailJoinsCreatesAndConnectsAndAWrongAppIdIsRefused) {
  LoopbackWorld w;
  ContractClient& a = Connect(w, "A");
  // The fault waits for the next random join, so A's create in between does not use it up. B's
  // first join takes it and the second succeeds.
  w.relay.FailNextRandomJoins(1);
  ASSERT_TRUE(a.client->CreateRoom("Room_30000", kLobby, MatchRoomOptions()));
  ASSERT_TRUE(w.StepUntil([&] { return a.client->InRoom(); }));
  ContractClient& b = Connect(w, "B");
  ASSERT_TRUE(b.client->JoinRandomRoom(kLobby, kFilter, 2));
  ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("joinRandomFailed"); })) << "a room exists, the fault fails the join";
  ASSERT_TRUE(b.client->JoinRandomRoom(kLobby, kFilter, 2));
  ASSERT_TRUE(w.StepUntil([&] { return b.client->InRoom(); }));
  ContractClient& c = Connect(w, "C");
  w.relay.FailNextCreates(1);
  ASSERT_TRUE(c.client->CreateRoom("Room_30001", kLobby, MatchRoomOptions()));
  ASSERT_TRUE(w.StepUntil([&] { return c.rec.Has("createFailed"); }));
  ASSERT_TRUE(c.client->CreateRoom("Room_30000", kLobby, MatchRoomOptions()));
  // Waits for a count of 2 because the injected failure above has already logged one
  // "createFailed".
  ASSERT_TRUE(w.StepUntil([&] { return c.rec.Count("createFailed") == 2; })) << "a name that exists";
  w.relay.FailNextConnects(1);
  ContractClient& d = w.NewClient("D");
  ASSERT_TRUE(d.client->Connect(d.settings));
  ASSERT_TRUE(w.StepUntil([&] { return d.rec.Has("disconnected:ConnectFailed"); }));
  ContractClient& e = w.NewClient("E");
  // Changed before Connect, which is handed these settings. D has already used up the single
  // connect fault, so this refusal comes from the app id.
  e.settings.appId = "someone-else";
  ASSERT_TRUE(e.client->Connect(e.settings));
  ASSERT_TRUE(w.StepUntil([&] { return e.rec.Has("disconnected:ConnectFailed"); }));
  EXPECT_EQ(e.client->state(), RelayState::Disconnected);
}

TEST(LoopbackRelay, TheServerClockIsZeroUntilItIsSentThenFollowsTheRelays) {
  LoopbackWorld w;
  w.relay.WithholdServerTimeUntil(3.0);
  ContractClient& a = Connect(w, "A");
  // Connecting takes only a few frames, so the clock is still short of 3.0 s here: the client is
  // ready while its server time is unknown and reads 0.
  w.Advance(2.5);
  EXPECT_EQ(a.client->ServerTime(), 0);
  ASSERT_TRUE(w.StepUntil([&] { return a.client->ServerTime() > 0; }));
  EXPECT_NEAR(a.client->ServerTime(), w.relay.serverMs() / 1000.0, 0.05);
  w.Advance(4.2);
  EXPECT_NEAR(a.client->ServerTime(), w.relay.serverMs() / 1000.0, 0.05);
}

TEST(LoopbackRelay, ConnectWhileDisconnectingWaitsForTheDisconnectionAndConnectWhenReadySendsNothing) {
  LoopbackWorld w;
  ContractClient& a = Connect(w, "A");
  EXPECT_FALSE(a.client->Connect(a.settings)) << "already connected and ready";
  ASSERT_TRUE(a.client->Disconnect());
  // Accepted but held back: the state stays Disconnecting until the disconnection has been
  // reported, and only then does the second "connected" follow. The first came from the Connect
  // helper.
  ASSERT_TRUE(a.client->Connect(a.settings));
  EXPECT_EQ(a.client->state(), RelayState::Disconnecting);
  ASSERT_TRUE(w.StepUntil([&] { return a.rec.Count("connected") == 2; })) << a.rec.Joined();
  EXPECT_LT(a.rec.IndexOf("disconnected:ClientDisconnect"), static_cast<int>(a.rec.events.size()) - 1);
  EXPECT_EQ(a.rec.events.back(), "connected");
}

TEST(LoopbackRelay, AFloodOfCallsIsCutPerFrame) {
  LoopbackWorld w;
  ContractClient& a = Connect(w, "A");
  ContractClient& b = Connect(w, "B");
  Pair(w, a, b);
  b.rec.events.clear();
  // All sent within one frame. If the excess were queued instead of dropped, the three steps below
  // would deliver all of it, a limit's worth per frame; exactly one limit's worth arrives and the
  // other two are counted on the receiving client.
  const int sent = RelayClient::kMaxCallsPerSenderPerFrame * 3;
  for (int i = 0; i < sent; ++i) ASSERT_TRUE(a.client->Rpc(1, "ChatMessage", RpcTarget::Others, RelayValue::Int(i)));
  w.Steps(3);
  EXPECT_EQ(static_cast<int>(b.rec.events.size()), RelayClient::kMaxCallsPerSenderPerFrame);
  EXPECT_EQ(b.client->droppedCalls(), sent - RelayClient::kMaxCallsPerSenderPerFrame);
  // The next frame's calls are delivered again.
  ASSERT_TRUE(a.client->Rpc(1, "ChatMessage", RpcTarget::Others, RelayValue::Text("after")));
  w.Steps(2);
  EXPECT_TRUE(b.rec.Has("rpc:A:1:ChatMessage:after"));
}

TEST(SqlFilter, Cases) {
  RelayTable room;
  room.Set("C0", RelayValue::Int(0));
  room.Set("C1", RelayValue::Byte(2));
  room.Set("C2", RelayValue::Text("eu"));
  struct Case {
    const char* filter;
    bool parses, matches;
  };
  // A comparison with a missing property is false, so NOT turns it true. The last column has no
  // effect where parsing fails, since Matches runs only on a parsed filter.
  const Case cases[] = {
      {"", true, true},
      {"C0=0 AND C1=2", true, true},
      {"c0 = 0 and C1 = 2", true, false},  // property names are exact
      {"C0=0 AND C1=3", true, false},
      {"C1>=2 AND C1<3 AND C1<>1 AND C1!=4", true, true},
      {"C0=1 OR C1=2", true, true},
      {"NOT C0=1", true, true},
      {"NOT (C0=0 AND C1=2)", true, false},
      {"C5=0", true, false},      // a missing property
      {"NOT C5=0", true, true},
      {"C2='eu'", true, true},
      {"C2=2", true, false},      // text against a number
      {"C0=", false, false},
      {"C0=0 AND", false, false},
      {"(C0=0", false, false},
      {"C0=0; DROP", false, false},
      {"C0='open", false, false},
      {"0=C0", false, false},
  };
  for (const Case& c : cases) {
    auto f = SqlFilter::Parse(c.filter);
    EXPECT_EQ(f.ok(), c.parses) << c.filter;
    if (f.ok()) {
      EXPECT_EQ(f->Matches(room), c.matches) << c.filter;
    }
  }
  // The 40 brackets are balanced, so it is their depth and not the syntax that is refused.
  std::string deep(40, '(');
  deep += "C0=0" + std::string(40, ')');
  EXPECT_FALSE(SqlFilter::Parse(deep).ok()) << "nesting is bounded";
  // Only filters that are plain equalities joined by AND have this list form; the OR below has
  // none and gives no value.
  auto eq = SqlFilter::Parse("C0=0 AND C1=2")->AsEqualities();
  ASSERT_TRUE(eq.has_value());
  EXPECT_EQ(*eq, (std::vector<std::pair<std::string, std::int64_t>>{{"C0", 0}, {"C1", 2}}));
  EXPECT_FALSE(SqlFilter::Parse("C0=0 OR C1=2")->AsEqualities().has_value());
}

TEST(RelayValue, TextFormsAndOrderedTables) {
  EXPECT_EQ(RelayValue::Bool(true).ToText(), "True");
  EXPECT_EQ(RelayValue::Byte(2).ToText(), "2");
  EXPECT_EQ(RelayValue::Int(-7).ToText(), "-7");
  EXPECT_EQ(RelayValue::Double(1234.5).ToText(), "1234.5");
  // The shortest text for the float, not its widened double value, 0.10000000149.
  EXPECT_EQ(RelayValue::Float(0.1f).ToText(), "0.1");
  EXPECT_EQ(RelayValue::Text("x").ToText(), "x");
  EXPECT_EQ(RelayValue::Byte(2).AsInteger(), RelayValue::Long(2).AsInteger());
  EXPECT_FALSE(RelayValue::Bool(true).AsInteger().has_value());
  RelayTable t;
  t.Set("b", RelayValue::Int(1));
  t.Set("a", RelayValue::Int(2));
  // Setting an existing key replaces the value in place, so "b" stays first. The merge then
  // removes "a", whose new value is empty, and appends "c", leaving b = 3, c = z.
  t.Set("b", RelayValue::Int(3));
  RelayTable change;
  change.Set("a", RelayValue());
  change.Set("c", RelayValue::Text("z"));
  t.Merge(change);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.entries()[0].first, "b");
  EXPECT_EQ(t.entries()[0].second, RelayValue::Int(3));
  EXPECT_EQ(t.entries()[1].first, "c");
}

}  // namespace
}  // namespace pel::test
