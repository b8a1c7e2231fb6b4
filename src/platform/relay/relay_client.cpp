// The relay client's bookkeeping: the state machine, the local player, the room record kept from the
// relay's events, the server-time estimate, the arrival stamp and the per-frame flood cut.
#include "platform/relay/relay_client.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"

namespace pel {
namespace {
// Keeps a client's view of its relay session. Request methods check the state, move it forward and
// send through the link; they do not wait for an answer. Deliver pumps the link, empties the inbox
// and passes each event to Apply, which updates the state and the room record and then calls the
// listener. Deliver must therefore run regularly, or no answer takes effect. The inbox has its own
// lock, but the client's other fields have none.
constexpr const char* kTag = "relay";

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

const char* RelayDisconnectCauseName(RelayDisconnectCause cause) {
  switch (cause) {
    case RelayDisconnectCause::None: return "None";
    case RelayDisconnectCause::ClientDisconnect: return "ClientDisconnect";
    case RelayDisconnectCause::ServerTimeout: return "ServerTimeout";
    case RelayDisconnectCause::ConnectFailed: return "ConnectFailed";
    case RelayDisconnectCause::ServerDisconnect: return "ServerDisconnect";
    case RelayDisconnectCause::MessageTooLarge: return "MessageTooLarge";
    case RelayDisconnectCause::Background: return "Background";
  }
  // Reached for a value that no case names, such as a number cast to the enum, so a log line still
  // gets some text.
  return "?";
}

const char* RelayStateName(RelayState state) {
  switch (state) {
    case RelayState::Disconnected: return "Disconnected";
    case RelayState::Connecting: return "Connecting";
    case RelayState::ConnectedToMaster: return "ConnectedToMaster";
    case RelayState::Joining: return "Joining";
    case RelayState::Joined: return "Joined";
    case RelayState::Leaving: return "Leaving";
    case RelayState::Disconnecting: return "Disconnecting";
  }
  return "?";
}

void RelayInbox::Post(RelayEvent event) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(std::move(event));
}

// Moves all waiting events to out in order. An empty out is swapped, which keeps the lock short;
// otherwise the events are appended behind what out still holds, so nothing is overtaken or lost.
void RelayInbox::TakeAll(std::deque<RelayEvent>& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (out.empty())
    out.swap(events_);
  else {
    for (auto& e : events_) out.push_back(std::move(e));
    events_.clear();
  }
}

bool RelayInbox::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_.empty();
}

// The link is used at once and must not be null. The inbox is shared with it, so events can be
// posted without the link knowing the client.
RelayClient::RelayClient(std::unique_ptr<RelayLink> link, std::function<double()> clock)
    : link_(std::move(link)), clock_(std::move(clock)), inbox_(std::make_shared<RelayInbox>()) {
  link_->Attach(inbox_);
}

RelayClient::~RelayClient() = default;

// The pointer leads into the room's player list, so it stays good only until a player is added or
// removed or the room is replaced. Null outside a room or for an unknown actor.
const RelayPlayer* RelayClient::FindPlayer(int actor) const {
  if (!room_) return nullptr;
  for (const RelayPlayer& p : room_->players)
    if (p.actor == actor) return &p;
  return nullptr;
}

// Runs on from the last sync by the local clock; 0 means no server time has arrived yet.
double RelayClient::ServerTime() const {
  if (!synced_) return 0;
  const double t = syncServerSeconds_ + std::max(0.0, clock_() - syncLocalSeconds_);
  // The result never goes back within a connection. Synced to 7 s at local 10, it gives 9 at local
  // 12; if a sync then says 8.9, it stays at 9 until the estimate passes that.
  lastServerTime_ = std::max(lastServerTime_, t);
  return lastServerTime_;
}

// Clears what belongs to one connection. The settings, nickname, own properties and last room name
// stay, since ReconnectAndRejoin and later joins need them.
void RelayClient::Reset() {
  room_.reset();
  localActor_ = 0;
  synced_ = false;
  // Without this, a server whose clock is behind the previous one would seem to stand still.
  lastServerTime_ = 0;
}

bool RelayClient::Connect(const RelaySettings& settings) {
  if (state_ == RelayState::Disconnecting) {
    // The old connection must end first. The settings are kept and used when the Disconnected
    // event arrives; a second call meanwhile replaces them. True here means accepted, not sent.
    connectAfterDisconnect_ = settings;
    return true;
  }
  if (state_ != RelayState::Disconnected) return false;
  settings_ = settings;
  state_ = RelayState::Connecting;
  link_->Send(relay_request::Connect{settings});
  return true;
}

