// Relay speed: an idle frame's delivery (nothing arrived: the check a frame makes on every client),
// a frame that delivers one call, and decoding 100 room-service messages of a match (placements,
// round results, a room-property change). Goals: an idle frame's delivery <= 5 us; 100 messages <= 0.2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/relay/colyseus_link.h"
#include "platform/relay/colyseus_protocol.h"
#include "platform/relay/loopback_relay.h"

namespace pel {
namespace {

class NullLink : public RelayLink {
 public:
  void Attach(std::shared_ptr<RelayInbox> inbox) override { inbox_ = std::move(inbox); }
  void Send(RelayRequest) override {}
  std::shared_ptr<RelayInbox> inbox_;
};

class CountingListener : public RelayListener {
 public:
  void OnRpc(const RelayPlayer&, int, const std::string&, const RelayValue&) override { ++calls; }
  int calls = 0;
};

// A client of the networked kind at rest: its link posts nothing, so Deliver only looks at the inbox.
void BM_IdleFrameDelivery(benchmark::State& state) {
  auto link = std::make_unique<NullLink>();
  RelayClient client(std::move(link), [] { return 1.0; });
  for (auto _ : state) benchmark::DoNotOptimize(client.Deliver());
}
BENCHMARK(BM_IdleFrameDelivery);

// A client in a room on the loopback relay, the relay's own step included (queues, heartbeats, lives).
void BM_IdleFrameDeliveryOnTheLoopbackRelay(benchmark::State& state) {
  double now = 0;
  LoopbackRelay relay([&] { return now; });
  RelayClient a(relay.MakeLink("A"), [&] { return now; });
  RelayClient b(relay.MakeLink("B"), [&] { return now; });
  a.Connect({"pelmora-test", "1", "", "a"});
  b.Connect({"pelmora-test", "1", "", "b"});
  auto frame = [&] {
    now += 1.0 / 60.0;
    a.Deliver();
    b.Deliver();
  };
  for (int i = 0; i < 5; ++i) frame();
  RelayRoomOptions o;
  o.maxPlayers = 2;
  a.CreateRoom("Room_10001", "UserGameMode", o);
  for (int i = 0; i < 5; ++i) frame();
  b.JoinRandomRoom("UserGameMode", "", 2);
  for (int i = 0; i < 5; ++i) frame();
  if (!a.InRoom() || !b.InRoom()) state.SkipWithError("not in a room");
  for (auto _ : state) benchmark::DoNotOptimize(a.Deliver());
}
BENCHMARK(BM_IdleFrameDeliveryOnTheLoopbackRelay);

void BM_DecodeHundredMessages(benchmark::State& state) {
  std::vector<std::string> frames;
  // Calls as the room service forwards them: {sender, view, method, param}.
  for (int i = 0; i < 100; ++i) {
    if (i % 10 == 9) {
      RelayTable t;
      t.Set("StartTime", RelayValue::Double(1234.5 + i));
      std::string m = colyseus::EncodeSetRoomProperties(t);
      m[1] = static_cast<char>(colyseus::Msg::RoomProperties);
      frames.push_back(m);
      continue;
    }
    frames.push_back(colyseus::EncodeForwardedRpc(2, 1, i % 3 ? "GroupInfo" : "GMBInfo",
                                                          RelayValue::Text(i % 3 ? "12,3;True;0" : "0;1;True;100;12")));
  }
  std::size_t events = 0;
  for (auto _ : state) {
    for (const std::string& f : frames) {
      auto d = colyseus::DecodeServerFrame({reinterpret_cast<const std::uint8_t*>(f.data()), f.size()});
      if (d) events += std::get<colyseus::RoomDataFrame>(*d).events.size();
    }
  }
  benchmark::DoNotOptimize(events);
  if (events != 100u * static_cast<std::size_t>(state.iterations())) state.SkipWithError("a message did not decode");
}
BENCHMARK(BM_DecodeHundredMessages);

}  // namespace
}  // namespace pel
