// The relay manager (network_manager.h).
#include "multiplayer/network_manager.h"

#include <algorithm>
#include <random>

#include "multiplayer/game_controller.h"
#include "multiplayer/match_stand_in.h"
#include "multiplayer/opponent_properties.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/services/device_network.h"
#include "state/config/remote_config.h"
#include "state/profile/user_profile.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

// Drives one relay client through the stages of a match: connect, search, room, disconnect. The
// client is made at its first use, registered with a pump that the engine runs, and calls back
// into the listener methods at the bottom. Connecting and the start of a search are routines that
// wait frame by frame for readiness; from then on the callbacks carry the search, each failed join
// sending the next request. Callbacks update the shared static state first and then raise the
// response event, so listeners such as the search window read current values. Player properties
// and the nickname are handed to the client before the first join.
constexpr std::string_view kTag = "NetworkManager";

// A link with no relay behind it (the program was given none): a connection never becomes ready (so a
// search hands over to the computer opponent when its wait ends); a disconnection is answered.
class NoRelayLink final : public RelayLink {
 public:
  void Attach(std::shared_ptr<RelayInbox> inbox) override { inbox_ = std::move(inbox); }
  void Send(RelayRequest request) override {
    // Before Attach there is no inbox to answer into, so the request is dropped. Requests other
    // than Disconnect get no answer at all.
    if (!inbox_) return;
    if (std::holds_alternative<relay_request::Disconnect>(request))
      inbox_->Post(relay_event::Disconnected{RelayDisconnectCause::ClientDisconnect});
  }

 private:
  std::shared_ptr<RelayInbox> inbox_;
};

}  // namespace

NetworkManager::~NetworkManager() {
  // The client holds this object as its listener, so it is detached before the members are
  // destroyed.
  if (client_) client_->SetListener(nullptr);
}

void NetworkManager::Awake() {
  std::random_device rd;
  // Two 32-bit draws fill the upper and lower halves of a 64-bit seed, so ids and room names
  // differ between runs.
  prng_.Seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
  // Only an empty id is filled: "p" and a number below 10^12, without leading zeros. The settings
  // are static, so the id then stays the same for later connections of the run.
  if (relaySettings.userId.empty()) relaySettings.userId = "p" + std::to_string(prng_.NextU64() % 1000000000000ull);
  if (Engine* e = engine()) {
    e->AddSystem(&pump_);
    // Remembered so that OnDestroy removes the pump only if it was added here.
    pumpAdded_ = true;
  }
}

// Unhooks in the order opposite to set-up: the engine stops running the pump, then the client
// leaves the pump and loses its listener. The client object itself stays until the destructor.
void NetworkManager::OnDestroy() {
  if (pumpAdded_)
    if (Engine* e = engine()) e->RemoveSystem(&pump_);
  pumpAdded_ = false;
  if (client_) {
    pump_.Remove(client_.get());
    client_->SetListener(nullptr);
  }
  // Cleared only when it points here, so destroying a second instance leaves the registered one in
  // place.
  if (instance.Get() == this) instance = Handle<NetworkManager>();
}

// Makes the client on demand, so a caller gets a usable reference even when no relay is
// configured. The reference holds until DropClient.
RelayClient& NetworkManager::client() {
  if (!client_) {
    std::unique_ptr<RelayLink> link = linkFactory ? linkFactory() : nullptr;
    // Covers both a missing factory and a factory that returned null.
    if (!link) link = std::make_unique<NoRelayLink>();
    Engine* e = engine();
    // The client's clock is the engine's real time, or a constant 0 when there was no engine at
    // creation.
    client_ = std::make_unique<RelayClient>(std::move(link), [e] { return e ? e->realtimeSinceStartup() : 0.0; });
    client_->SetListener(this);
    pump_.Add(client_.get());
  }
  return *client_;
}

// Pump and listener are unhooked before the client is freed, so neither keeps a pointer to it or
// gets called during its teardown. References taken from client() earlier are invalid afterwards.
void NetworkManager::DropClient() {
  if (!client_) return;
  pump_.Remove(client_.get());
  client_->SetListener(nullptr);
  client_.reset();
}

void NetworkManager::Raise(PhotonResponses r) {
  // Raised only when somebody listens.
  if (OnPhotonResponse.HasListeners()) OnPhotonResponse.Raise(r);
}

std::string NetworkManager::DisplayName() {
  UserProfile* p = UserProfile::Instance();
  if (!p || !p->_UserProfileData) return "";
  const UserProfileData& d = *p->_UserProfileData;
  std::string name = d._UserNickName.empty() ? d._UserName : d._UserNickName;
  // A nickname of "NA" counts as unset: nickname "NA" with user name "Ann" gives "Ann".
  // RelayNickName has no such rule and passes "NA" on.
  if (name == "NA" || name.empty()) name = d._UserName;
  return name;
}

