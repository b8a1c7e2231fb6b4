// How the game state reaches the cloud profile row, which sits in a layer above it: a push of the whole
// profile goes to the row writer that the cloud layer installs (its DataBaseManager) once it is connected;
// without one (no cloud layer, or not connected yet) a push is dropped without a message - the next sync
// settles the difference. Counts push requests so callers' behaviour can be checked. The social-sync
// window opener stays a stand-in until the social-account link is built.
#pragma once
#include <functional>

namespace pel {

class ProfileRowLink {
 public:
  // One request to write the whole profile row.
  static void UpdateUserProfileData();

  // Opens the social-sync window "P_facebookSync" unless removedFBSyncLoading is set.
  static void FacebookLoginPopUp();
  static inline bool removedFBSyncLoading = false;

  static void SetConnected(bool connected);
  static bool IsConnected();
  static void SetRowWriter(std::function<void()> writer);
  // Requests made so far (dropped ones included).
  static int UpdateRequests();
  static void Reset();
};

}  // namespace pel
