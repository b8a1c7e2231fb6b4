// The relay client the match code talks to: connection state, nickname and player properties (kept
// outside a room and sent with the next join), random join with a lobby filter, room creation with
// options, join-or-create, the current room (ordered typed properties, players with their inactive
// flag, the master), room flags, leaving (inactive or for good), calls on a network view (to the others,
// buffered or not), removing one's own buffered calls, rejoin, flush, the relay's server time (0 until
// the first sync) and a data-arrival stamp.
//
// Delivery: every event the relay sends waits in an inbox (filled by the link, from any thread) until
// Deliver(), which the main thread calls once a frame; so no callback ever runs inside the call that
// caused it, and events arrive in the order the relay sent them (first in, first out per sender). A
// peer that floods is cut: at most kMaxCallsPerSenderPerFrame calls of one sender are delivered in a
// frame, the rest of that frame's calls from it are dropped (logged once per sender).
// Not responsible for the wire (relay_link.h) or for what the properties and calls mean.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/relay/relay_messages.h"

namespace pel {

enum class RelayState : std::uint8_t {
  Disconnected,
  Connecting,
  ConnectedToMaster,  // connected and ready outside a room
  Joining,            // a join, create or rejoin is on its way
  Joined,             // in a room (also connected and ready)
  Leaving,
  Disconnecting,
};
const char* RelayStateName(RelayState state);

// Callbacks on the main thread, inside Deliver(). Every method has an empty default.
class RelayListener {
 public:
  virtual ~RelayListener() = default;
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(RelayDisconnectCause cause) { (void)cause; }
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int code, const std::string& message) { (void)code, (void)message; }
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRandomFailed(int code, const std::string& message) { (void)code, (void)message; }
  virtual void OnJoinRoomFailed(int code, const std::string& message) { (void)code, (void)message; }
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const RelayPlayer& player) { (void)player; }
  // For good (`player.inactive` false: no longer listed) or dropped (`inactive` true: still listed until
  // the room's player time-to-live ends).
  virtual void OnPlayerLeftRoom(const RelayPlayer& player) { (void)player; }
  virtual void OnRoomPropertiesUpdate(const RelayTable& changed) { (void)changed; }
  virtual void OnPlayerPropertiesUpdate(const RelayPlayer& player, const RelayTable& changed) {
    (void)player, (void)changed;
  }
  virtual void OnMasterClientSwitched(const RelayPlayer& master) { (void)master; }
  virtual void OnRpc(const RelayPlayer& sender, int viewId, const std::string& method, const RelayValue& parameter) {
    (void)sender, (void)viewId, (void)method, (void)parameter;
  }
};

// Where events are posted by a link; thread-safe.
class RelayInbox {
 public:
  void Post(RelayEvent event);
  // Takes everything posted so far, in order.
  void TakeAll(std::deque<RelayEvent>& out);
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::deque<RelayEvent> events_;
};

// A connection to a relay. Send is called on the main thread and returns at once; events go to the
// inbox given at Attach, in the order the relay sent them. Pump runs at the start of every Deliver on
// the main thread (a link that runs on the harness clock moves what is due then).
class RelayLink {
 public:
  virtual ~RelayLink() = default;
  virtual void Attach(std::shared_ptr<RelayInbox> inbox) = 0;
  virtual void Send(RelayRequest request) = 0;
  // Asks the link to write out what it holds now (the networked link sends at once anyway).
  virtual void Flush() {}
  virtual void Pump() {}
};

class RelayClient {
 public:
  static constexpr int kMaxCallsPerSenderPerFrame = 64;

  // `clock` is the local clock in seconds (the harness clock in tests, a steady clock in the program),
  // read for the server-time estimate and the data-arrival stamp.
  RelayClient(std::unique_ptr<RelayLink> link, std::function<double()> clock);
  ~RelayClient();
  RelayClient(const RelayClient&) = delete;
  RelayClient& operator=(const RelayClient&) = delete;

  void SetListener(RelayListener* listener) { listener_ = listener; }

  // --- main thread: delivery ---
  // Applies every event that arrived since the last call to the room and player records, then calls the
  // listener for each, in arrival order. Returns the number of events taken from the inbox.
  std::size_t Deliver();

