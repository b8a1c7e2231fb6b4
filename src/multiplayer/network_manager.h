// The one component that talks to the realtime relay: connects, looks for a two-player room in the lobby
// "UserGameMode" and creates one when none is found, publishes the player's properties and, in a room it
// created, the round levels, and turns the relay's connection and room callbacks into one static event,
// OnPhotonResponse. Records the opponent in the match channel (GameController) and keeps the last
// room-property change for the search window. Lives for the whole run (PhotonSingleton).
//
// The relay link comes from `linkFactory` (the program's --relay service, the loopback relay in tests);
// without one, a connection never becomes ready. Callbacks run
// on the main thread in the input stage (RelayPump). A search that keeps failing to join ends in one
// join-or-create on the relay, so two players searching at the same moment meet instead of each making a
// room of their own; a creation refused for its name is retried once with a new name.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "multiplayer/photon_singleton.h"
#include "platform/base/prng.h"
#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/relay/relay_client.h"
#include "platform/relay/relay_pump.h"

namespace pel {

class NetworkManager : public ComponentT<NetworkManager, PhotonSingleton<NetworkManager>>, public RelayListener {
 public:
  static constexpr const char* kObjectName = "NetworkManager";
  // The lobby every room is made in and every random join searches (tests give each case its own).
  static inline std::string lobby = "UserGameMode";
  static constexpr int kPlayerTtlMs = 60000;

  enum class PhotonResponses {
    OnConnectedToMaster = 0,
    OnDisconnectedFromPhoton = 1,
    OnPhotonRandomJoinFailed = 2,
    OnJoinedLobby = 3,
    OnJoinedRoom = 4,
    OnJoinRoomFailed = 5,
    OnRoomLeft = 6,
    OnPhotonPlayerConnected = 7,
    OnPhotonPlayerDisconnected = 8,
    OnWaitingForOtherPlayer = 9,
    ShowLoadingbar = 10,
    DisableLoadingbar = 11,
  };

  // --- the program's relay: where links come from and how to connect
  static inline std::function<std::unique_ptr<RelayLink>()> linkFactory;
  static inline RelaySettings relaySettings{"pelmora", "1", "", ""};
  static inline bool developmentBuild = false;

  // --- static state
  static inline std::function<void(RelayDisconnectCause)> OnPhotonDisconnected;
  static inline RelayTable roomCustomProperties;
  static inline bool isConnecting = false;
  static inline Event<PhotonResponses> OnPhotonResponse;
  static inline Event<> OnPhotonFriendsDataFetched;

  // --- fields
  std::uint8_t MaxPlayersPerRoom = 2;
  std::string RoomType = "0";
  int UserLevel = 1;
  int MaxRetriesToConnect = 3;
  int currentRetryCount = 0;
  int GamePlayCountdown = 10;
  int increaseRankBy = 1, decreaseRankBy = 1;
  int currentStartRange = 0, currentEndRange = 0;

  NetworkManager() = default;
  NetworkManager(const NetworkManager&) = delete;
  ~NetworkManager() override;

  void Awake() override;
  void Start() override { KeepAcrossSceneLoads(); }
  void OnDestroy() override;

  // Starts the connecting routine on the instance (the flag is not used).
  static void Connect(bool doForc);
  Routine DoConnectToPhoton();
  void StartMatchMaking();
  void JoinRoom(bool joinToAll);
  void GetMatchMakingRange();
  void SetUserDataInPhoton();
  // "Room_" and a random integer in [10000, 200000).
  std::string NewRoomName();
  // In a room: the round level keys cleared (as many as the remote round count) and the profile's match
  // levels forgotten; then the relay disconnected when asked.
  void ClearRoomDataAndDisconnect(bool isDisconnect);
  // The device has a network and the client is connected and ready and the local player is active.
  static bool IsConnected();
  void ResetForNewMatch();

  // The relay client (made at the first use from linkFactory, or a link that cannot connect).
  RelayClient& client();
  bool HasClient() const { return client_ != nullptr; }
  // The display name the player properties carry and the relay nickname.
  static std::string DisplayName();
  static std::string RelayNickName();
  // Replaces the relay client (a fresh link from linkFactory at the next use).
  void DropClient();

  // Decides whether the matchmaking routine may join: the search window installs it.
  static inline std::function<bool()> searchWindowOpen;

  // --- relay callbacks
  void OnConnectedToMaster() override;
  void OnDisconnected(RelayDisconnectCause cause) override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const RelayPlayer& player) override;
  void OnPlayerLeftRoom(const RelayPlayer& player) override;
  void OnRoomPropertiesUpdate(const RelayTable& changed) override;
  void OnRpc(const RelayPlayer& sender, int viewId, const std::string& method, const RelayValue& parameter) override;

 private:
  void Raise(PhotonResponses r);
  Routine MatchMakingHelper();
  void PublishRoundLevels();
  void CreateOrJoin();
  RelayRoomOptions MatchRoomOptions() const;
  std::string Filter() const;

  std::unique_ptr<RelayClient> client_;
  RelayPump pump_;
  bool pumpAdded_ = false;
  int createRetries_ = 0;
  bool publishOnJoin_ = false;
  Prng prng_{0x5EA5C0FFEEull};
};

}  // namespace pel
