// The record's fields in file order, its defaults and operations.
#include "state/user_profile_data.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "state/data_base_manager.h"
#include "state/xml_to_class.h"

namespace pel {
namespace {

// Keeps the player's record in memory and writes it to the XML file and the online row after
// changes. Operations update fields first, then call Save, which stamps _LastPlayedTime and writes
// the file; some also call UserProfileDataClassToAWS. ToXml and FromXml share one set of element
// names, which ties the saved file to the fields. The clock, the folder, the catalogues and
// several callbacks come from the context, and the code has a fallback where the context or a
// callback is not set.
constexpr std::int32_t kDefaultLastLeagueValue = 100;

// |amount| without overflow at the minimum.
std::int32_t Magnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

// Adds in 64 bits and clamps, so a counter stops at its limit instead of wrapping: 2147483647 + 1
// stays 2147483647.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}

// One record element read by name into its field.
template <class T>
struct NamedField {
  const char* name;
  T* v;
};

// Adds the id's text to the list unless it is there already; true when it was added.
bool AddIdOnce(std::vector<std::string>& list, int id) {
  // Ids are kept as decimal texts, so the search for a duplicate compares texts, not numbers.
  const std::string text = FormatInt(id);
  if (std::find(list.begin(), list.end(), text) != list.end()) return false;
  list.push_back(text);
  return true;
}

}  // namespace

// Fills in what a new record needs: version, time stamps, free items and a guest name. It ends by
// writing the file, so constructing a record with a folder set also touches the disk.
UserProfileData::UserProfileData(bool /*createNew*/, const UserProfileDataContext* context) : context_(context) {
  _Version = context_ ? context_->appVersion : std::string();
  _LastPlayedTime = Now();
  _UpdatedDateTime = _LastPlayedTime;
  auto listFree = [](const std::vector<CatalogueEntry>& catalogue, std::vector<std::string>& out) {
    // A list that already has entries is left alone; otherwise it takes the ids of the catalogue
    // entries whose productType is 0 or 1.
    if (!out.empty()) return;
    for (const auto& e : catalogue)
      if (e.productType == 0 || e.productType == 1) out.push_back(FormatInt(e.Id));
  };
  if (context_) {
    listFree(context_->themes, _EnableTheme);
    listFree(context_->avatars, _EnableAvatar);
  }
  if (_UserName == "NA") {
    // Without a random source the number is 100000, which makes the name "Guest100000".
    const std::int32_t n = context_ && context_->randomInclusive ? context_->randomInclusive(100000, 1000000) : 100000;
    setUserName("Guest" + FormatInt(n));
  }
  // setUserName saves only when a guest name was needed, so this call makes sure the record is
  // written in the other case too.
  UserProfileDataClassToXml(true);
}

// The element names are the file format and differ from the field names in places, such as "Coins"
// for _TotalCoins. A name changed here must change in FromXml as well, or the value is no longer
// found on loading.
void UserProfileData::ToXml(XmlRecordWriter& w) const {
  w.Int("PlayerType", _PlayerType);
  w.Int("Coins", _TotalCoins);
  w.Int("SpentCoin", _SpentCoins);
  w.Int("FreeCoin", _FreeCoins);
  w.Int("PurchasedCoin", _PurchasedCoins);
  w.Int("MagnetPowerCount", _MagnetPowerCount);
  w.Int("HintPowerCount", _HintPowerCount);
  w.Text("LastPlayedTime", std::string_view(_LastPlayedTime));
  w.Int("LastUnlockLevel", _LastUnlockLevel);
  w.Int("ClassicLastUnlockLevel", _ClassicLastUnlockLevel);
  w.Int("ExpertLastUnlockLevel", _ExpertLastUnlockLevel);
  w.Int("MasterLastUnlockLevel", _MasterLastUnlockLevel);
  w.Int("DailyChallangeLevel", _DailyChallangeLevel);
  w.TextList("Themes", _EnableTheme);
  w.TextList("Avatars", _EnableAvatar);
  w.Text("AdvertisingId", std::string_view(_AdvertisingId));
  w.Text("Version", std::string_view(_Version));
  w.Text("UpdatedDateTime", std::string_view(_UpdatedDateTime));
  w.Text("UserNickName", std::string_view(_UserNickName));
  w.Text("UserName", std::string_view(_UserName));
  w.Int("TotalMultiplayerWon", _TotalMultiplayerWon);
  w.Int("TotalMultiplayerLost", _TotalMultiplayerLost);
  w.Int("TotalMultiplayerTied", _TotalMultiplayerTied);
  w.Text("CompletedAchievementIds", std::string_view(_CompletedAchievementIds));
  w.Int("UserRank", _UserRank);
  w.Int("WinStrike", _WinStrike);
  w.Int("TotalAdSeen_10", _TotalAdSeen_10);
  w.Text("PushNotificationId", std::string_view(_PushNotificationId));
  w.Bool("ConsentReceived", ConsentReceived);
  w.Text("ConsentTimeStamp", std::string_view(ConsentTimeStamp));
  w.Text("PrivacyPolicyVersion", std::string_view(PrivacyPolicyVersion));
  w.Bool("GDPR_user", GDPR_user);
  w.Bool("ads_personalized_status", ads_personalized_status);
  w.Bool("ads_personalized_modified", ads_personalized_modified);
  w.Text("ads_personalized_timeStamp", std::string_view(ads_personalized_timeStamp));
  w.Text("delete_request_timestamp", std::string_view(delete_request_timestamp));
  w.Text("delete_request_current_timestamp", std::string_view(delete_request_current_timestamp));
  w.Bool("delete_request_status", delete_request_status);
}

// Reads numbers, then switches, then texts and lists, each by name, so the order of elements in
// the file does not have to match these tables.
Status UserProfileData::FromXml(const XmlRecordReader& r) {
  const NamedField<std::int32_t> ints[] = {
      {"PlayerType", &_PlayerType},
      {"Coins", &_TotalCoins},
      {"SpentCoin", &_SpentCoins},
      {"FreeCoin", &_FreeCoins},
      {"PurchasedCoin", &_PurchasedCoins},
      {"MagnetPowerCount", &_MagnetPowerCount},
      {"HintPowerCount", &_HintPowerCount},
      {"LastUnlockLevel", &_LastUnlockLevel},
      {"ClassicLastUnlockLevel", &_ClassicLastUnlockLevel},
      {"ExpertLastUnlockLevel", &_ExpertLastUnlockLevel},
      {"MasterLastUnlockLevel", &_MasterLastUnlockLevel},
      {"DailyChallangeLevel", &_DailyChallangeLevel},
      {"TotalMultiplayerWon", &_TotalMultiplayerWon},
      {"TotalMultiplayerLost", &_TotalMultiplayerLost},
      {"TotalMultiplayerTied", &_TotalMultiplayerTied},
      {"UserRank", &_UserRank},
      {"WinStrike", &_WinStrike},
      {"TotalAdSeen_10", &_TotalAdSeen_10},
  };
  // The first number that fails to read ends the load with its status. Fields read before it keep
  // their new values and the texts are not reached, so a failed load can leave a mixed record.
  for (const auto& f : ints)
    if (Status s = r.ReadInt(f.name, *f.v); !s) return s;
  const NamedField<bool> bools[] = {
      {"ConsentReceived", &ConsentReceived},
      {"GDPR_user", &GDPR_user},
      {"ads_personalized_status", &ads_personalized_status},
      {"ads_personalized_modified", &ads_personalized_modified},
      {"delete_request_status", &delete_request_status},
  };
  for (const auto& f : bools)
    if (Status s = r.ReadBool(f.name, *f.v); !s) return s;
  const NamedField<std::string> texts[] = {
      {"LastPlayedTime", &_LastPlayedTime},
      {"AdvertisingId", &_AdvertisingId},
      {"Version", &_Version},
      {"UpdatedDateTime", &_UpdatedDateTime},
      {"UserNickName", &_UserNickName},
      {"UserName", &_UserName},
      {"CompletedAchievementIds", &_CompletedAchievementIds},
      {"PushNotificationId", &_PushNotificationId},
      {"ConsentTimeStamp", &ConsentTimeStamp},
      {"PrivacyPolicyVersion", &PrivacyPolicyVersion},
      {"ads_personalized_timeStamp", &ads_personalized_timeStamp},
      {"delete_request_timestamp", &delete_request_timestamp},
      {"delete_request_current_timestamp", &delete_request_current_timestamp},
  };
  // Texts and lists are read without a status check, so they cannot make the load fail.
  for (const auto& f : texts) r.ReadText(f.name, *f.v);
  r.ReadTextList("Themes", _EnableTheme);
  r.ReadTextList("Avatars", _EnableAvatar);
  return Status::Ok();
}

std::string UserProfileData::Now() const {
  // Without a clock in the context the stamp is the formatted default CivilTime, not the real
  // time.
  return FormatGeneralDate(context_ && context_->localNow ? context_->localNow() : CivilTime{});
}

void UserProfileData::Save() {
  // A failed write keeps the change in memory; the next save writes it. The failure is logged.
  UserProfileDataClassToXml(true);
}

Status UserProfileData::UserProfileDataClassToXml(bool updateTimeStamp) {
  // The stamp moves before the folder check, so it changes in memory even when nothing can be
  // written.
  if (updateTimeStamp) _LastPlayedTime = Now();
  if (!context_ || context_->folder.empty()) return Status::Fail("no folder for the player record");
  Status s = XmlToClass::ClassToXml(*this, kFileName, context_->folder);
  if (!s) LogError("UserProfileData", "saving the player record failed: " + s.error());
  return s;
}

void UserProfileData::UserProfileDataClassToAWS(bool /*flag*/) { DataBaseManager::UpdateUserProfileData(); }

// amount is signed and moves the total as it is, while the free, spent and purchased counters grow
// by its size. Spending 50 from a total of 200 is passed as -50 with spentCoins: the total becomes
// 150 and _SpentCoins rises by 50.
void UserProfileData::setTotalCoinsInDatabase(std::int32_t amount, CoinType coinType, bool coinsFromAdmin) {
  _TotalCoins = SaturatingAdd(_TotalCoins, amount);
  const std::int32_t size = Magnitude(amount);
  // coinsFromAdmin wins over coinType, so an admin credit counts as free coins whatever type is
  // passed.
  if (coinsFromAdmin || coinType == CoinType::freeCoins) {
    _FreeCoins = SaturatingAdd(_FreeCoins, size);
  } else if (coinType == CoinType::spentCoins) {
    _SpentCoins = SaturatingAdd(_SpentCoins, size);
  } else if (coinType == CoinType::purchasedCoins) {
    _PurchasedCoins = SaturatingAdd(_PurchasedCoins, size);
  }
  UserProfileDataClassToAWS(false);  // before the save: the row carries the previous "LastPlayedTime"
  Save();
}

void UserProfileData::UpdateFromCoinsToAddData(std::int32_t coinsToAdd) {
  if (coinsToAdd <= 0) return;
  // With a handler installed the credit is left entirely to it; the record is changed here only
  // when there is none, so the coins are not added twice by this method.
  if (context_ && context_->creditFromAdmin) {
    context_->creditFromAdmin(coinsToAdd);
  } else {
    setTotalCoinsInDatabase(coinsToAdd, CoinType::freeCoins, true);
  }
}

void UserProfileData::setMultiplayerMatchResult(int result) {
  if (result == 1 || result == -1) {
    // Handed over before the rank changes below, so the receiver gets the rank from before the
    // match. A tie leaves the rank alone and skips this.
    if (context_ && context_->setPreUserRank) context_->setPreUserRank(_UserRank);
  }
  if (result == 1) {
    _TotalMultiplayerWon = SaturatingAdd(_TotalMultiplayerWon, 1);
    const std::int32_t cap =
        context_ && context_->lastLeagueValue ? context_->lastLeagueValue() : kDefaultLastLeagueValue;
    // Rank rises by one per win up to the cap: with a cap of 100, 99 becomes 100 and 100 stays. A
    // rank already above the cap is not lowered.
    if (_UserRank < cap) _UserRank = _UserRank + 1;
    // Negative values count losses in a row, so a win first clears them: -3 becomes 0 and then 1.
    if (_WinStrike < 0) _WinStrike = 0;
    _WinStrike = SaturatingAdd(_WinStrike, 1);
  } else if (result == -1) {
    _TotalMultiplayerLost = SaturatingAdd(_TotalMultiplayerLost, 1);
    if (_UserRank > 0) _UserRank = _UserRank - 1;
    // A loss that ends a run of wins only resets it: 4 becomes 0, and the next loss makes it -1.
    if (_WinStrike > 0) {
      _WinStrike = 0;
    } else {
      _WinStrike = SaturatingAdd(_WinStrike, -1);
    }
  } else {
    // Any result other than 1 or -1 is counted as a tie.
    _TotalMultiplayerTied = SaturatingAdd(_TotalMultiplayerTied, 1);
  }
  Log("UserProfileData", "_UserRank ; " + FormatInt(_UserRank));
  Save();
}

void UserProfileData::setCompletedAchievementID(const std::string& ids, bool fromServer) {
  if (fromServer) {
    // The server's list replaces the local one and is not saved here; it reaches the file with the
    // next save.
    _CompletedAchievementIds = ids;
    if (!ids.empty() && ids != "NA" && context_ && context_->rebuildAchievements) context_->rebuildAchievements(ids);
    return;
  }
  if (!_CompletedAchievementIds.empty() && _CompletedAchievementIds != "NA") {
    // Ids are joined with semicolons: "3" followed by "7" gives "3;7". An empty list or "NA" is
    // replaced instead, so neither leaves a stray part at the front.
    _CompletedAchievementIds += ";" + ids;
  } else {
    _CompletedAchievementIds = ids;
  }
  Save();
}

void UserProfileData::setUserName(const std::string& name) {
  // An empty name is ignored, so the current name stays and nothing is written.
  if (name.empty()) return;
  _UserName = name;
  Save();
}

void UserProfileData::setUserNickName(const std::string& name) {
  if (name.empty()) return;
  _UserNickName = name;
  Save();
  // Runs after the save, so _LastPlayedTime already holds the new stamp, unlike in
  // setTotalCoinsInDatabase.
  UserProfileDataClassToAWS(false);
}

void UserProfileData::setAdvertisingIdInDatabase(const std::string& id) {
  if (id.empty()) return;
  _AdvertisingId = id;
  Save();
}

void UserProfileData::AddToEnabledThemes(int id) {
  // An id already in the list ends the call before the save and the online update, so repeated
  // calls cost no writes.
  if (!AddIdOnce(_EnableTheme, id)) return;
  Save();
  UserProfileDataClassToAWS(false);
}

void UserProfileData::AddToEnabledAvatars(int id) {
  if (!AddIdOnce(_EnableAvatar, id)) return;
  Save();
  UserProfileDataClassToAWS(false);
}

// Changes no level field itself; the caller sets the level first and then calls this to store it.
void UserProfileData::UpdateLastUnlockedLevel() { Save(); }

void UserProfileData::IncreasePlayerType() {
  // Moves only from Normal to Hard; any other type stays as it is, though the record is saved
  // either way.
  if (_PlayerType == static_cast<int>(PlayerType::Normal)) _PlayerType = static_cast<int>(PlayerType::Hard);
  Save();
}

void UserProfileData::DecreasePlayerType() {
  if (_PlayerType == static_cast<int>(PlayerType::Hard)) _PlayerType = static_cast<int>(PlayerType::Normal);
  Save();
}

}  // namespace pel