  // --- main thread: operations. Each returns false (and sends nothing) when the state does not allow it.
  // Allowed when disconnected; also while disconnecting, in which case it is sent once the disconnection
  // has been reported.
  bool Connect(const RelaySettings& settings);
  bool Disconnect();
  void SetNickName(std::string nickName);
  // Merged into the local player's properties at once; in a room they are sent, outside they travel with
  // the next join or creation.
  void SetLocalPlayerProperties(const RelayTable& changes);
  bool JoinRandomRoom(const std::string& lobby, const std::string& sqlFilter, std::uint8_t expectedMaxPlayers);
  bool CreateRoom(const std::string& roomName, const std::string& lobby, const RelayRoomOptions& options);
  bool JoinRandomOrCreateRoom(const std::string& lobby, const std::string& sqlFilter, std::uint8_t expectedMaxPlayers,
                              const std::string& roomName, const RelayRoomOptions& options);
  // Back into the last room joined (as the same player), after a drop: connects first when needed.
  bool ReconnectAndRejoin();
  bool LeaveRoom(bool becomeInactive);
  // Merged into the room's properties at once and sent; the relay echoes the change to every player.
  bool SetRoomProperties(const RelayTable& changes);
  bool SetRoomOpen(bool isOpen);
  bool Rpc(int viewId, const std::string& method, RpcTarget target, RelayValue parameter);
  bool RemoveOwnBufferedRpcs();
  void Flush() { link_->Flush(); }

  // --- main thread: state ---
  RelayState state() const { return state_; }
  bool IsConnectedAndReady() const { return state_ == RelayState::ConnectedToMaster || state_ == RelayState::Joined; }
  bool IsDisconnecting() const { return state_ == RelayState::Disconnecting; }
  bool InRoom() const { return state_ == RelayState::Joined && room_.has_value(); }
  const RelayRoomSnapshot* CurrentRoom() const { return room_ ? &*room_ : nullptr; }
  const RelayPlayer* FindPlayer(int actor) const;
  int localActor() const { return localActor_; }
  bool IsMasterClient() const { return room_ && room_->masterActor == localActor_ && localActor_ != 0; }
  const std::string& nickName() const { return nickName_; }
  const RelayTable& localPlayerProperties() const { return localProperties_; }
  const std::string& lastRoomName() const { return lastRoomName_; }
  // The relay's clock in seconds, advancing with the local clock between syncs and never going back;
  // 0 until the first sync of this connection.
  double ServerTime() const;
  // Local milliseconds at which the last event arrived (any event, heartbeats included): it advances
  // while data keeps arriving and stands still when the link is silent.
  std::int64_t DataArrivalStamp() const { return arrivalStamp_; }
  // Calls dropped by the flood cut since the client was made.
  int droppedCalls() const { return droppedCalls_; }
  // While the application is paused no frame delivers; the link itself stays up. A Deliver that comes
  // more than this many seconds after the previous one (the application was away too long) drops
  // what arrived meanwhile and disconnects, reported as Background.
  void SetBackgroundLimit(double seconds) { backgroundLimitSeconds_ = seconds; }

 private:
  void Apply(RelayEvent& event, std::map<int, int>& callsThisFrame);
  void Reset();

  std::unique_ptr<RelayLink> link_;
  std::function<double()> clock_;
  std::shared_ptr<RelayInbox> inbox_;
  std::deque<RelayEvent> taking_;
  RelayListener* listener_ = nullptr;

  RelayState state_ = RelayState::Disconnected;
  RelaySettings settings_;
  std::optional<RelaySettings> connectAfterDisconnect_;
  bool rejoinAfterConnect_ = false;
  std::string nickName_;
  RelayTable localProperties_;
  std::optional<RelayRoomSnapshot> room_;
  int localActor_ = 0;
  std::string lastRoomName_;
  bool synced_ = false;
  double syncServerSeconds_ = 0;
  double syncLocalSeconds_ = 0;
  mutable double lastServerTime_ = 0;
  std::int64_t arrivalStamp_ = 0;
  int droppedCalls_ = 0;
  std::map<int, bool> floodLogged_;
  double backgroundLimitSeconds_ = 60.0;
  std::optional<double> lastDeliver_;
  bool backgroundDrop_ = false;
};

}  // namespace pel
