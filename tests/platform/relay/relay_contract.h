// The relay contract: one table of cases that every relay must pass the same way, run on the loopback
// relay (its own clock) and on the room service through our networked client (the wall clock). A case
// drives clients through a RelayWorld, which makes clients and steps frames; each client records its
// callbacks as short texts so that a case states the events and their order.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/relay/relay_client.h"

namespace pel::test {

// Records every callback of one client, in order, as a short text.
class RelayRecorder : public RelayListener {
 public:
  std::vector<std::string> events;
  bool inCall = false;  // set by the case around its own calls: no callback may arrive inside one
  bool calledInsideACall = false;

  void Add(std::string e) {
    if (inCall) calledInsideACall = true;
    events.push_back(std::move(e));
  }
  bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  // Index of the first event equal to e, or -1.
  int IndexOf(const std::string& e) const {
    auto it = std::find(events.begin(), events.end(), e);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  }
  std::string Joined() const {
    std::string s;
    for (const auto& e : events) s += (s.empty() ? "" : " | ") + e;
    return s;
  }

  void OnConnectedToMaster() override { Add("connected"); }
  void OnDisconnected(RelayDisconnectCause cause) override { Add(std::string("disconnected:") + RelayDisconnectCauseName(cause)); }
  void OnCreatedRoom() override { Add("created"); }
  void OnCreateRoomFailed(int, const std::string&) override { Add("createFailed"); }
  void OnJoinedRoom() override { Add("joined"); }
  void OnJoinRandomFailed(int, const std::string&) override { Add("joinRandomFailed"); }
  void OnJoinRoomFailed(int, const std::string&) override { Add("joinFailed"); }
  void OnLeftRoom() override { Add("leftRoom"); }
  void OnPlayerEnteredRoom(const RelayPlayer& p) override { Add("entered:" + p.nickName); }
  void OnPlayerLeftRoom(const RelayPlayer& p) override { Add("playerLeft:" + p.nickName + (p.inactive ? ":inactive" : "")); }
  void OnRoomPropertiesUpdate(const RelayTable& changed) override {
    std::string keys;
    for (const auto& [k, v] : changed) keys += (keys.empty() ? "" : ",") + k;
    Add("roomProps:" + keys);
  }
  void OnPlayerPropertiesUpdate(const RelayPlayer& p, const RelayTable& changed) override {
    std::string keys;
    for (const auto& [k, v] : changed) keys += (keys.empty() ? "" : ",") + k;
    Add("playerProps:" + p.nickName + ":" + keys);
  }
  void OnMasterClientSwitched(const RelayPlayer& m) override { Add("master:" + m.nickName); }
  void OnRpc(const RelayPlayer& sender, int viewId, const std::string& method, const RelayValue& parameter) override {
    Add("rpc:" + sender.nickName + ":" + std::to_string(viewId) + ":" + method + ":" + parameter.ToText());
  }
};

struct ContractClient {
  std::unique_ptr<RelayClient> client;
  RelayRecorder rec;
  std::string name;
  RelaySettings settings;
};

// Makes clients and steps frames. Step delivers every client once.
class RelayWorld {
 public:
  virtual ~RelayWorld() = default;
  virtual ContractClient& NewClient(const std::string& name) = 0;
  virtual void Step() = 0;
  // Frames to wait for one round trip at most (the loopback relay needs a couple, the service more).
  virtual int patienceFrames() const = 0;
  // A room name no other run of the suite uses at the same time.
  virtual std::string RoomName(const std::string& base) = 0;

  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < patienceFrames(); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
};

struct RelayContractCase {
  const char* name;
  std::function<void(RelayWorld&)> run;
};

// The lobby, filter and room options of a match room.
RelayRoomOptions MatchRoomOptions();
inline constexpr const char* kLobby = "UserGameMode";
inline constexpr const char* kFilter = "C0=0 AND C1=2";

// The cases, shared by every relay.
std::vector<RelayContractCase> RelayContractCases();

}  // namespace pel::test
