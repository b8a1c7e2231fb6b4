// The consent controller: the one consent and erasure record (`GDPR_Data`) with its mirror in the
// settings store, the migration of the consent keys, the region test, the Unix-seconds timestamps, the
// display form of the cloud identity and its inverse, and the erasure request's device side: the due
// test, the due time from the server's time, storing and cancelling the request, and the wipe.
//
// The record is held once (UserGDPR_Data()) and every change is stored at once (SetGDPR_Data), so the
// held record and its mirror agree except for the privacy-policy version, which lives in memory only.
// Readers outside the consent windows read the mirror (UserGDPR_Data(settings)) and keep no copy.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/prng.h"
#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"

namespace pel {

// Timestamps are Unix seconds (UTC) as decimal text; "NULL" marks an unset text.
struct GDPR_Data {
  bool ConsentReceived = false;
  std::string ConsentTimeStamp = "NULL";
  std::string PrivacyPolicyVersion = "NULL";
  bool GDPR_user = false;
  bool ads_personalized_status = true;
  bool ads_personalized_modified = false;
  std::string ads_personalized_timeStamp = "NULL";
  std::string DeleteReqTime = "NULL";
  bool DeleteReqStatus = false;
  std::string DeleteReqCurretTimeStamp = "NULL";
};

class GDPRController {
 public:
  static constexpr std::string_view kPrivacyPolicyVersion = "1.0.0";
  static constexpr std::string_view GameName = "PelmoraPuzzles";
  static constexpr std::string_view kNull = "NULL";
  // The consent-region currency codes, compared exactly.
  static const std::vector<std::string>& lstEuropeCountryCode();

  // The held record (its defaults until GetGDPR_Data loads it).
  static GDPR_Data& UserGDPR_Data();
  // The record read from its mirror in `settings`; the defaults without a store. A boolean is true
  // exactly when its integer is 1; "DataEraseEndDate" gives DeleteReqTime.
  static GDPR_Data UserGDPR_Data(const SettingsStore* settings);

  // Runs the migration, then loads the held record from the store: "GDPRPopupNewFlow" absent: a stored
  // "GDPRPopup" is deleted and the flow key becomes 2 (asked again, once), else it becomes 1.
  static void GetGDPR_Data(SettingsStore* settings);
  // Stores the held record's consent fields (booleans as 0 or 1; the erasure keys are the erasure
  // request's own).
  static void SetGDPR_Data(SettingsStore* settings);

  // The region test: true exactly when `currencyCode` is a consent-region code; stored as "GDPR_user".
  static bool checkCountry(std::string_view currencyCode, SettingsStore* settings);
  // The currency the region test reads: `overrideCode` when set, else the one of the locale's country
  // (the territory part of "ll_CC" or "ll-CC"); none when unknown.
  static std::optional<std::string> RegionCurrency(std::string_view localeName, std::string_view overrideCode);
  static inline bool isEuropeCountry = false;

  // `nowUnix` as decimal text (the caller reads the clock).
  static std::string GetCurrentTime(std::int64_t nowUnix);
  // The text as a 64-bit whole number of seconds from 1970-01-01; none for anything else.
  static std::optional<std::int64_t> UnixTimeStampToDateTime(std::string_view text);

  // ---- Display form of the cloud identity ----
  // The 36 symbols, in the order both directions share.
  static constexpr std::string_view kIdAlphabet = "k7mq2xrf9ab0wd5ujh1nzct8egs3lp4yiv6o";
  static constexpr std::string_view kIdSuffixKey = "EncryptedUIDExtra";
  // The display form of the cloud identity id "region:identifier" shown and copied on the settings
  // screen: the parts after the first ":" joined and reversed, "-", the install's suffix (5 symbols kept
  // under "EncryptedUIDExtra", drawn once from `random` while it reads "NA"; all 5 for "us-west-2", else
  // the first 4), and every alphabet symbol moved one place on. "" for an empty id; an id without ":" as
  // it is. A stored suffix that is not 5 symbols of the alphabet is drawn again (logged). Nothing of the
  // id is logged or stored. An obfuscation for display, not a protection.
  static std::string GetEncryptedUniqueId(std::string_view id, SettingsStore* settings, Prng& random);
  // The inverse: "" for "", a text with ":" as it is; every symbol moved one place back, split at the
  // last "-", the rest reversed and prefixed "us-west-2:" for a 5-symbol suffix, else "ap-southeast-1:".
  static std::string GetDecryptedUniqueId(std::string_view shown);