std::string NetworkManager::RelayNickName() {
  UserProfile* p = UserProfile::Instance();
  if (!p || !p->_UserProfileData) return "";
  const UserProfileData& d = *p->_UserProfileData;
  return d._UserNickName.empty() ? d._UserName : d._UserNickName;
}

void NetworkManager::Connect(bool doForc) {
  (void)doForc;
  NetworkManager* m = Instance();
  if (m == nullptr) return;
  m->StartRoutine("DoConnectToPhoton", m->DoConnectToPhoton());
}

// Waits out a disconnection in progress before asking for a new connection. A client that is
// already ready passes straight through and isConnecting is not touched. The reference is held
// across frames, so the client must not be dropped while this waits.
Routine NetworkManager::DoConnectToPhoton() {
  RelayClient& c = client();
  while (c.IsDisconnecting()) co_await WaitNextFrame{};
  if (!c.IsConnectedAndReady()) {
    isConnecting = true;
    c.Connect(relaySettings);
  }
  // No time limit: a failed attempt is reported as a disconnection (which clears isConnecting) and this
  // routine keeps waiting; the search window's own timers end the search.
  while (!c.IsConnectedAndReady()) co_await WaitNextFrame{};
}

void NetworkManager::StartMatchMaking() { StartRoutine("MatchMakingHelper", MatchMakingHelper()); }

Routine NetworkManager::MatchMakingHelper() {
  UserLevel = 1;
  GetMatchMakingRange();
  SetUserDataInPhoton();
  RelayClient& c = client();
  // A nickname set earlier, for example by OnConnectedToMaster, is kept.
  if (c.nickName().empty()) {
    if (developmentBuild)
      c.SetNickName("G_" + std::to_string(prng_.Range(0, 999999)));
    else if (UserProfile* p = UserProfile::Instance(); p && p->_UserProfileData)
      c.SetNickName(RelayNickName());
  }
  while (!c.IsConnectedAndReady()) co_await WaitNextFrame{};
  // The window may have closed during the wait; without this question the player would enter a
  // room with nobody looking. A callback that is not installed counts as closed.
  if (searchWindowOpen && searchWindowOpen()) JoinRoom(false);
}

void NetworkManager::GetMatchMakingRange() {
  // The rank window is kept as the search widens it; no room property carries it, so matching does not
  // depend on rank.
  UserProfile* p = UserProfile::Instance();
  const int rank = p && p->_UserProfileData ? p->_UserProfileData->_UserRank : 0;
  struct Step {
    int upTo, increase, decrease;
  };
  constexpr Step kSteps[] = {{10, 3, 4}, {20, 4, 4}, {30, 5, 3}, {40, 6, 3}, {50, 7, 2}};
  // The values for ranks above 50. Upper bounds are inclusive, so rank 10 takes the first step and
  // rank 11 the second.
  increaseRankBy = 8, decreaseRankBy = 2;
  for (const Step& s : kSteps) {
    if (rank <= s.upTo) {
      increaseRankBy = s.increase, decreaseRankBy = s.decrease;
      break;
    }
  }
  // The rank chooses the widths, but they are laid around UserLevel. Rank 15 gives 4 down and 4
  // up; with UserLevel 1 that is -3 to 5, which JoinRoom clamps to 1 to 5.
  currentStartRange = UserLevel - decreaseRankBy;
  currentEndRange = UserLevel + increaseRankBy;
}

// With two players this reads "C0=0 AND C1=2". It must agree with the lobby properties set in
// MatchRoomOptions, or searches would not find the rooms made here.
std::string NetworkManager::Filter() const { return "C0=0 AND C1=" + std::to_string(MaxPlayersPerRoom); }

void NetworkManager::JoinRoom(bool joinToAll) {
  if (joinToAll) {
    currentStartRange = 1, currentEndRange = 100;
  } else {
    currentStartRange = std::max(currentStartRange, 1);
    currentEndRange = std::min(currentEndRange, 100);
  }
  client().JoinRandomRoom(lobby, Filter(), MaxPlayersPerRoom);
}

RelayRoomOptions NetworkManager::MatchRoomOptions() const {
  RelayRoomOptions o;
  o.publishUserId = true;
  o.isOpen = true;
  o.isVisible = true;
  o.maxPlayers = MaxPlayersPerRoom;
  // A dropped player stays listed for 60 seconds; OnPlayerLeftRoom depends on this to tell a drop
  // from a real departure.
  o.playerTtlMs = kPlayerTtlMs;
  o.emptyRoomTtlMs = 0;
  // The two keys the filter asks for are named here so that the lobby can see them.
  o.lobbyProperties = {"C0", "C1"};
  o.initialProperties.Set("C0", RelayValue::Int(0));
  o.initialProperties.Set("C1", RelayValue::Byte(MaxPlayersPerRoom));
  return o;
}

