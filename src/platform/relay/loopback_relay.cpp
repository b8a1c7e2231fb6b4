// The in-process relay: requests and events wait in timed queues (latency, first in first out per
// link), the room logic runs when they are due, and Run() moves everything due at the clock's time.
#include "platform/relay/loopback_relay.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/relay/sql_filter.h"

namespace pel {
namespace {
// Simulates a relay server inside the process. Links put requests into one shared queue through
// Receive, and Run hands the due ones to Handle, which changes the rooms and queues answers per
// connection through Emit. Run then times out dropped links, expires players and rooms, sends the
// server clock and moves due events into the clients' inboxes. Connections, rooms and queues live
// in one Impl that the relay shares with its links. Nothing here takes a lock, so it must be used
// from one thread, and nothing moves until Run or a link's Pump is called.
constexpr const char* kTag = "relay";

// Joins several lambdas into one callable, so that std::visit picks the one whose parameter fits
// the alternative held; an alternative that no lambda accepts does not compile.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Error codes as a relay reports them (the client code reads none of them).
constexpr int kNoMatchFound = 32760;
constexpr int kGameIdAlreadyExists = 32766;
constexpr int kGameDoesNotExist = 32758;
constexpr int kInvalidOperation = -2;
}  // namespace

// Connections are referred to by their index in conns and rooms by their key in the map, because
// conns can move its elements when MakeLink adds one.
struct LoopbackRelay::Impl {
  struct Conn {
    std::string name;
    // Weak, so the relay does not keep a client's inbox alive; once the client has gone, its due
    // events are popped and discarded.
    std::weak_ptr<RelayInbox> inbox;
    bool alive = true;      // the link object exists
    bool dropped = false;   // silently cut
    double droppedAt = 0;
    bool connected = false;
    RelaySettings settings;
    // Empty means in no room. JoinPlayer and Rejoin set it together with actor, and LeaveRoom
    // clears both.
    std::string room;
    int actor = 0;
    double nextHeartbeat = 0;
    // The latest due time given out in each direction. A later message is never due earlier, which
    // keeps a link in order when the latency is lowered.
    double lastUpDue = 0, lastDownDue = 0;
    // Due times never fall from front to back, so Run can stop at the first event that is not yet
    // due.
    std::deque<std::pair<double, RelayEvent>> down;
  };
  struct Player {
    RelayPlayer record;
    // Index into conns, or -1 while the player is inactive and has no connection to send to.
    int conn = -1;
    double inactiveSince = 0;
  };
  struct Buffered {
    int sender = 0;
    int viewId = 0;
    std::string method;
    RelayValue parameter;
  };
  struct Room {
    std::string name, lobby;
    RelayRoomOptions options;
    RelayTable properties;
    std::vector<Player> players;
    // Only counts up, so a number is not given out twice in a room, and the order of players is
    // also the order of their numbers.
    int nextActor = 1;
    // Zero until the first player joins. It keeps its value when the master departs and nobody
    // active can take over; JoinPlayer then gives the role to the next newcomer.
    int master = 0;
    std::vector<Buffered> buffered;
    std::uint64_t seq = 0;
    // A separate flag, since 0 is a valid clock time. It is set when no active player remains,
    // even if inactive ones are still listed.
    bool hasEmptySince = false;
    double emptySince = 0;
  };
  struct Up {
    double due;
    std::uint64_t seq;
    int conn;
    RelayRequest request;
  };

  std::function<double()> clock;
  Config config;
  std::vector<Conn> conns;
  std::map<std::string, Room> rooms;
  std::vector<Up> up;
  std::uint64_t upSeq = 0, roomSeq = 0;
  double latencyUp = 0, latencyDown = 0;
  int failJoins = 0, failCreates = 0, failConnects = 0;
  double noTimeUntil = 0;
  bool running = false;

  double Now() const { return clock(); }
  // Whole milliseconds on top of the offset: with the default offset of 5000 and the clock at
  // 2.3456 s the result is 7345.
  double ServerMs() const { return config.serverClockOffsetMs + std::floor(Now() * 1000.0); }

