// Process-wide link state; main thread only.
#include "state/profile/profile_row_link.h"

#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Forwards whole-profile pushes to an installed callback and keeps the connection flag, callback
// and request counter in one shared state. A push gets through only once SetConnected(true) and
// SetRowWriter have both been called, in either order.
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

void ProfileRowLink::UpdateUserProfileData() {
  StandIn& s = State();
  ++s.requests;
  if (!s.connected || !s.writer) return;  // offline: dropped; the next sync settles the difference
  s.writer();
}

void ProfileRowLink::FacebookLoginPopUp() {
  if (removedFBSyncLoading || !UserProfile::promptHooks.spawnWindow) return;
  UserProfile::promptHooks.spawnWindow("P_facebookSync");
}

void ProfileRowLink::SetConnected(bool connected) { State().connected = connected; }
bool ProfileRowLink::IsConnected() { return State().connected; }
void ProfileRowLink::SetRowWriter(std::function<void()> writer) { State().writer = std::move(writer); }
int ProfileRowLink::UpdateRequests() { return State().requests; }
// Clears flag, writer and counter together; removedFBSyncLoading lives outside this state and
// keeps its value.
void ProfileRowLink::Reset() { State() = StandIn{}; }

}  // namespace pel
