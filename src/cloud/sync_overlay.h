// What the player sees of a profile sync: the blocking window "P_facebookSync" ("syncing, this takes a
// few seconds") with its component S_FacebookSync, which watches the sync's end flag and takes the window
// down by itself (at the latest 120 s after it opened, and only while it is the top window), and the small
// indicator "FacebookSync" that sits under the interface canvas while a launch sync runs ("RoundCircle/
// Sync-Continue", and "RoundCircle/SyncDone" once it is done). Not responsible for starting or ending a
// sync (DataBaseManager).
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace pel {

class S_FacebookSync : public ComponentT<S_FacebookSync> {
 public:
  static constexpr const char* kWindowName = "P_facebookSync";
  static constexpr const char* kFailedTrace = "FACEBOOK SYNC FAILED.....";
  // Seconds between the checks of the sync's end flag, how many waits at most, and the overlay's life.
  static constexpr double kCheckSeconds = 5;
  static constexpr int kChecks = 3;
  static constexpr double kLifeSeconds = 120;

  // The message line: "txtSyncingProgress", one space, "txtTakeFewSeconds".
  std::string msg;

  void OnEnable() override;
  void Start() override;
  // Writes the trace line and closes the window through the stack's back step (input gate ignored)
  // when it is the top window; a window above it keeps it open.
  void removeFBSyncLoading();

 private:
  Routine Watch();
};

// Registers the window "P_facebookSync" and the indicator template "FacebookSync", and installs the views
// the profile row's client shows: the indicator, its done step, and the overlay "CommonSync" of the
// consent and erasure screens (input closed while it shows).
void RegisterSyncOverlayTemplates();

// The indicator under the window stack's interface canvas at (0, -90), scale 1; none without a canvas.
GameObject* CreateFacebookSyncIndicator();
// A routine on the indicator's own component: 0.2 s, then "Sync-Continue" hidden and "SyncDone" shown,
// 2 s later the indicator is gone.
void ShowFacebookSyncDone(GameObject* indicator);

}  // namespace pel