  // Queues an event for one connection; it reaches the inbox only in the last step of a Run at or
  // after its due time. A dead or dropped link gets nothing, and the event is not kept for later.
  void Emit(int c, RelayEvent e) {
    Conn& k = conns[static_cast<std::size_t>(c)];
    if (!k.alive || k.dropped) return;
    // Example: an event sent at 1.0 s with 0.2 s latency is due at 1.2. If the latency then falls
    // to 0.05, one sent at 1.1 would be due at 1.15 and overtake it, so it is held to 1.2.
    const double due = std::max(Now() + latencyDown, k.lastDownDue);
    k.lastDownDue = due;
    k.down.emplace_back(due, std::move(e));
  }

  // The dropped state is tested when a request is sent, not when it arrives, so a request already
  // under way when the link is cut is still handled.
  void Receive(int c, RelayRequest r) {
    Conn& k = conns[static_cast<std::size_t>(c)];
    if (!k.alive || k.dropped) return;
    const double due = std::max(Now() + latencyUp, k.lastUpDue);
    k.lastUpDue = due;
    up.push_back(Up{due, upSeq++, c, std::move(r)});
  }

  Room* RoomOf(const Conn& k) {
    auto it = rooms.find(k.room);
    return it == rooms.end() ? nullptr : &it->second;
  }

  Player* FindPlayer(Room& room, int actor) {
    for (Player& p : room.players)
      if (p.record.actor == actor) return &p;
    return nullptr;
  }

  // A user id is shown to others only if the room publishes it; a player always sees its own. The
  // result is a copy, so the stored record keeps the id that Rejoin compares.
  RelayPlayer Visible(const Room& room, const Player& p, int toActor) const {
    RelayPlayer r = p.record;
    if (!room.options.publishUserId && p.record.actor != toActor) r.userId.clear();
    return r;
  }

  // Made for one receiver, because the visible user ids differ between players; do not send one
  // snapshot to several.
  RelayRoomSnapshot Snapshot(const Room& room, int forActor) const {
    RelayRoomSnapshot s;
    s.name = room.name;
    s.isOpen = room.options.isOpen;
    s.isVisible = room.options.isVisible;
    s.maxPlayers = room.options.maxPlayers;
    s.masterActor = room.master;
    s.properties = room.properties;
    for (const Player& p : room.players) s.players.push_back(Visible(room, p, forActor));
    return s;
  }

  // Calls make once per receiver, so the event can depend on who gets it. Actor numbers start at
  // 1, so an exceptActor of 0 leaves nobody out. The callback must not change room.players, which
  // is being walked.
  template <class F>
  void ToActive(Room& room, int exceptActor, F make) {
    for (Player& p : room.players)
      if (!p.record.inactive && p.conn >= 0 && p.record.actor != exceptActor) Emit(p.conn, make(p));
  }

  // Only the properties that the room lists for the lobby reach the filter; a listed key with no
  // value is left out.
  RelayTable LobbyView(const Room& room) const {
    RelayTable t;
    for (const std::string& key : room.options.lobbyProperties)
      if (const RelayValue* v = room.properties.Find(key)) t.Set(key, *v);
    return t;
  }

  Room* FindRandom(const relay_request::JoinRandom& j, const SqlFilter& filter) {
    Room* best = nullptr;
    for (auto& [name, room] : rooms) {
      if (room.lobby != j.lobby || !room.options.isOpen || !room.options.isVisible) continue;
      // Inactive players are still in the list, so a place kept for a rejoin counts as taken.
      if (room.players.size() >= room.options.maxPlayers) continue;
      // An expected size of 0 accepts rooms of every size.
      if (j.expectedMaxPlayers != 0 && room.options.maxPlayers != j.expectedMaxPlayers) continue;
      if (!filter.Matches(LobbyView(room))) continue;
      // The map walks rooms by name, so age has to come from seq: of room "a" with seq 4 and room
      // "b" with seq 1, "b" is chosen.
      if (!best || room.seq < best->seq) best = &room;  // fill room: the oldest first
    }
    return best;
  }