  // ---- Erasure request ----
  // True while a request is pending: "DataEraseEndDate" (Unix seconds) lies after `nowUnix`. A due or
  // unreadable date answers false; this form never wipes (the settings screen's row and tests).
  static bool IsDeleteRequestInProcess(const SettingsStore* settings, std::int64_t nowUnix);
  // True when a readable request has fallen due (at or after its due time) while the game runs.
  static bool IsDeleteRequestDue(const SettingsStore* settings, std::int64_t nowUnix);
  // What a request that fell due while the game runs ends in: the program closes, and after everything
  // it saves on the way the wipe runs (nothing of the erased player is left behind; a kill on the way
  // leaves the due request to the next start's wipe). Installed by the program; none: the next start's.
  static inline std::function<void()> eraseAtQuit;
  // The due test that acts: pending answers true; at or after the due time the wipe of `folders` runs
  // and the answer is false. An unreadable date is logged and left alone (false).
  struct WipeFolders {
    std::string data;   // the persistent data folder
    std::string cache;  // the cache folder; empty: none
  };
  static bool IsDeleteRequestInProcess(SettingsStore& settings, std::int64_t nowUnix, const WipeFolders& folders);

  // The due time of a request made at the server's time `serverUtc` (already in UTC): that date's
  // 23:59:00 plus 7 days, as Unix seconds text. With the developer aids of a development build, the
  // server time plus one minute.
  static std::string GetDataErasureTimestampServer(const CivilTime& serverUtc);
  static std::string GetCurrentTimestampServer(const CivilTime& serverUtc);
  static inline bool shortErasureForDevelopers = false;
  // The pending-request table's "Delete_Time": the due time as "yyyy-MM-dd HH:mm:ss" (24-hour, UTC);
  // none for an unreadable due time.
  static std::optional<std::string> DeleteTimeText(std::string_view dueUnixText);
  // The due time as shown: "MMMM d, yyyy hh:mm tt" + " UTC", e.g. "May 10, 2024 11:59 PM UTC"; "" for
  // an unreadable text.
  static std::string DueTimeDisplay(std::string_view dueUnixText);

  // Stores a pending request due at `due` ("DataEraseEndDate", "DeleteReqStatus" 1) into the held record
  // and the store.
  static void SetDeleteReqTime(std::string_view due, SettingsStore* settings);
  // Clears the pending request ("DataEraseEndDate" deleted, "DeleteReqStatus" 0).
  static void CancelDataDeleteReq(SettingsStore* settings);
  // What a cloud row says of the request: pending with a due time the device lacks: stored; cancelled
  // (status false) while the device holds one: cleared (never wiped). Anything else changes nothing.
  static void ApplyCloudDeleteRequest(bool status, std::string_view dueUnixText, SettingsStore* settings);
  // The wipe (DataWipe::Run), then "IsRequiredToLogoutFB" = 1.
  static void DeleteAllPrefeerenceAndXml(SettingsStore& settings, const WipeFolders& folders);
  // The deferred social sign-out: when "IsRequiredToLogoutFB" is 1 and `loggedIn`, stores 0 and answers
  // true (the caller signs out).
  static bool CheckFacebookLogoutStatus(SettingsStore* settings, bool loggedIn);
  // The deferred sign-out acted on: at every social login answer (FacebookManager_OnLoginResponse, heard
  // once ListenForSocialSignOut has run), when the social client has started (OnInitCompleted) and after
  // a login (OnLoginCompleted), a sign-out an erasure left due signs the account out
  // (FacebookManager::Logout); its own answer finds nothing left to do. `settings` lives for the run.
  static void ListenForSocialSignOut(SettingsStore* settings);
  static void StopListeningForSocialSignOut();
  static void FacebookManager_OnLoginResponse(bool);
  static void OnInitCompleted(bool);
  static void OnLoginCompleted(bool);
};

// The server's time text as the moment it names, in UTC: the en-US general date ("M/d/yyyy h:mm:ss tt",
// "yyyy/M/d", "yyyy-M-d", with or without a time), or ISO "yyyy-MM-ddTHH:mm:ss[.f]"; a trailing "Z",
// " UTC", " GMT" or an offset "+hh:mm", "+hhmm", "+hh" counts (subtracted); without one the time is
// taken as UTC. Surrounding white space is trimmed. None for anything else, or a year outside 1970..9999.
std::optional<CivilTime> ParseServerTime(std::string_view text);

}  // namespace pel
