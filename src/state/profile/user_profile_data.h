// The player's saved record: coins by kind, power counts, unlocked levels, themes and avatars, names, match
// totals, league rank and the consent and erasure state, with its own operations, each of which saves the
// file "UserData.xml" (encrypted record form) where it should. Loading and the profile's wider behaviour
// belong to UserProfile; the record reaches the clock, the cloud row and the profile through its context.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/result.h"
#include "platform/engine/event.h"
#include "platform/formats/xml_record.h"
#include "state/core/game_modes.h"

namespace pel {

// A customisation catalogue entry (id, product type: 0 DefaultOn, 1 DefaultOff, 2 Video, 3 Coin, and
// the price in coins of a Coin entry).
struct CatalogueEntry {
  int Id = 0;
  int productType = 0;
  int Coins = 0;
};
// Free entries are on (0) or off (1) by default; video (2) and coin (3) entries are earned.
inline bool IsFreeCatalogueEntry(const CatalogueEntry& e) { return e.productType == 0 || e.productType == 1; }

// What the record needs from around it. Every member may be left empty; the record then does without
// (no save without a folder, the epoch as "now", no credit routing, no rank cap beyond the default list).
struct UserProfileDataContext {
  std::string folder;                                           // where "UserData.xml" lives
  std::function<CivilTime()> localNow;                          // the device's local time
  std::function<std::int32_t(std::int32_t, std::int32_t)> randomInclusive;  // uniform in [lo, hi]
  std::string appVersion = "1.0.0.0";
  std::vector<CatalogueEntry> themes;                           // the catalogue, in order
  std::vector<CatalogueEntry> avatars;
  std::function<void(std::int32_t)> creditFromAdmin;            // the profile's SetTotalCoin(free, admin)
  std::function<std::int32_t()> lastLeagueValue;                // last value of the league list
  std::function<void(std::int32_t)> setPreUserRank;             // the profile's PreUserRank
  std::function<void(const std::string&)> rebuildAchievements;  // the achievement store, from cloud ids
};

class UserProfileData {
 public:
  static constexpr std::string_view kXmlRootName = "Resources";
  static constexpr std::string_view kFileName = "UserData";  // + ".xml"

  // The defaults of the table, without themes, avatars, guest name or save: the base of the file reader.
  UserProfileData() = default;
  // A brand-new player's record: the defaults, the free themes and avatars, a guest name, the first save.
  // The flag is not used.
  UserProfileData(bool createNew, const UserProfileDataContext* context);

  void SetContext(const UserProfileDataContext* context) { context_ = context; }
  const UserProfileDataContext* context() const { return context_; }

  // ---- Record form ----
  void ToXml(XmlRecordWriter& w) const;
  Status FromXml(const XmlRecordReader& r);
  // The first field every saved record holds (coins, power counts, unlocked levels) that the text last
  // read by FromXml lacked; empty when it had them all. A saved file lacking one is damaged (the text
  // reader itself gives such fields their defaults).
  const std::string& MissingSavedField() const { return missingSavedField_; }

  // ---- Operations ----
  // Writes the file; with updateTimeStamp "LastPlayedTime" is set to now first.
  Status UserProfileDataClassToXml(bool updateTimeStamp);
  // Asks the cloud subsystem to write the whole profile row; the flag is not used.
  void UserProfileDataClassToAWS(bool flag);
  // "Coins" += amount; the kind counter grows by |amount|; the cloud row is pushed, then the file saved.
  void setTotalCoinsInDatabase(std::int32_t amount, CoinType coinType, bool coinsFromAdmin);
  // A positive credit from the cloud row is paid as free coins from the administrator.
  void UpdateFromCoinsToAddData(std::int32_t coinsToAdd);
  // 1 win, -1 loss, anything else a tie.
  void setMultiplayerMatchResult(int result);
  // Appends the claimed tier items (or, from the server, replaces the list and rebuilds the achievements);
  // the record is saved unless `save` is false (the caller saves it with a change of its own).
  void setCompletedAchievementID(const std::string& ids, bool fromServer, bool save = true);
  void setUserName(const std::string& name);
  void setUserNickName(const std::string& name);
  void setAdvertisingIdInDatabase(const std::string& id);
  void AddToEnabledThemes(int id);
  // Adds every free theme and avatar of the context's catalogue that the record lacks (a record saved
  // before the catalogue was known); saves once when something was added. True when it added any.
  bool AddMissingFreeItems();
  void AddToEnabledAvatars(int id);
  // Adds the theme (or, with `avatar`, the avatar) to its owned list and takes `price` as spent coins,
  // in one save and one cloud push, so no file holds the item without the payment or the reverse.
  void UnlockWithCoins(bool avatar, int id, std::int32_t price);
  void UpdateLastUnlockedLevel();
  // Move the player type one step (Normal <-> Hard) and save; a step that changes the type is
  // announced with the new type after the save.
  void IncreasePlayerType();
  void DecreasePlayerType();
  static inline Event<PlayerType> OnPlayerTypeChanged;

  // ---- Fields (element names in comments where they differ) ----
  std::int32_t _PlayerType = 1;             // "PlayerType"
  std::int32_t _TotalCoins = 100;           // "Coins"
  std::int32_t _SpentCoins = 0;             // "SpentCoin"
  std::int32_t _FreeCoins = 50;             // "FreeCoin"
  std::int32_t _PurchasedCoins = 0;         // "PurchasedCoin"
  std::int32_t _MagnetPowerCount = 3;       // "MagnetPowerCount"
  std::int32_t _HintPowerCount = 3;         // "HintPowerCount"
  std::string _LastPlayedTime;              // "LastPlayedTime", en-US general date
  std::int32_t _LastUnlockLevel = 1;
  std::int32_t _ClassicLastUnlockLevel = 1;
  std::int32_t _ExpertLastUnlockLevel = 1;
  std::int32_t _MasterLastUnlockLevel = 1;
  std::int32_t _DailyChallangeLevel = 1;
  std::vector<std::string> _EnableTheme;    // "Themes", repeated
  std::vector<std::string> _EnableAvatar;   // "Avatars", repeated
  std::string _AdvertisingId = "NA";
  std::string _Version;
  std::string _UpdatedDateTime;
  std::string _UserNickName = "NA";
  std::string _UserName = "NA";
  std::int32_t _TotalMultiplayerWon = 0;
  std::int32_t _TotalMultiplayerLost = 0;
  std::int32_t _TotalMultiplayerTied = 0;
  std::string _CompletedAchievementIds = "NA";
  std::int32_t _UserRank = 0;
  std::int32_t _WinStrike = 0;
  std::int32_t _TotalAdSeen_10 = 0;
  std::string _PushNotificationId = "NA";
  bool ConsentReceived = false;
  std::string ConsentTimeStamp = "NA";
  std::string PrivacyPolicyVersion = "NA";
  bool GDPR_user = false;
  bool ads_personalized_status = true;
  bool ads_personalized_modified = false;
  std::string ads_personalized_timeStamp = "NA";
  std::string delete_request_timestamp = "NA";
  std::string delete_request_current_timestamp = "NA";
  bool delete_request_status = false;

 private:
  std::string Now() const;
  void Save();

  const UserProfileDataContext* context_ = nullptr;
  bool saveFailing_ = false;  // the last save failed (logged once until one succeeds)
  std::string missingSavedField_;
};

}  // namespace pel