  // Adds a player under a new actor number. The master is settled before the snapshot is taken, so
  // the newcomer learns it from Joined and needs no MasterSwitched event. Buffered calls are not
  // sent here; Rejoin does that.
  void JoinPlayer(Room& room, int c, const std::string& nick, const RelayTable& props) {
    Conn& k = conns[static_cast<std::size_t>(c)];
    Player p;
    p.record.actor = room.nextActor++;
    p.record.userId = k.settings.userId;
    p.record.nickName = nick;
    p.record.properties = props;
    p.conn = c;
    room.players.push_back(p);
    room.hasEmptySince = false;
    if (room.master == 0 || !FindPlayer(room, room.master) || FindPlayer(room, room.master)->record.inactive)
      room.master = p.record.actor;
    k.room = room.name;
    k.actor = p.record.actor;
    Emit(c, relay_event::Joined{Snapshot(room, p.record.actor), p.record.actor});
    ToActive(room, p.record.actor, [&](Player& other) {
      // The newcomer was pushed last, so back() is its record; its user id is hidden or shown for
      // each receiver.
      return relay_event::PlayerEntered{Visible(room, room.players.back(), other.record.actor)};
    });
  }

  // The checks come before the room is stored, so a refusal leaves nothing behind. On success the
  // creator is also the first player and therefore the master.
  bool CreateRoom(int c, const relay_request::Create& r) {
    if (failCreates > 0) {
      // A forced failure is used up even by a request whose name or options would have been
      // refused anyway.
      --failCreates;
      Emit(c, relay_event::CreateFailed{kInvalidOperation, "creation refused (fault)"});
      return false;
    }
    if (r.roomName.empty() || rooms.count(r.roomName)) {
      Emit(c, relay_event::CreateFailed{kGameIdAlreadyExists, "A game with the specified id already exist."});
      return false;
    }
    if (r.options.maxPlayers == 0 || r.options.initialProperties.ApproxSize() > config.maxPropertiesBytes) {
      Emit(c, relay_event::CreateFailed{kInvalidOperation, "invalid room options"});
      return false;
    }
    Room room;
    room.name = r.roomName;
    room.lobby = r.lobby;
    room.options = r.options;
    room.properties = r.options.initialProperties;
    room.seq = roomSeq++;
    auto [it, inserted] = rooms.emplace(room.name, std::move(room));
    // Queued ahead of Joined, so the client hears of the creation before it is in the room.
    Emit(c, relay_event::Created{});
    JoinPlayer(it->second, c, r.nickName, r.playerProperties);
    return true;
  }

  // The player of connection c leaves its room: kept as inactive (when asked and the room keeps dropped
  // players) or removed with its buffered calls.
  void LeaveRoom(int c, bool becomeInactive) {
    Conn& k = conns[static_cast<std::size_t>(c)];
    Room* room = RoomOf(k);
    const int actor = k.actor;
    // The connection is freed first, whatever the lookups below find, so it can join another room;
    // actor was copied before it is zeroed.
    k.room.clear();
    k.actor = 0;
    if (!room) return;
    Player* p = FindPlayer(*room, actor);
    if (!p) return;
    // With a time-to-live of 0 the player is removed at once, even if the caller asked for it to
    // stay inactive.
    const bool inactive = becomeInactive && room->options.playerTtlMs > 0;
    if (inactive) {
      p->record.inactive = true;
      p->conn = -1;
      p->inactiveSince = Now();
    } else {
      // This erases from room.players, so p must not be used after it.
      RemovePlayer(*room, actor);
    }
    ToActive(*room, actor, [&](Player&) { return relay_event::PlayerLeft{actor, inactive}; });
    AfterDeparture(*room, actor);
  }

  // Buffered calls go with their sender. A rejoining client would drop them in any case, because
  // it delivers no call from an actor it does not list.
  void RemovePlayer(Room& room, int actor) {
    room.players.erase(std::remove_if(room.players.begin(), room.players.end(),
                                      [&](const Player& p) { return p.record.actor == actor; }),
                       room.players.end());
    room.buffered.erase(std::remove_if(room.buffered.begin(), room.buffered.end(),
                                       [&](const Buffered& b) { return b.sender == actor; }),
                        room.buffered.end());
  }