bool RelayClient::Disconnect() {
  if (state_ == RelayState::Disconnected || state_ == RelayState::Disconnecting) return false;
  // The state stays here until the Disconnected event comes, so a late answer to the earlier
  // connect is ignored.
  state_ = RelayState::Disconnecting;
  rejoinAfterConnect_ = false;
  link_->Send(relay_request::Disconnect{});
  return true;
}

void RelayClient::SetNickName(std::string nickName) { nickName_ = std::move(nickName); }

void RelayClient::SetLocalPlayerProperties(const RelayTable& changes) {
  // Merged even outside a room, because joins and creations send these properties along.
  localProperties_.Merge(changes);
  if (InRoom()) {
    // FindPlayer only gives const access, but the record is this client's own and may be changed
    // here. The local copy shows the change before the relay confirms it.
    if (RelayPlayer* me = const_cast<RelayPlayer*>(FindPlayer(localActor_))) me->properties.Merge(changes);
    link_->Send(relay_request::SetPlayerProperties{changes});
  }
}

bool RelayClient::JoinRandomRoom(const std::string& lobby, const std::string& sqlFilter, std::uint8_t expectedMaxPlayers) {
  if (state_ != RelayState::ConnectedToMaster) return false;
  // Set before the answer comes, so a second join or creation is refused until this one has
  // succeeded or failed.
  state_ = RelayState::Joining;
  link_->Send(relay_request::JoinRandom{lobby, sqlFilter, expectedMaxPlayers, nickName_, localProperties_});
  return true;
}

bool RelayClient::CreateRoom(const std::string& roomName, const std::string& lobby, const RelayRoomOptions& options) {
  if (state_ != RelayState::ConnectedToMaster) return false;
  state_ = RelayState::Joining;
  link_->Send(relay_request::Create{roomName, lobby, options, nickName_, localProperties_});
  return true;
}

bool RelayClient::JoinRandomOrCreateRoom(const std::string& lobby, const std::string& sqlFilter,
                                         std::uint8_t expectedMaxPlayers, const std::string& roomName,
                                         const RelayRoomOptions& options) {
  if (state_ != RelayState::ConnectedToMaster) return false;
  state_ = RelayState::Joining;
  // Both halves travel in one request, so the relay decides between joining and creating without
  // another round trip. Failure can come back as either a failed join or a failed creation.
  link_->Send(relay_request::JoinOrCreate{
      relay_request::JoinRandom{lobby, sqlFilter, expectedMaxPlayers, nickName_, localProperties_},
      relay_request::Create{roomName, lobby, options, nickName_, localProperties_}});
  return true;
}

// Needs a room joined earlier and a user id, by which the relay finds the inactive player. While
// connected it asks at once; while disconnected it connects first, and the ConnectedToMaster event
// sends the request.
bool RelayClient::ReconnectAndRejoin() {
  if (lastRoomName_.empty() || settings_.userId.empty()) return false;
  if (state_ == RelayState::ConnectedToMaster) {
    state_ = RelayState::Joining;
    link_->Send(relay_request::Rejoin{lastRoomName_});
    return true;
  }
  if (state_ != RelayState::Disconnected) return false;
  rejoinAfterConnect_ = true;
  state_ = RelayState::Connecting;
  link_->Send(relay_request::Connect{settings_});
  return true;
}

bool RelayClient::LeaveRoom(bool becomeInactive) {
  if (!InRoom()) return false;
  // The room record stays until the Left event clears it.
  state_ = RelayState::Leaving;
  link_->Send(relay_request::Leave{becomeInactive});
  return true;
}

bool RelayClient::SetRoomProperties(const RelayTable& changes) {
  if (!InRoom()) return false;
  // Applied at once so the caller reads its own change; the listener is told when the relay's
  // event comes back.
  room_->properties.Merge(changes);
  link_->Send(relay_request::SetRoomProperties{changes});
  return true;
}

bool RelayClient::SetRoomOpen(bool isOpen) {
  if (!InRoom()) return false;
  room_->isOpen = isOpen;
  // The request carries both flags, so the current visibility is sent along to keep it unchanged.
  link_->Send(relay_request::SetRoomFlags{isOpen, room_->isVisible});
  return true;
}

// True means the call was handed to the link, not that it arrived; a refusal for its size sends
// back no event.
bool RelayClient::Rpc(int viewId, const std::string& method, RpcTarget target, RelayValue parameter) {
  if (!InRoom()) return false;
  link_->Send(relay_request::Rpc{viewId, method, target, std::move(parameter)});
  return true;
}

