// Relay events in the engine's frames: delivered by the pump in the input stage of a later frame than
// the call that caused them, and the application's time away: 30 s paused keeps the link and delivers
// what came meanwhile, 90 s drops it (reported as Background; the other player sees a drop).
#include <gtest/gtest.h>

#include "platform/relay/loopback_relay.h"
#include "platform/relay/relay_pump.h"
#include "relay_contract.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

class FrameRecorder : public RelayRecorder {
 public:
  explicit FrameRecorder(Engine& e) : engine(e) {}
  void OnConnectedToMaster() override {
    connectedFrame = engine.frameCount();
    stage = engine.stage();
    RelayRecorder::OnConnectedToMaster();
  }
  Engine& engine;
  std::int64_t connectedFrame = -1;
  FrameStage stage = FrameStage::Idle;
};

struct PumpWorld {
  EngineHarness h;
  LoopbackRelay relay{[this] { return h.engine().realtimeSinceStartup(); }};
  RelayPump pump;
  FrameRecorder ra{h.engine()}, rb{h.engine()};
  RelayClient a{relay.MakeLink("A"), [this] { return h.engine().realtimeSinceStartup(); }};
  RelayClient b{relay.MakeLink("B"), [this] { return h.engine().realtimeSinceStartup(); }};
  PumpWorld() {
    h.engine().AddSystem(&pump);
    pump.Add(&a);
    pump.Add(&b);
    a.SetListener(&ra);
    b.SetListener(&rb);
    a.SetNickName("A");
    b.SetNickName("B");
    h.Step();
  }
  ~PumpWorld() { h.engine().RemoveSystem(&pump); }
  void Meet() {
    ASSERT_TRUE(a.Connect({"pelmora-test", "1", "", "a"}));
    ASSERT_TRUE(b.Connect({"pelmora-test", "1", "", "b"}));
    ASSERT_TRUE(h.RunUntil([&] { return a.IsConnectedAndReady() && b.IsConnectedAndReady(); }, 2));
    ASSERT_TRUE(a.CreateRoom("Room_10000", kLobby, MatchRoomOptions()));
    ASSERT_TRUE(h.RunUntil([&] { return a.InRoom(); }, 2));
    ASSERT_TRUE(b.JoinRandomRoom(kLobby, kFilter, 2));
    ASSERT_TRUE(h.RunUntil([&] { return b.InRoom() && ra.Has("entered:B"); }, 2));
  }
};

TEST(RelayPump, EventsArriveInTheInputStageOfALaterFrame) {
  PumpWorld w;
  const std::int64_t called = w.h.frame();
  ASSERT_TRUE(w.a.Connect({"pelmora-test", "1", "", "a"}));
  EXPECT_TRUE(w.ra.events.empty());
  ASSERT_TRUE(w.h.RunUntil([&] { return w.a.IsConnectedAndReady(); }, 2));
  EXPECT_GT(w.ra.connectedFrame, called);
  EXPECT_EQ(w.ra.stage, FrameStage::Input);
}

TEST(RelayPump, ThirtySecondsAwayKeepTheLinkNinetyDropIt) {
  PumpWorld w;
  w.Meet();
  ASSERT_TRUE(w.a.Rpc(1, "GroupInfo", RpcTarget::OthersBuffered, RelayValue::Text("before")));
  w.h.PauseFor(30);
  w.h.Steps(3);
  EXPECT_TRUE(w.b.InRoom());
  EXPECT_TRUE(w.rb.Has("rpc:A:1:GroupInfo:before"));
  EXPECT_FALSE(w.rb.Has("disconnected:Background"));
  w.rb.events.clear();
  ASSERT_TRUE(w.a.Rpc(1, "GroupInfo", RpcTarget::OthersBuffered, RelayValue::Text("during")));
  w.b.SetBackgroundLimit(60);
  // Only B stays away: A goes on delivering.
  w.pump.Remove(&w.b);
  w.h.Advance(90);
  w.pump.Add(&w.b);
  w.h.Steps(3);
  EXPECT_TRUE(w.rb.Has("disconnected:Background")) << w.rb.Joined();
  EXPECT_FALSE(w.rb.Has("rpc:A:1:GroupInfo:during")) << "what came while away is dropped with the link";
  EXPECT_FALSE(w.b.InRoom());
  ASSERT_TRUE(w.h.RunUntil([&] { return w.ra.Has("playerLeft:B:inactive"); }, 2)) << w.ra.Joined();
}

}  // namespace
}  // namespace pel::test
