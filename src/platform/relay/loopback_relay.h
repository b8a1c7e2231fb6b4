// An in-process relay on a clock the caller gives (the harness clock in tests): lobbies with their
// filter, random join (open, visible, not full, oldest first), room creation with options, join-or-
// create in one step, rooms with ordered properties, players with the inactive flag and a time-to-live,
// the master by join order, buffered calls replayed on rejoin, the empty-room time-to-live, and a
// server clock sent about once a second. Links made here carry requests and events with a latency.
//
// Faults: latency per direction, a link dropped silently (nothing in either direction, so the relay
// times the player out and keeps it as inactive), failing random joins, creations or connections, and
// a server clock that is not sent for a while. Single-threaded and deterministic. Not responsible for
// any wire form.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/relay/relay_client.h"

namespace pel {

class LoopbackRelay {
 public:
  struct Config {
    std::string appId = "pelmora-test";
    double heartbeatSeconds = 1.0;
    double silentTimeoutSeconds = 10.0;  // a link that sends nothing for this long is dropped
    double serverClockOffsetMs = 5000;   // the server's clock at the relay's start
    bool replayOwnBufferedCalls = true;  // a rejoiner receives its own buffered calls too
    std::size_t maxPropertiesBytes = 128u << 10;
    std::size_t maxCallBytes = 4u << 10;
    std::size_t maxBufferedCallsPerPlayer = 64;
  };

  explicit LoopbackRelay(std::function<double()> clock);
  LoopbackRelay(std::function<double()> clock, Config config);
  ~LoopbackRelay();
  LoopbackRelay(const LoopbackRelay&) = delete;
  LoopbackRelay& operator=(const LoopbackRelay&) = delete;

  // A new link to this relay (one per client); `name` only labels it for the fault calls.
  std::unique_ptr<RelayLink> MakeLink(const std::string& name);
  // Moves what is due at the clock's time: requests arrive and are handled, events reach the inboxes,
  // heartbeats go out, time-to-lives end. Every link's Pump calls it; tests may call it too.
  void Run();

  // --- faults ---
  void SetLatency(double upSeconds, double downSeconds);
  // Stops (or restarts) everything on that link in both directions, without telling either side.
  void SetLinkDropped(const std::string& name, bool dropped);
  void FailNextRandomJoins(int count);
  void FailNextCreates(int count);
  void FailNextConnects(int count);
  // Sends no server clock until the clock reaches `untilSeconds`.
  void WithholdServerTimeUntil(double untilSeconds);
  // Ends the link's connection from the relay's side (the client hears ServerDisconnect).
  void DisconnectLink(const std::string& name);

  // --- what the relay holds ---
  std::vector<std::string> RoomNames() const;
  // Listed players (inactive included) of a room; -1 when there is no such room.
  int PlayerCount(const std::string& room) const;
  int BufferedCallCount(const std::string& room) const;
  double serverMs() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;  // shared with the links, which may outlive the relay object
};

}  // namespace pel