bool RelayClient::RemoveOwnBufferedRpcs() {
  if (!InRoom()) return false;
  link_->Send(relay_request::RemoveOwnBuffered{});
  return true;
}

// Call once per frame. It returns the number of events taken, counting those that were ignored or
// discarded.
std::size_t RelayClient::Deliver() {
  const double now = clock_();
  // The first call has no earlier time to compare with, so it cannot count as an absence.
  if (lastDeliver_ && now - *lastDeliver_ > backgroundLimitSeconds_ && state_ != RelayState::Disconnected &&
      state_ != RelayState::Disconnecting) {
    LogWarning(kTag, "the application was away longer than the link is kept; disconnecting");
    lastDeliver_ = now;
    std::deque<RelayEvent> stale;
    // Events from before the absence are removed and not applied. The link is not pumped in this
    // call; the disconnect goes through with later ones.
    inbox_->TakeAll(stale);
    // Lets Apply report Background when the relay answers, since the relay itself only knows of a
    // client disconnect.
    backgroundDrop_ = true;
    Disconnect();
    return stale.size();
  }
  lastDeliver_ = now;
  link_->Pump();
  if (inbox_->empty()) return 0;
  // taking_ is a member, so if a listener calls Deliver again, new events are appended behind
  // those still waiting.
  inbox_->TakeAll(taking_);
  const std::size_t n = taking_.size();
  // One stamp for the whole batch, in rounded milliseconds of the local clock: 12.3456 s gives
  // 12346.
  arrivalStamp_ = static_cast<std::int64_t>(std::llround(now * 1000.0));
  // Lives for one Deliver call, so that call is the frame the limit counts by.
  std::map<int, int> callsThisFrame;
  while (!taking_.empty()) {
    // Taken out of the queue before it is applied, so a nested Deliver does not handle it a second
    // time.
    RelayEvent e = std::move(taking_.front());
    taking_.pop_front();
    Apply(e, callsThisFrame);
  }
  return n;
}

