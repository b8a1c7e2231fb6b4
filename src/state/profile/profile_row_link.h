// Stand-in for the cloud data subsystem's profile-row push, until that subsystem is built: a push made
// while offline (the stand-in's default) is dropped without a message; while connected it is handed to
// the row writer that the cloud side installs. Counts requests so callers' behaviour can be checked.
#pragma once
#include <functional>

namespace pel {

class DataBaseManager {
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
  static void ResetStandIn();
};

}  // namespace pel