  // Run after the player has been removed or marked inactive, since both the choice of a new
  // master and the test for an empty room look at who is still active.
  void AfterDeparture(Room& room, int actor) {
    if (room.master == actor) {
      int next = 0;
      // Players stand in join order, so the longest-joined active one takes over: when 1 leaves, 2
      // is inactive and 3 is active, the master becomes 3.
      for (const Player& p : room.players)
        if (!p.record.inactive) {
          next = p.record.actor;
          break;
        }
      if (next != 0) {
        room.master = next;
        ToActive(room, 0, [&](Player&) { return relay_event::MasterSwitched{next}; });
      }
    }
    const bool anyActive =
        std::any_of(room.players.begin(), room.players.end(), [](const Player& p) { return !p.record.inactive; });
    // The first moment without an active player is kept; a later departure does not restart the
    // time-to-live.
    if (!anyActive && !room.hasEmptySince) {
      room.hasEmptySince = true;
      room.emptySince = Now();
    }
  }

  // Gives an inactive player its old place back: same actor number, properties and nickname, on
  // the new connection. The user id is the only proof of identity, so an empty one matches nobody.
  void Rejoin(int c, const relay_request::Rejoin& r) {
    Conn& k = conns[static_cast<std::size_t>(c)];
    auto it = rooms.find(r.roomName);
    Player* p = nullptr;
    if (it != rooms.end())
      for (Player& q : it->second.players)
        if (q.record.inactive && !k.settings.userId.empty() && q.record.userId == k.settings.userId) p = &q;
    if (!p) {
      Emit(c, relay_event::JoinFailed{kGameDoesNotExist, "no place to rejoin in " + r.roomName});
      return;
    }
    Room& room = it->second;
    p->record.inactive = false;
    p->conn = c;
    room.hasEmptySince = false;
    k.room = room.name;
    k.actor = p->record.actor;
    const int actor = p->record.actor;
    Emit(c, relay_event::Joined{Snapshot(room, actor), actor});
    // Queued behind Joined, because the client ignores calls while it has no room record.
    for (const Buffered& b : room.buffered)
      if (b.sender != actor || config.replayOwnBufferedCalls)
        Emit(c, relay_event::Rpc{b.sender, b.viewId, b.method, b.parameter});
    const Player snapshot = *p;
    ToActive(room, actor, [&](Player& other) {
      return relay_event::PlayerEntered{Visible(room, snapshot, other.record.actor)};
    });
  }

