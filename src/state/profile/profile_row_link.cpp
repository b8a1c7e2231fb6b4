// Process-wide stand-in state; main thread only.
#include "state/profile/data_base_manager.h"

#include "state/profile/user_profile.h"

namespace pel {
namespace {

struct StandIn {
  bool connected = false;
  std::function<void()> writer;
  int requests = 0;
};
StandIn& State() {
  static StandIn s;
  return s;
}

}  // namespace

void DataBaseManager::UpdateUserProfileData() {
  StandIn& s = State();
  ++s.requests;
  if (!s.connected || !s.writer) return;  // offline: dropped; the next sync settles the difference
  s.writer();
}

void DataBaseManager::FacebookLoginPopUp() {
  if (removedFBSyncLoading || !UserProfile::promptHooks.spawnWindow) return;
  UserProfile::promptHooks.spawnWindow("P_facebookSync");
}

void DataBaseManager::SetConnected(bool connected) { State().connected = connected; }
bool DataBaseManager::IsConnected() { return State().connected; }
void DataBaseManager::SetRowWriter(std::function<void()> writer) { State().writer = std::move(writer); }
int DataBaseManager::UpdateRequests() { return State().requests; }
void DataBaseManager::ResetStandIn() { State() = StandIn{}; }

}  // namespace pel
