// The erasure windows: the request "PersonalizeDataDeleteRequest", the pending request's information
// "PersonalizeDataDeleteInfo" (its due time, the cancel, the way back to the main menu), the blocking
// notice "PersonalizeDeleteNotice" that the main menu opens while a request is pending (cancel, or the
// back key's quit question), and "GDPRConnectionError" (the 45 s time-out of any of their waits).
//
// A request or cancel waits 0.3 s, shows the cloud client's blocking overlay, starts the 45 s time-out,
// asks the maker's server for its time and then writes the player's profile row and the pending-request
// table (a cancel deletes the table row). Only once both writes succeed does the device store (or clear)
// the request and hide the overlay; any failure leaves the overlay to the time-out, which hides it and
// opens the connection error, the device unchanged. A success that comes after the time-out is still
// stored: the cloud holds it. Offline, "ConnectionLostPopup" opens and nothing else happens.
//
// A request that falls due while the game runs meets "PersonalizeDataErasedNotice": it refuses the back
// key, and its button has the program close and erase once everything it saves on the way is written
// (GDPRController::eraseAtQuit); the next start is a fresh install.
//
// The request and information windows carry a portrait and a landscape layout ("popup_P", "popup_L",
// chosen by the screen's orientation while they show); the due time reads "May 10, 2024 11:59 PM UTC".
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "shell/windows/window_answers.h"

namespace pel {

class PersonalizeDataDeleteRequest : public ComponentT<PersonalizeDataDeleteRequest> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  void OnEraseMyDataClick();
  void OnCloseButtonClick();
  // The request's steps (after the shared 0.3 s wait).
  void OnEraseMyData();
};

class PersonalizeDataDeleteInfo : public ComponentT<PersonalizeDataDeleteInfo, OnBackButtonPressedAnswer> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr float kOnlineCancelLock = 3.0f;
  static constexpr double kDelay = 0.3;
  void Start() override;  // the due time on both layouts' texts
  void OnCancelDataDeleteReq();
  void OnBackButtonPress();
  // Takes every window off the stack down to the main menu (each destroyed), then shows the menu.
  void OnBack();
  // True after a successful cancel; otherwise goes back to the main menu and answers false.
  bool OnBackButtonPressed() override;
  void CancelReq();
  bool CancelDataReq = false;
};

class PersonalizeDeleteNotice : public ComponentT<PersonalizeDeleteNotice, OnBackButtonAnswer> {
 public:
  static constexpr float kLock = 0.5f;
  // While it shows, the request's due time is checked every second: once due, the erased notice
  // takes its place.
  static constexpr double kDueCheckSeconds = 1.0;
  void Start() override;  // the due time, and the check
  void OnEraseCancelButtonClick();
  // True after a successful cancel; otherwise opens "QuitGamePopup" and answers false.
  bool OnBackButton() override;
  void OnEraseCancel();
  bool OnCancelErase = false;

 private:
  bool madeWay_ = false;
};

class PersonalizeDataErasedNotice : public ComponentT<PersonalizeDataErasedNotice, OnBackButtonAnswer> {
 public:
  static constexpr float kLock = 0.5f;
  static constexpr double kDelay = 0.3;
  bool OnBackButton() override { return false; }
  void OnOkButtonPressed();
  void CloseAndErase();
};

class GDPRConnectionError : public ComponentT<GDPRConnectionError> {
 public:
  static constexpr float kLock = 0.7f;
  void OnCloseButtonPressed();
  void OnOkButtonPressed();
};

// The time-out's name on the waiting window and its length.
inline constexpr const char* kErasureTimeoutName = "StartThresholdTimerForDeductGems";
inline constexpr double kErasureTimeoutSeconds = 45.0;

// Registers the five windows.
void RegisterErasureWindows();

}  // namespace pel
