// The player's cloud profile row ("Pelmora_UserProfile", keyed by the identity id) kept in step with the
// local profile. The row is read when the identity id becomes known and at every later session; a
// missing row is inserted from the local profile; an existing row is synchronised one way, by the
// direction rule (cloud to device when a coin grant waits, a row's unlock level is higher, or the row
// holds more coins; else device to cloud). Between syncs the profile pushes itself (ProfileRowLink).
//
// Safety rules of this component:
// - a write counts only when the database answered it (HTTP 200, a JSON object without an error type);
//   a push that did not is remembered in "UserProfilePushPending", resent 30 s later (while no newer push
//   was made), and the next sync treats the device as the newer copy of the coins (they are not read
//   back) and pushes again;
// - the push never writes "CoinsToAdd": a grant is claimed by a conditional update that sets it to 0 only
//   while it still holds the amount read, and the coins are paid only when that claim wins;
// - no push before this run has read (or inserted) the row: the first sync pushes the settled profile;
// - one sync at a time: a read asked for while a sync runs is made once that sync has finished;
// - cloud to device never lowers an unlock level or a match total, and merges the theme, avatar and
//   achievement lists; the merged profile is then pushed;
// - a row's values are checked where they are read: a wrong type, a malformed or out-of-range number,
//   an over-long text or an identity id that is not ours is skipped (or clamped), logged once per row.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/cloud/aws_manager.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/services/facebook_manager.h"
#include "state/core/singleton.h"
#include "state/profile/profile_row_link.h"

namespace pel {

class UserProfile;
struct SessionInfo;

class DataBaseManager : public Singleton<DataBaseManager> {
 public:
  enum class SyncDirection { NotDefined = 0, AWSToLocal = 1, LocalToAWS = 2 };

  static constexpr const char* TABLE_Constants = "Pelmora_Constants";
  static constexpr const char* TABLE_UserProfile = "Pelmora_UserProfile";
  static constexpr const char* TABLE_SupportData = "SupportData";

  static constexpr const char* kInsertedKey = "UserProfileDataInserted";
  static constexpr const char* kEnableFacebookKey = "IsEnableFacebook";
  static constexpr const char* kPersistDataKey = "PersistDataString";
  static constexpr const char* kPushPendingKey = "UserProfilePushPending";

  // Raised when the player's row has been found or inserted.
  static inline Event<> OnDataInsertTedInAws;
  // The main menu's refresh after a cloud-to-device sync changed the unlock level (installed by the
  // program when a main menu exists; none: skipped).
  static inline std::function<void()> UpdateLevelNoOnFBSync;

  bool isNativeShareBannerConstantFetched = false;
  bool isDownloadInProgress = false;
  // Shared with the state layer's social-sync window opener.
  static inline bool& removedFBSyncLoading = ProfileRowLink::removedFBSyncLoading;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Reads the player's row and the constants table.
  void GetUserDataFromAWS();
  // The row's attributes in the order they are written; UniqueId only for an insert.
  std::vector<AWSManager::AttributeField> GetUserDataAttributesForLaunch(bool forInsert);
  void InsertNewUserDataInAWS();
  void SyncGameData(const TableRow* row, SyncDirection direction);
  void SyncGameUserProfileData(const TableRow* row, SyncDirection direction, bool flag);
  // Writes the whole local profile over the row ("CoinsToAdd" left alone).
  void UpdateUserProfileData();
  // What the player sees of a sync, installed with the sync windows (cloud/sync_overlay.h registers them):
  // the indicator "FacebookSync" made under the interface canvas, its done step, and closing the overlay
  // "P_facebookSync" when it is the top window. Unset: nothing is shown or closed.
  static inline std::function<GameObject*()> createSyncIndicator;
  static inline std::function<void(GameObject*)> showSyncDone;
  static inline std::function<void()> closeSyncOverlay;

  // ---- The blocking overlay of the consent and erasure screens ----
  // Shows the overlay "CommonSync" (input closed while it shows); with `autoHide` it hides itself after
  // `seconds`. Every show and hide first cancels a pending hide. The layer form draws it over everything.
  void EnableCommonSync(bool autoHide, float seconds);
  void EnableCommonSyncWithLayer(bool autoHide, float seconds);
  // Hides it (harmless when not shown); the flag has no effect.
  void DisableCommonSync(bool flag = false);
  // Hides it after `seconds`.
  void DisableCommonSycWithDelay(float seconds);
  bool commonSyncShown() const { return commonSyncShown_; }
  // What shows and hides it and opens and closes the input gate (installed with the sync windows,
  // cloud/sync_overlay.h). Unset: only the flag changes.
  static inline std::function<void(bool shown)> showCommonSync;

  // Closes the sync overlay "P_facebookSync" when it is the top window; sets removedFBSyncLoading.
  void removeFBSyncLoading();
  // Removes the sync indicator "FacebookSync" when it exists.
  void DestroySync();
  // The indicator's completion look, then its removal (nothing in the game's flows starts it).
  void synCompletd();
  // Replaces the local profile by a fresh one (counters reset, "PersistDataString" deleted) and adopts
  // the row's identity id and reads it, or, without a row, forgets the identity and fetches a new one.
  // A row whose "UniqueId" is not an identity id is treated as no row (logged).
  void ResetSyncData(const TableRow* row);

  // The sync indicator while it exists.
  Handle<GameObject> FacebookSyncGameObjet;

  // The direction rule for `row` against `profile`; `pushPending` drops the coin comparison.
  static SyncDirection DirectionFor(const TableRow& row, UserProfile& profile, bool pushPending);

  bool syncing() const { return syncing_; }
  bool pushPending() const;
  // Requests sent and not answered yet (reads, writes, claims).
  int outstanding() const { return outstanding_; }

 private:
  void OnIdentity(bool);
  void OnSession(const SessionInfo& info);
  void OnRowAnswer(const AWSManager::Rows* rows);
  void ApplyRow(const TableRow& row);
  void ClaimGrant(std::int64_t amount);
  void FinishSync();
  void ShowSyncIndicator();
  void SetPushPending(bool pending);
  void MarkInserted();
  AWSManager* Aws() const;

  bool commonSyncShown_ = false;
  bool rowRead_ = false;  // this run has read or inserted the row
  bool syncing_ = false;
  bool readAgain_ = false;
  bool coinsFromRow_ = true;  // this sync reads the row's coins back
  int outstanding_ = 0;
  int pushGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pel