// There are 190,000 possible names, so two rooms can draw the same one; OnCreateRoomFailed then
// draws again.
std::string NetworkManager::NewRoomName() { return "Room_" + std::to_string(prng_.Range(10000, 200000)); }

void NetworkManager::CreateOrJoin() {
  // One step on the relay: the oldest matching room when one appeared meanwhile, else ours. Two players
  // whose joins failed at the same moment so meet in one room.
  client().JoinRandomOrCreateRoom(lobby, Filter(), MaxPlayersPerRoom, NewRoomName(), MatchRoomOptions());
}

// Without a profile the player is still described: rank 0, league 1, an empty name and no picture
// bytes.
void NetworkManager::SetUserDataInPhoton() {
  UserProfile* p = UserProfile::Instance();
  RelayTable t;
  const std::string name = DisplayName();
  const int rank = p && p->_UserProfileData ? p->_UserProfileData->_UserRank : 0;
  t.Set("UserRank", RelayValue::Int(rank));
  t.Set("UserLeauge", RelayValue::Int(p ? p->GetUserLeague(rank) : 1));
  t.Set("UserName", RelayValue::Text(name));
  t.Set("UserNickName", RelayValue::Text(name));
  t.Set("PlayerDP", RelayValue::Bytes(p ? p->getPlayerProfileForRed() : std::vector<std::uint8_t>{}));
  client().SetLocalPlayerProperties(t);
}

void NetworkManager::PublishRoundLevels() {
  UserProfile* p = UserProfile::Instance();
  const RelayRoomSnapshot* room = client().CurrentRoom();
  if (!p || !room) return;
  // Starts from a copy of the current properties, so entries already in the room are sent along
  // with the levels.
  RelayTable t = room->properties;
  const auto& bytes = p->MultiPlayerCsvFileParameterbytesList;
  // Stops at the shorter of the round count and the level list.
  for (int i = 0; i < p->currentRoundNo && static_cast<std::size_t>(i) < bytes.size(); ++i) {
    const std::string& b = bytes[static_cast<std::size_t>(i)];
    t.Set(RoundLevelKey(i), RelayValue::Bytes(std::vector<std::uint8_t>(b.begin(), b.end())));
  }
  t.Set("currentRoundNo", RelayValue::Int(p->currentRoundNo));
  t.Set("currentMode", RelayValue::Text(std::string(ValueName(p->GetGameMode()))));
  client().SetRoomProperties(t);
}

void NetworkManager::ClearRoomDataAndDisconnect(bool isDisconnect) {
  RelayClient& c = client();
  if (c.InRoom()) {
    if (UserProfile* p = UserProfile::Instance()) {
      p->MultiPlayerCsvFileParameterbytesList.clear();
      p->ReleaseAllMemeory();
    }
    // InRoom was checked above, which is what allows the snapshot to be used without a null test.
    // The round keys are overwritten with a single byte, not removed.
    RelayTable t = c.CurrentRoom()->properties;
    for (int i = 0; i < RemoteConfig::Data().multiplayer_NoOfRound; ++i)
      t.Set(RoundLevelKey(i), RelayValue::Bytes({1}));
    c.SetRoomProperties(t);
  }
  // Comes last because the properties can be sent only while the room is still joined.
  if (isDisconnect) c.Disconnect();
}

bool NetworkManager::IsConnected() {
  // A mere question must not create a client, so client_ is read directly instead of through
  // client().
  NetworkManager* m = Existing();
  if (!m || !m->client_ || !DeviceNetwork::isInternetAvailable()) return false;
  const RelayClient& c = *m->client_;
  if (!c.IsConnectedAndReady()) return false;
  // A local player who is not listed, as outside a room, counts as active.
  if (const RelayPlayer* me = c.FindPlayer(c.localActor()); me && me->inactive) return false;
  return true;
}

void NetworkManager::ResetForNewMatch() {
  UserLevel = 1;
  RoomType = "0";
  GameController::ResetForNewMatch();
}

// --- relay callbacks

void NetworkManager::OnConnectedToMaster() {
  if (UserProfile* p = UserProfile::Instance(); p && p->_UserProfileData) client().SetNickName(RelayNickName());
  isConnecting = false;
  Raise(PhotonResponses::OnConnectedToMaster);
}