  // Applies one request at the time it falls due. Requests that do not fit the connection's state,
  // such as a join while already in a room, are ignored without an answer.
  void Handle(int c, RelayRequest& request) {
    Conn& k = conns[static_cast<std::size_t>(c)];
    std::visit(
        Overloaded{
            [&](relay_request::Connect& r) {
              if (k.connected) return;
              if (failConnects > 0) {
                --failConnects;
                Emit(c, relay_event::Disconnected{RelayDisconnectCause::ConnectFailed});
                return;
              }
              if (r.settings.appId != config.appId) {
                LogWarning(kTag, "loopback relay: a connection with an unknown app id is refused");
                Emit(c, relay_event::Disconnected{RelayDisconnectCause::ConnectFailed});
                return;
              }
              k.connected = true;
              k.settings = r.settings;
              // Due at once, so the new client gets its first server time without waiting a whole
              // heartbeat.
              k.nextHeartbeat = Now();
              Emit(c, relay_event::ConnectedToMaster{});
            },
            [&](relay_request::Disconnect&) {
              if (!k.connected) return;
              // Must run while the room name is still set. The player stays as inactive if the
              // room allows it, so a client that disconnected on purpose can also rejoin.
              LeaveRoom(c, true);
              k.connected = false;
              Emit(c, relay_event::Disconnected{RelayDisconnectCause::ClientDisconnect});
            },
            [&](relay_request::JoinRandom& r) {
              if (!k.connected || !k.room.empty()) return;
              if (failJoins > 0) {
                --failJoins;
                Emit(c, relay_event::JoinRandomFailed{kNoMatchFound, "No match found"});
                return;
              }
              auto filter = SqlFilter::Parse(r.sqlFilter);
              if (!filter) {
                Emit(c, relay_event::JoinRandomFailed{kInvalidOperation, filter.error()});
                return;
              }
              Room* room = FindRandom(r, *filter);
              if (!room) {
                Emit(c, relay_event::JoinRandomFailed{kNoMatchFound, "No match found"});
                return;
              }
              JoinPlayer(*room, c, r.nickName, r.playerProperties);
            },
            [&](relay_request::Create& r) {
              if (!k.connected || !k.room.empty()) return;
              CreateRoom(c, r);
            },
            [&](relay_request::JoinOrCreate& r) {
              if (!k.connected || !k.room.empty()) return;
              // The filter is parsed before the forced failure is counted, so a bad filter neither
              // uses one up nor creates a room.
              auto filter = SqlFilter::Parse(r.join.sqlFilter);
              if (!filter) {
                Emit(c, relay_event::JoinRandomFailed{kInvalidOperation, filter.error()});
                return;
              }
              if (failJoins > 0) {
                // A forced join failure sends no event here; the request goes on to create the
                // room, as it does when no room matches.
                --failJoins;
              } else if (Room* room = FindRandom(r.join, *filter)) {
                JoinPlayer(*room, c, r.join.nickName, r.join.playerProperties);
                return;
              }
              CreateRoom(c, r.create);
            },
            [&](relay_request::Rejoin& r) {
              if (!k.connected || !k.room.empty()) return;
              Rejoin(c, r);
            },
            [&](relay_request::Leave& r) {
              if (k.room.empty()) return;
              LeaveRoom(c, r.becomeInactive);
              Emit(c, relay_event::Left{});
            },
            [&](relay_request::SetRoomProperties& r) {
              Room* room = RoomOf(k);
              if (!room) return;
              // Merged into a copy, so a refusal for size leaves the room's properties as they
              // were.
              RelayTable merged = room->properties;
              merged.Merge(r.changes);
              if (merged.ApproxSize() > config.maxPropertiesBytes) {
                LogWarning(kTag, "loopback relay: room properties over the size cap are refused");
                return;
              }
              room->properties = std::move(merged);
              // Goes to the sender as well, whose listener hears of its own change only through
              // this event.
              ToActive(*room, 0, [&](Player&) { return relay_event::RoomPropertiesChanged{r.changes}; });
            },
            [&](relay_request::SetPlayerProperties& r) {
              Room* room = RoomOf(k);
              if (!room) return;
              Player* p = FindPlayer(*room, k.actor);
              if (!p) return;
              RelayTable merged = p->record.properties;
              merged.Merge(r.changes);
              if (merged.ApproxSize() > config.maxPropertiesBytes) return;
              p->record.properties = std::move(merged);
              const int actor = k.actor;
              ToActive(*room, 0, [&](Player&) { return relay_event::PlayerPropertiesChanged{actor, r.changes}; });
            },
            [&](relay_request::SetRoomFlags& r) {
              Room* room = RoomOf(k);
              if (!room) return;
              room->options.isOpen = r.isOpen;
              room->options.isVisible = r.isVisible;
              ToActive(*room, 0, [&](Player&) { return relay_event::RoomFlagsChanged{r.isOpen, r.isVisible}; });
            },
            [&](relay_request::Rpc& r) {
              Room* room = RoomOf(k);
              if (!room) return;
              if (r.method.size() + r.parameter.ApproxSize() > config.maxCallBytes) {
                LogWarning(kTag, "loopback relay: a call over the size cap is refused");
                return;
              }
              // Copied by value into the buffer and the events, so a buffered call keeps its
              // sender's number however the connection changes later.
              const int sender = k.actor;
              if (r.target == RpcTarget::OthersBuffered) {
                const auto own = std::count_if(room->buffered.begin(), room->buffered.end(),
                                               [&](const Buffered& b) { return b.sender == sender; });
                // With the default cap of 64 the sixty-fourth call is still kept and the next is
                // not. A call over the cap still reaches the players present; only a later
                // rejoiner misses it.
                if (static_cast<std::size_t>(own) >= config.maxBufferedCallsPerPlayer) {
                  LogWarning(kTag, "loopback relay: a player's buffered calls are over the cap; not kept");
                } else {
                  room->buffered.push_back(Buffered{sender, r.viewId, r.method, r.parameter});
                }
              }
              ToActive(*room, sender, [&](Player&) { return relay_event::Rpc{sender, r.viewId, r.method, r.parameter}; });
            },
            [&](relay_request::RemoveOwnBuffered&) {
              Room* room = RoomOf(k);
              if (!room) return;
              const int sender = k.actor;
              room->buffered.erase(std::remove_if(room->buffered.begin(), room->buffered.end(),
                                                  [&](const Buffered& b) { return b.sender == sender; }),
                                   room->buffered.end());
            },
        },
        request);
  }