// Handlers update the state and the record before they call the listener, so a callback sees the
// new situation and may send requests itself.
void RelayClient::Apply(RelayEvent& event, std::map<int, int>& callsThisFrame) {
  RelayListener* l = listener_;
  std::visit(
      Overloaded{
          [&](relay_event::ConnectedToMaster&) {
            if (state_ != RelayState::Connecting) return;  // a late answer to an abandoned attempt
            state_ = RelayState::ConnectedToMaster;
            if (rejoinAfterConnect_) {
              rejoinAfterConnect_ = false;
              // Set before the listener is told, so a join started from OnConnectedToMaster is
              // refused and cannot collide with the rejoin.
              state_ = RelayState::Joining;
              link_->Send(relay_request::Rejoin{lastRoomName_});
            }
            if (l) l->OnConnectedToMaster();
          },
          [&](relay_event::Disconnected& e) {
            if (backgroundDrop_ && e.cause == RelayDisconnectCause::ClientDisconnect) e.cause = RelayDisconnectCause::Background;
            backgroundDrop_ = false;
            state_ = RelayState::Disconnected;
            rejoinAfterConnect_ = false;
            Reset();
            if (l) l->OnDisconnected(e.cause);
            // If the listener connected again inside OnDisconnected, the state is already
            // Connecting and that attempt goes ahead of the stored one.
            if (connectAfterDisconnect_ && state_ == RelayState::Disconnected) {
              RelaySettings s = *connectAfterDisconnect_;
              connectAfterDisconnect_.reset();
              Connect(s);
            }
          },
          [&](relay_event::JoinRandomFailed& e) {
            // Only a client still joining goes back; one that has begun to disconnect keeps that
            // state.
            if (state_ == RelayState::Joining) state_ = RelayState::ConnectedToMaster;
            if (l) l->OnJoinRandomFailed(e.code, e.message);
          },
          [&](relay_event::CreateFailed& e) {
            if (state_ == RelayState::Joining) state_ = RelayState::ConnectedToMaster;
            if (l) l->OnCreateRoomFailed(e.code, e.message);
          },
          [&](relay_event::JoinFailed& e) {
            if (state_ == RelayState::Joining) state_ = RelayState::ConnectedToMaster;
            if (l) l->OnJoinRoomFailed(e.code, e.message);
          },
          [&](relay_event::Created&) {
            if (l) l->OnCreatedRoom();
          },
          [&](relay_event::Joined& e) {
            state_ = RelayState::Joined;
            room_ = std::move(e.room);
            localActor_ = e.localActor;
            lastRoomName_ = room_->name;
            // The relay may leave the player's own properties out of the room it sends: they are the ones
            // this client set (only the player itself changes them).
            if (auto* me = const_cast<RelayPlayer*>(FindPlayer(localActor_))) me->properties = localProperties_;
            if (l) l->OnJoinedRoom();
          },
          [&](relay_event::PlayerEntered& e) {
            if (!room_) return;
            auto it = std::find_if(room_->players.begin(), room_->players.end(),
                                   [&](const RelayPlayer& p) { return p.actor == e.player.actor; });
            // A known actor is a player coming back, so its record is replaced in place. A new one
            // is inserted by number: 3 goes between 1 and 4.
            if (it != room_->players.end())
              *it = e.player;
            else
              room_->players.insert(std::upper_bound(room_->players.begin(), room_->players.end(), e.player,
                                                     [](const RelayPlayer& a, const RelayPlayer& b) {
                                                       return a.actor < b.actor;
                                                     }),
                                    e.player);
            if (l) l->OnPlayerEnteredRoom(e.player);
          },
          [&](relay_event::PlayerLeft& e) {
            if (!room_) return;
            auto it = std::find_if(room_->players.begin(), room_->players.end(),
                                   [&](const RelayPlayer& p) { return p.actor == e.actor; });
            if (it == room_->players.end()) return;
            // Copied first, because the record may be erased before the listener receives it.
            RelayPlayer left = *it;
            left.inactive = e.inactive;
            if (e.inactive)
              it->inactive = true;
            else
              room_->players.erase(it);
            if (l) l->OnPlayerLeftRoom(left);
          },
          [&](relay_event::RoomPropertiesChanged& e) {
            if (!room_) return;
            room_->properties.Merge(e.changes);
            if (l) l->OnRoomPropertiesUpdate(e.changes);
          },
          [&](relay_event::PlayerPropertiesChanged& e) {
            if (!room_) return;
            auto* p = const_cast<RelayPlayer*>(FindPlayer(e.actor));
            if (!p) return;
            p->properties.Merge(e.changes);
            // Keeps the own properties equal to the confirmed record, so the next join sends the
            // same values.
            if (e.actor == localActor_) localProperties_ = p->properties;
            if (l) l->OnPlayerPropertiesUpdate(*p, e.changes);
          },
          [&](relay_event::MasterSwitched& e) {
            if (!room_) return;
            room_->masterActor = e.actor;
            if (const RelayPlayer* p = FindPlayer(e.actor); p && l) l->OnMasterClientSwitched(*p);
          },
          [&](relay_event::RoomFlagsChanged& e) {
            if (!room_) return;
            room_->isOpen = e.isOpen;
            room_->isVisible = e.isVisible;
          },
          [&](relay_event::Rpc& e) {
            if (!room_) return;
            const RelayPlayer* sender = FindPlayer(e.sender);
            if (!sender) return;  // a call from nobody in the room is not delivered
            // Counted per sender, so one flooding player does not use up another's share. The call
            // that exactly reaches the limit is still delivered, the next is not.
            if (++callsThisFrame[e.sender] > kMaxCallsPerSenderPerFrame) {
              ++droppedCalls_;
              // One warning per actor number, or the log would be flooded in place of the
              // listener.
              if (!floodLogged_[e.sender]) {
                floodLogged_[e.sender] = true;
                LogWarning(kTag, "player " + std::to_string(e.sender) + " sends more calls in a frame than " +
                                     std::to_string(kMaxCallsPerSenderPerFrame) + "; the rest are dropped");
              }
              return;
            }
            if (l) l->OnRpc(*sender, e.viewId, e.method, e.parameter);
          },
          [&](relay_event::Left&) {
            // A client that is already disconnecting keeps its state, so a late Left does not make
            // it look connected.
            if (state_ == RelayState::Leaving || state_ == RelayState::Joined) state_ = RelayState::ConnectedToMaster;
            room_.reset();
            localActor_ = 0;
            if (l) l->OnLeftRoom();
          },
          [&](relay_event::ServerTime& e) {
            // A value that is not finite or is negative is ignored and the previous sync stays; an
            // infinite one would otherwise stick in lastServerTime_.
            if (!std::isfinite(e.serverMs) || e.serverMs < 0) return;
            synced_ = true;
            syncServerSeconds_ = e.serverMs / 1000.0;
            // Taken when the event is applied, so the estimate lags behind the server by the time
            // the event was under way.
            syncLocalSeconds_ = clock_();
          },
      },
      event);
}

}  // namespace pel
