// The relay contract's cases (see relay_contract.h).
#include "relay_contract.h"

namespace pel::test {
namespace {

// Runs a client call with the recorder watching for a callback inside it.
template <class F>
auto Call(ContractClient& c, F f) {
  // The flag is up only while f runs, so RelayRecorder::Add marks calledInsideACall for a callback
  // raised from within the call itself. Calls made straight on the client, without this helper,
  // are not watched.
  c.rec.inCall = true;
  auto r = f(*c.client);
  c.rec.inCall = false;
  return r;
}

// Connect only starts the work: it returns true with the state at Connecting and no event
// recorded, and the stepped frames then bring the client to ready. The checks are EXPECT because
// gtest's ASSERT needs a function returning void, so a failed connect is reported and the case
// runs on. Cases keep the returned reference while making further clients, so a world must not
// move its clients when NewClient is called again.
ContractClient& Connected(RelayWorld& w, const std::string& name) {
  ContractClient& c = w.NewClient(name);
  c.client->SetNickName(name);
  EXPECT_TRUE(Call(c, [&](RelayClient& r) { return r.Connect(c.settings); }));
  EXPECT_EQ(c.client->state(), RelayState::Connecting);
  EXPECT_TRUE(c.rec.events.empty()) << "no callback inside Connect";
  EXPECT_TRUE(w.StepUntil([&] { return c.client->IsConnectedAndReady(); })) << name << " connects";
  return c;
}

// The lobby name goes through RoomName so that a random join does not pick up a room of another
// run. Creator and searcher each ask for it separately, so within one case RoomName must give the
// same text for the same base, or they would look in different lobbies.
std::string Lobby(RelayWorld& w) { return w.RoomName(kLobby); }

// A creates a match room and waits until it is in it.
std::string CreateMatchRoom(RelayWorld& w, ContractClient& a) {
  const std::string room = w.RoomName("Room_");
  EXPECT_TRUE(Call(a, [&](RelayClient& r) { return r.CreateRoom(room, Lobby(w), MatchRoomOptions()); }));
  EXPECT_TRUE(w.StepUntil([&] { return a.client->InRoom(); })) << "A is in its room: " << a.rec.Joined();
  return room;
}

// Needs an open match room with a free place in the same lobby, so callers run CreateMatchRoom
// first. The filter C0=0 AND C1=2 agrees with the initial properties that MatchRoomOptions sets.
void JoinByFilter(RelayWorld& w, ContractClient& b) {
  EXPECT_TRUE(Call(b, [&](RelayClient& r) { return r.JoinRandomRoom(Lobby(w), kFilter, 2); }));
  EXPECT_TRUE(w.StepUntil([&] { return b.client->InRoom(); })) << "B joins: " << b.rec.Joined();
}

// The order of the Set calls counts: the search case compares a received table with a freshly
// built one, and expects the same kinds and the same order.
RelayTable PlayerProps(int rank, const std::string& name) {
  RelayTable t;
  t.Set("UserRank", RelayValue::Int(rank));
  t.Set("UserLeauge", RelayValue::Int(1));
  t.Set("UserName", RelayValue::Text(name));
  t.Set("UserNickName", RelayValue::Text(name));
  // The bytes hold a zero before the end and values above 127, so a relay that treated them as a C
  // string or as plain text would change them and fail the comparison.
  t.Set("PlayerDP", RelayValue::Bytes({0x89, 'P', 'N', 'G', 0, 255}));
  return t;
}

}  // namespace

RelayRoomOptions MatchRoomOptions() {
  RelayRoomOptions o;
  o.isOpen = true;
  o.isVisible = true;
  // Two players fill the room, which is what makes a third searcher's join fail.
  o.maxPlayers = 2;
  // A player who drops out keeps its place for 60000 ms, far longer than the few frames the rejoin
  // cases stay away.
  o.playerTtlMs = 60000;
  o.emptyRoomTtlMs = 0;
  o.publishUserId = true;
  // These are the two keys that kFilter tests.
  o.lobbyProperties = {"C0", "C1"};
  o.initialProperties.Set("C0", RelayValue::Int(0));
  // C1 is a Byte while C0 is an Int, so the cases can tell whether a relay keeps the kind or only
  // the number.
  o.initialProperties.Set("C1", RelayValue::Byte(2));
  return o;
}

std::vector<RelayContractCase> RelayContractCases() {
  return {
      {"ConnectsLaterNeverInsideTheCallAndSyncsTheServerClock",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         ContractClient& b = Connected(w, "B");
         EXPECT_EQ(a.rec.Count("connected"), 1);
         // ServerTime is 0 without a connection and may still be 0 when the client is ready, so
         // the comparison below waits for both readings.
         ASSERT_TRUE(w.StepUntil([&] { return a.client->ServerTime() > 0 && b.client->ServerTime() > 0; }))
             << "the server clock arrives";
         EXPECT_NEAR(a.client->ServerTime(), b.client->ServerTime(), 0.25);
         const double before = a.client->ServerTime();
         w.Steps(6);
         // Equal readings pass; the rule is only that the clock does not run backwards over the
         // six frames.
         EXPECT_GE(a.client->ServerTime(), before);
         EXPECT_FALSE(a.rec.calledInsideACall);
       }},
      {"AnEmptyLobbyFailsTheRandomJoinAndACreatorGetsCreatedThenJoinedAsMaster",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         ASSERT_TRUE(Call(a, [&](RelayClient& r) { return r.JoinRandomRoom(Lobby(w), kFilter, 2); }));
         ASSERT_TRUE(w.StepUntil([&] { return a.rec.Has("joinRandomFailed"); })) << a.rec.Joined();
         // A failed search leaves the client connected, so it can create a room at once without
         // connecting again.
         EXPECT_TRUE(a.client->IsConnectedAndReady());
         const std::string room = CreateMatchRoom(w, a);
         // IndexOf gives -1 for a missing event, and -1 is less than any index, so the order check
         // below would pass without this one.
         ASSERT_GE(a.rec.IndexOf("created"), 0) << a.rec.Joined();
         EXPECT_LT(a.rec.IndexOf("created"), a.rec.IndexOf("joined"));
         EXPECT_TRUE(a.client->IsMasterClient());
         const RelayRoomSnapshot* r = a.client->CurrentRoom();
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->name, room);
         EXPECT_EQ(r->maxPlayers, 2);
         ASSERT_NE(r->properties.Find("C0"), nullptr);
         ASSERT_NE(r->properties.Find("C1"), nullptr);
         EXPECT_EQ(r->properties.Find("C0")->kind(), RelayValue::Kind::Int);
         EXPECT_EQ(r->properties.Find("C1")->kind(), RelayValue::Kind::Byte);
         EXPECT_EQ(r->properties.Find("C1")->AsInteger(), 2);
         EXPECT_FALSE(a.rec.calledInsideACall);
       }},
      {"ASearcherFindsTheRoomByItsFilterWithThePropertiesSetBeforeTheJoinAndAFullRoomIsNotFound",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         // Set before any room exists, so the properties have to travel with the player when it
         // creates or joins.
         a.client->SetLocalPlayerProperties(PlayerProps(7, "Ann"));
         CreateMatchRoom(w, a);
         ContractClient& b = Connected(w, "B");
         b.client->SetLocalPlayerProperties(PlayerProps(3, "Bob"));
         JoinByFilter(w, b);
         EXPECT_FALSE(b.client->IsMasterClient());
         const RelayRoomSnapshot* seen = b.client->CurrentRoom();
         ASSERT_NE(seen, nullptr);
         ASSERT_EQ(seen->players.size(), 2u);
         const RelayPlayer* master = b.client->FindPlayer(seen->masterActor);
         ASSERT_NE(master, nullptr);
         // The nickname comes from SetNickName and is "A", while the property UserName is "Ann",
         // so a relay that mixed up the two would show here.
         EXPECT_EQ(master->nickName, "A");
         EXPECT_EQ(master->properties, PlayerProps(7, "Ann")) << "typed and in order";
         // A learns of B only through a later event; until then B need not be in A's player list.
         ASSERT_TRUE(w.StepUntil([&] { return a.rec.Has("entered:B"); })) << a.rec.Joined();
         const RelayPlayer* joiner = a.client->FindPlayer(b.client->localActor());
         ASSERT_NE(joiner, nullptr);
         EXPECT_EQ(joiner->properties.Find("PlayerDP")->kind(), RelayValue::Kind::Bytes);
         EXPECT_EQ(joiner->properties.Find("UserRank")->AsInteger(), 3);
         ContractClient& c = Connected(w, "C");
         // The call itself still returns true, since the search was sent; that no room was found
         // arrives later as an event.
         ASSERT_TRUE(Call(c, [&](RelayClient& r) { return r.JoinRandomRoom(Lobby(w), kFilter, 2); }));
         ASSERT_TRUE(w.StepUntil([&] { return c.rec.Has("joinRandomFailed"); })) << "the room is full";
       }},
      {"RoomPropertiesReachEveryoneTheSetterToo_InOrderWithTheSendersCalls",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         CreateMatchRoom(w, a);
         ContractClient& b = Connected(w, "B");
         JoinByFilter(w, b);
         RelayTable levels;
         // Parameter1 is set before Parameter0 on purpose for the order checks: a relay that
         // sorted its keys would give a different event text and key list.
         levels.Set("MultiPlayerCsvFileParameter1", RelayValue::Bytes({1, 2, 3}));
         levels.Set("MultiPlayerCsvFileParameter0", RelayValue::Bytes({4, 5}));
         levels.Set("currentRoundNo", RelayValue::Int(3));
         levels.Set("currentMode", RelayValue::Text("MultiplayerMode"));
         ASSERT_TRUE(a.client->SetRoomProperties(levels));
         EXPECT_NE(a.client->CurrentRoom()->properties.Find("currentRoundNo"), nullptr) << "set locally at once";
         // Sent between two property changes, so the index checks below prove that calls and
         // properties share one order: props, then call, then later.
         ASSERT_TRUE(a.client->Rpc(1, "RematchStartMessage", RpcTarget::OthersBuffered, RelayValue::Bool(true)));
         RelayTable start;
         start.Set("StartTime", RelayValue::Double(1234.5));
         ASSERT_TRUE(a.client->SetRoomProperties(start));
         const std::string changed = "roomProps:MultiPlayerCsvFileParameter1,MultiPlayerCsvFileParameter0,currentRoundNo,currentMode";
         // StartTime was sent last, so once both clients have it the earlier events must be there
         // too.
         ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("roomProps:StartTime") && a.rec.Has("roomProps:StartTime"); }))
             << b.rec.Joined();
         EXPECT_TRUE(a.rec.Has(changed)) << "the setter hears its own change: " << a.rec.Joined();
         const int props = b.rec.IndexOf(changed), call = b.rec.IndexOf("rpc:A:1:RematchStartMessage:True"),
                   later = b.rec.IndexOf("roomProps:StartTime");
         // Only props needs this check: a missing call has index -1 and fails props < call, and a
         // missing later fails the check after it.
         ASSERT_GE(props, 0) << b.rec.Joined();
         EXPECT_LT(props, call) << b.rec.Joined();
         EXPECT_LT(call, later) << b.rec.Joined();
         EXPECT_FALSE(a.rec.Has("rpc:A:1:RematchStartMessage:True")) << "no call to oneself";
         const RelayTable& p = b.client->CurrentRoom()->properties;
         std::vector<std::string> keys;
         for (const auto& [k, v] : p) keys.push_back(k);
         // C0 and C1 come from the room's creation; new keys are appended in the order they were
         // set, across both changes.
         EXPECT_EQ(keys, (std::vector<std::string>{"C0", "C1", "MultiPlayerCsvFileParameter1", "MultiPlayerCsvFileParameter0",
                                                   "currentRoundNo", "currentMode", "StartTime"}));
         EXPECT_EQ(p.Find("StartTime")->kind(), RelayValue::Kind::Double);
         EXPECT_EQ(p.Find("StartTime")->AsNumber(), 1234.5);
         EXPECT_EQ(*p.Find("MultiPlayerCsvFileParameter0")->AsBytes(), (std::vector<std::uint8_t>{4, 5}));
       }},
      {"CallsGoToTheOthers_BufferedOnesAreReplayedInOrderOnRejoinUntilTheirSenderRemovesThem",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         CreateMatchRoom(w, a);
         ContractClient& b = Connected(w, "B");
         JoinByFilter(w, b);
         ASSERT_TRUE(a.client->Rpc(1, "ChatMessage", RpcTarget::Others, RelayValue::Text("3")));
         for (int i = 0; i < 3; ++i)
           ASSERT_TRUE(a.client->Rpc(1, "GroupInfo", RpcTarget::OthersBuffered, RelayValue::Text("g" + std::to_string(i))));
         ASSERT_TRUE(b.client->Rpc(1, "PauseGame", RpcTarget::OthersBuffered, RelayValue::Bool(false)));
         // g2 is A's last call, so its arrival means that the unbuffered ChatMessage has had its
         // turn as well.
         ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("rpc:A:1:GroupInfo:g2") && a.rec.Has("rpc:B:1:PauseGame:False"); }));
         EXPECT_TRUE(b.rec.Has("rpc:A:1:ChatMessage:3"));
         // B drops out, keeping its place.
         ASSERT_TRUE(b.client->LeaveRoom(true));
         ASSERT_TRUE(w.StepUntil([&] { return a.rec.Has("playerLeft:B:inactive") && b.rec.Has("leftRoom"); })) << a.rec.Joined();
         EXPECT_EQ(a.client->CurrentRoom()->players.size(), 2u) << "an inactive player is still listed";
         // Both lists start empty again, so the counts and indexes below cover only the rejoin.
         b.rec.events.clear();
         a.rec.events.clear();
         ASSERT_TRUE(b.client->ReconnectAndRejoin());
         ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("rpc:A:1:GroupInfo:g2") && a.rec.Has("entered:B"); })) << b.rec.Joined();
         const int j = b.rec.IndexOf("joined"), g0 = b.rec.IndexOf("rpc:A:1:GroupInfo:g0"),
                   g1 = b.rec.IndexOf("rpc:A:1:GroupInfo:g1"), g2 = b.rec.IndexOf("rpc:A:1:GroupInfo:g2");
         // B must be in the room before the first replayed call, and the calls keep their sending
         // order: joined, g0, g1, g2.
         EXPECT_TRUE(j >= 0 && j < g0 && g0 < g1 && g1 < g2) << b.rec.Joined();
         EXPECT_FALSE(b.rec.Has("rpc:A:1:ChatMessage:3")) << "unbuffered calls are not replayed";
         EXPECT_EQ(b.rec.Count("rpc:A:1:GroupInfo:g0"), 1);
         EXPECT_EQ(b.client->CurrentRoom()->name, b.client->lastRoomName());
         // Once A removes its buffered calls, a rejoiner receives none of them.
         ASSERT_TRUE(a.client->RemoveOwnBufferedRpcs());
         // Gives the removal a few frames to reach the relay before B leaves and comes back.
         w.Steps(3);
         ASSERT_TRUE(b.client->LeaveRoom(true));
         // The list was cleared before the first rejoin, so a count of 1 is this second leave.
         ASSERT_TRUE(w.StepUntil([&] { return b.rec.Count("leftRoom") == 1 && !b.client->InRoom(); }));
         b.rec.events.clear();
         ASSERT_TRUE(b.client->ReconnectAndRejoin());
         ASSERT_TRUE(w.StepUntil([&] { return b.client->InRoom(); }));
         // The wait above ends as soon as B is in the room; without these frames, a replay that
         // came slightly later would go unseen.
         w.Steps(10);
         // rfind with position 0 tests for a prefix, so only calls sent by A count here.
         for (const std::string& e : b.rec.events) EXPECT_EQ(e.rfind("rpc:A", 0), std::string::npos) << e;
       }},
      {"LeavingForGoodPassesTheMasterOnAndUnlistsThePlayer",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         CreateMatchRoom(w, a);
         ContractClient& b = Connected(w, "B");
         JoinByFilter(w, b);
         ASSERT_TRUE(a.client->LeaveRoom(false));
         ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("master:B") && a.rec.Has("leftRoom"); })) << b.rec.Joined();
         // Events are compared as whole text, so "playerLeft:A:inactive" would not match: a leave
         // with false must not keep the place.
         EXPECT_TRUE(b.rec.Has("playerLeft:A")) << b.rec.Joined();
         EXPECT_TRUE(b.client->IsMasterClient());
         EXPECT_EQ(b.client->CurrentRoom()->players.size(), 1u);
         EXPECT_TRUE(a.client->IsConnectedAndReady());
         EXPECT_FALSE(a.client->InRoom());
       }},
      {"ADisconnectedPlayerStaysListedAsInactiveAndRejoinsAfterReconnecting",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         CreateMatchRoom(w, a);
         ContractClient& b = Connected(w, "B");
         JoinByFilter(w, b);
         ASSERT_TRUE(Call(b, [](RelayClient& r) { return r.Disconnect(); }));
         EXPECT_EQ(b.client->state(), RelayState::Disconnecting);
         // B never called LeaveRoom, yet A sees the same inactive departure as after
         // LeaveRoom(true).
         ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("disconnected:ClientDisconnect") && a.rec.Has("playerLeft:B:inactive"); }))
             << a.rec.Joined() << " / " << b.rec.Joined();
         EXPECT_EQ(b.client->ServerTime(), 0) << "no server clock without a connection";
         EXPECT_FALSE(b.client->IsConnectedAndReady());
         a.rec.events.clear();
         ASSERT_TRUE(Call(b, [](RelayClient& r) { return r.ReconnectAndRejoin(); }));
         ASSERT_TRUE(w.StepUntil([&] { return b.client->InRoom() && a.rec.Has("entered:B"); })) << b.rec.Joined();
         // Still two: B takes back its old place instead of being added as a third player.
         EXPECT_EQ(a.client->CurrentRoom()->players.size(), 2u);
         EXPECT_FALSE(a.client->FindPlayer(b.client->localActor())->inactive);
         EXPECT_FALSE(b.rec.calledInsideACall);
       }},
      {"TwoSearchersAtOnceMeetInOneRoomThroughJoinOrCreate",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         ContractClient& b = Connected(w, "B");
         const std::string name = w.RoomName("Room_");
         // No frame runs between the two calls, so neither searcher can rely on the other's room
         // being there already. The names differ, so two separate creations would leave them in
         // different rooms and a created count of 2.
         ASSERT_TRUE(a.client->JoinRandomOrCreateRoom(Lobby(w), kFilter, 2, name, MatchRoomOptions()));
         ASSERT_TRUE(b.client->JoinRandomOrCreateRoom(Lobby(w), kFilter, 2, name + "b", MatchRoomOptions()));
         ASSERT_TRUE(w.StepUntil([&] { return a.client->InRoom() && b.client->InRoom(); }))
             << a.rec.Joined() << " / " << b.rec.Joined();
         EXPECT_EQ(a.client->CurrentRoom()->name, b.client->CurrentRoom()->name);
         EXPECT_EQ(a.rec.Count("created") + b.rec.Count("created"), 1);
         // InRoom may turn true for the first player before the second has arrived, so each list
         // gets time to reach two.
         ASSERT_TRUE(w.StepUntil([&] { return a.client->CurrentRoom()->players.size() == 2u && b.client->CurrentRoom()->players.size() == 2u; }));
       }},
      {"AClosedRoomIsNotFound",
       [](RelayWorld& w) {
         ContractClient& a = Connected(w, "A");
         CreateMatchRoom(w, a);
         // The room still matches the filter and has one of two places free, so being closed is
         // the only reason left for the search to fail.
         ASSERT_TRUE(a.client->SetRoomOpen(false));
         w.Steps(3);
         ContractClient& b = Connected(w, "B");
         ASSERT_TRUE(b.client->JoinRandomRoom(Lobby(w), kFilter, 2));
         ASSERT_TRUE(w.StepUntil([&] { return b.rec.Has("joinRandomFailed"); })) << b.rec.Joined();
         EXPECT_FALSE(b.client->InRoom());
       }},
  };
}

}  // namespace pel::test