  // The connection ends on the relay's side: its player stays listed as inactive (when the room keeps
  // dropped players) and the client hears `cause` (unless `tell` is false).
  void EndConnection(int c, RelayDisconnectCause cause, bool tellDirectly) {
    Conn& k = conns[static_cast<std::size_t>(c)];
    if (!k.connected) return;
    LeaveRoom(c, true);
    k.connected = false;
    // Events still under way are lost with the connection, so the client's next event is the
    // disconnect.
    k.down.clear();
    if (tellDirectly) {
      // Posted straight to the inbox, without latency, because Emit discards what is sent to a
      // dropped link.
      if (auto inbox = k.inbox.lock()) inbox->Post(relay_event::Disconnected{cause});
    } else {
      Emit(c, relay_event::Disconnected{cause});
    }
  }

  // One step of the whole relay. Requests are handled first and events delivered last, so with
  // zero latency and a clock that stands still during the call, a request is answered within the
  // same Run.
  void Run() {
    if (running) return;  // a listener's call that pumps again inside a delivery
    running = true;
    const double now = Now();
    // Requests due now, in the order they were sent.
    std::stable_sort(up.begin(), up.end(),
                     [](const Up& a, const Up& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
    std::size_t done = 0;
    while (done < up.size() && up[done].due <= now) {
      Up u = std::move(up[done]);
      ++done;
      Handle(u.conn, u.request);
    }
    up.erase(up.begin(), up.begin() + static_cast<std::ptrdiff_t>(done));
    // Silently dropped links time out; both sides hear of it at the same moment.
    for (std::size_t c = 0; c < conns.size(); ++c) {
      Conn& k = conns[c];
      // Only a link marked as dropped times out; one that is merely quiet does not. Cut at 3 s
      // with the default of 10 s, it ends at the first Run from 13 s on.
      if (k.connected && k.dropped && now - k.droppedAt >= config.silentTimeoutSeconds)
        EndConnection(static_cast<int>(c), RelayDisconnectCause::ServerTimeout, true);
    }
    // Time-to-lives of inactive players and of empty rooms.
    for (auto it = rooms.begin(); it != rooms.end();) {
      Room& room = it->second;
      // Collected first, because RemovePlayer erases from the vector being walked.
      std::vector<int> expired;
      for (const Player& p : room.players)
        if (p.record.inactive && (now - p.inactiveSince) * 1000.0 >= room.options.playerTtlMs)
          expired.push_back(p.record.actor);
      for (int actor : expired) {
        RemovePlayer(room, actor);
        // The others already heard that this player became inactive; this second event, with
        // false, tells them to take it off their lists.
        ToActive(room, actor, [&](Player&) { return relay_event::PlayerLeft{actor, false}; });
      }
      // The room goes together with any inactive players still in it, even if their own
      // time-to-live has not ended.
      if (room.hasEmptySince && (now - room.emptySince) * 1000.0 >= room.options.emptyRoomTtlMs)
        it = rooms.erase(it);
      else
        ++it;
    }
    // The server clock, about once a second.
    for (std::size_t c = 0; c < conns.size(); ++c) {
      Conn& k = conns[c];
      if (!k.connected || now < k.nextHeartbeat) continue;
      // Counted from now and not from the missed beat, so a long pause is followed by one server
      // time and not a burst. The beat also advances while the clock is withheld.
      k.nextHeartbeat = now + config.heartbeatSeconds;
      if (now >= noTimeUntil) Emit(static_cast<int>(c), relay_event::ServerTime{ServerMs()});
    }
    // Events due now reach their inboxes.
    for (Conn& k : conns) {
      auto inbox = k.inbox.lock();
      while (!k.down.empty() && k.down.front().first <= now) {
        if (inbox) inbox->Post(std::move(k.down.front().second));
        k.down.pop_front();
      }
    }
    running = false;
  }
};

namespace {
// One client's end of the relay. It holds an index and not a pointer to its Conn, since adding
// links can move them.
class LoopbackLink final : public RelayLink {
 public:
  LoopbackLink(std::shared_ptr<LoopbackRelay::Impl> relay, int conn) : relay_(std::move(relay)), conn_(conn) {}
  ~LoopbackLink() override {
    // The link going away is a connection that ends without a word.
    auto& k = relay_->conns[static_cast<std::size_t>(conn_)];
    if (k.connected) {
      relay_->LeaveRoom(conn_, true);
      k.connected = false;
    }
    // The slot stays in conns, since removing it would shift the indices that other links, players
    // and queued requests hold.
    k.alive = false;
  }
  void Attach(std::shared_ptr<RelayInbox> inbox) override { relay_->conns[static_cast<std::size_t>(conn_)].inbox = inbox; }
  void Send(RelayRequest request) override { relay_->Receive(conn_, std::move(request)); }
  void Pump() override { relay_->Run(); }

 private:
  std::shared_ptr<LoopbackRelay::Impl> relay_;
  int conn_;
};
}  // namespace

LoopbackRelay::LoopbackRelay(std::function<double()> clock) : LoopbackRelay(std::move(clock), Config{}) {}

LoopbackRelay::LoopbackRelay(std::function<double()> clock, Config config) : impl_(std::make_shared<Impl>()) {
  impl_->clock = std::move(clock);
  impl_->config = std::move(config);
}

LoopbackRelay::~LoopbackRelay() = default;

std::unique_ptr<RelayLink> LoopbackRelay::MakeLink(const std::string& name) {
  Impl::Conn c;
  c.name = name;
  impl_->conns.push_back(std::move(c));
  return std::make_unique<LoopbackLink>(impl_, static_cast<int>(impl_->conns.size() - 1));
}

void LoopbackRelay::Run() { impl_->Run(); }

void LoopbackRelay::SetLatency(double upSeconds, double downSeconds) {
  // Applies to messages sent from now on; those already queued keep their due times. Negative
  // values count as zero.
  impl_->latencyUp = std::max(0.0, upSeconds);
  impl_->latencyDown = std::max(0.0, downSeconds);
}

void LoopbackRelay::SetLinkDropped(const std::string& name, bool dropped) {
  for (auto& k : impl_->conns)
    if (k.name == name && k.dropped != dropped) {
      k.dropped = dropped;
      k.droppedAt = impl_->Now();
      // Events under way are lost for good; restoring the link does not bring them back.
      if (dropped) k.down.clear();
    }
}

void LoopbackRelay::DisconnectLink(const std::string& name) {
  // Goes through Emit, so the client hears of it after the downward latency.
  for (std::size_t c = 0; c < impl_->conns.size(); ++c)
    if (impl_->conns[c].name == name) impl_->EndConnection(static_cast<int>(c), RelayDisconnectCause::ServerDisconnect, false);
}

// Replaces any failures left from an earlier call rather than adding to them. A join-or-create
// uses one up too, but then creates its room.
void LoopbackRelay::FailNextRandomJoins(int count) { impl_->failJoins = count; }
void LoopbackRelay::FailNextCreates(int count) { impl_->failCreates = count; }
void LoopbackRelay::FailNextConnects(int count) { impl_->failConnects = count; }
void LoopbackRelay::WithholdServerTimeUntil(double untilSeconds) { impl_->noTimeUntil = untilSeconds; }

std::vector<std::string> LoopbackRelay::RoomNames() const {
  std::vector<std::string> names;
  // The map is sorted, so names come out in alphabetical and not creation order.
  for (const auto& [name, room] : impl_->rooms) names.push_back(name);
  return names;
}

int LoopbackRelay::PlayerCount(const std::string& room) const {
  auto it = impl_->rooms.find(room);
  return it == impl_->rooms.end() ? -1 : static_cast<int>(it->second.players.size());
}

int LoopbackRelay::BufferedCallCount(const std::string& room) const {
  auto it = impl_->rooms.find(room);
  return it == impl_->rooms.end() ? -1 : static_cast<int>(it->second.buffered.size());
}

// Reads the relay's clock directly, without latency and even while it is withheld from clients, so
// a test can compare a client's estimate with it.
double LoopbackRelay::serverMs() const { return impl_->ServerMs(); }

}  // namespace pel