void NetworkManager::OnDisconnected(RelayDisconnectCause cause) {
  // Cleared before the listeners run, for a failed attempt and a lost connection alike, so waiting
  // routines stop treating the attempt as pending.
  isConnecting = false;
  Log(kTag, std::string("disconnected: ") + RelayDisconnectCauseName(cause));
  if (OnPhotonDisconnected) OnPhotonDisconnected(cause);
  Raise(PhotonResponses::OnDisconnectedFromPhoton);
}

void NetworkManager::OnCreatedRoom() {
  // The relay reports the creation before the room itself (joined): the levels go out with the join.
  createRetries_ = 0;
  publishOnJoin_ = true;
}

void NetworkManager::OnCreateRoomFailed(int code, const std::string& message) {
  // A name another room holds: once more with a new name; any other refusal ends in the search
  // window's timers.
  LogWarning(kTag, "room creation refused (" + std::to_string(code) + "): " + message);
  // Counts 0 to 1 on the first refusal and tries again; the second refusal finds 1 and stops.
  if (createRetries_ < 1) {
    ++createRetries_;
    CreateOrJoin();
  }
}

void NetworkManager::OnJoinedRoom() {
  currentRetryCount = 0;
  RelayClient& c = client();
  // Set only after this client created the room. It is cleared before publishing, so a later join
  // of somebody else's room does not overwrite that room's levels.
  if (publishOnJoin_) {
    publishOnJoin_ = false;
    PublishRoundLevels();
  }
  // A joiner finds its opponent, the master, already present. The creator is alone at this point
  // and learns of the opponent through OnPlayerEnteredRoom.
  if (!c.IsMasterClient()) {
    if (const RelayRoomSnapshot* room = c.CurrentRoom())
      if (const RelayPlayer* master = c.FindPlayer(room->masterActor)) {
        GameController::OtherPlayerName = CleanPeerName(master->nickName);
        GameController::isOtherPlayerConnected = true;
      }
  }
  Raise(PhotonResponses::OnJoinedRoom);
}

void NetworkManager::OnJoinRandomFailed(int code, const std::string& message) {
  (void)code, (void)message;
  // With a limit of 3, failures 1 and 2 widen the range, failure 3 opens it to 1 to 100, and
  // failure 4 creates or joins. For a range of 1 to 5 with steps of 4, the first two retries use 1
  // to 9 and 1 to 13. Joining a room sets the count back to 0.
  ++currentRetryCount;
  if (currentRetryCount == MaxRetriesToConnect) {
    JoinRoom(true);
  } else if (currentRetryCount < MaxRetriesToConnect) {
    currentStartRange -= decreaseRankBy;
    currentEndRange += increaseRankBy;
    JoinRoom(false);
  } else {
    createRetries_ = 0;
    CreateOrJoin();
  }
  Raise(PhotonResponses::OnJoinRoomFailed);
}

void NetworkManager::OnLeftRoom() { Raise(PhotonResponses::OnRoomLeft); }

void NetworkManager::OnPlayerEnteredRoom(const RelayPlayer& player) {
  GameController::OtherPlayerName = CleanPeerName(player.nickName);
  GameController::isOtherPlayerConnected = true;
  GameController::otherPlayer = player;
  Raise(PhotonResponses::OnPhotonPlayerConnected);
}

void NetworkManager::OnPlayerLeftRoom(const RelayPlayer& player) {
  GameController::OtherPlayerName = CleanPeerName(player.nickName);
  GameController::isOtherPlayerConnected = false;
  // A dropped player stays listed (inactive) and may come back; that counts as gone only when it had
  // announced a pause.
  const RelayRoomSnapshot* room = client().CurrentRoom();
  const int listed = room ? static_cast<int>(room->players.size()) : 0;
  // A player who drops leaves two listed, so nothing is raised unless a pause was announced; one
  // who leaves for good leaves one listed and the event goes out. No room counts as zero listed.
  if (listed < 2 || GameController::isOtherPlayerGamePause) Raise(PhotonResponses::OnPhotonPlayerDisconnected);
}

void NetworkManager::OnRoomPropertiesUpdate(const RelayTable& changed) {
  roomCustomProperties.Clear();
  // Holds only the latest change, not a merge of earlier ones. The search window builds on it when
  // it publishes the start time.
  roomCustomProperties = changed;
}

void NetworkManager::OnRpc(const RelayPlayer& sender, int viewId, const std::string& method, const RelayValue& parameter) {
  (void)parameter;
  // Calls travel on view 1; the match controller checks that the sender is the opponent.
  if (viewId != 1) return;
  // With no match controller alive the call is dropped.
  if (GamePlayContoller* c = GamePlayContoller::Instance()) c->OnRelayCall(sender, method);
}

}  // namespace pel
