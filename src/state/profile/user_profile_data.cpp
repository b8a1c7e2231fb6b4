// The record's fields in file order, its defaults and operations.
#include "state/profile/user_profile_data.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "state/config/value_ranges.h"
#include "state/profile/profile_row_link.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// Rank cap for a win when the context is null or supplies no lastLeagueValue callback.
constexpr std::int32_t kDefaultLastLeagueValue = 100;

// |amount| without overflow at the minimum.
std::int32_t Magnitude(std::int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

// The sum is made in 64 bits and then clamped, so 2147483647 + 1 stays 2147483647 instead of
// wrapping to a negative balance or counter.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}

// Adds the id's text to the list unless it is there already; true when it was added.
bool AddIdOnce(std::vector<std::string>& list, int id) {
  // Ids are held as text, so the duplicate check compares strings: adding 7 to a list that holds
  // "7" changes nothing and returns false.
  const std::string text = FormatInt(id);
  if (std::find(list.begin(), list.end(), text) != list.end()) return false;
  list.push_back(text);
  return true;
}

// One element of the record: its name and its field, whose type says how it is written and read.
struct RecordField {
  std::string_view name;
  // A pointer to the member, not a value, so one static table serves every record. A new kind of
  // field needs an alternative here, a WriteField overload and a reading loop in FromXml; a new
  // field of an existing kind needs only a row in the table.
  std::variant<std::int32_t UserProfileData::*, bool UserProfileData::*, std::string UserProfileData::*,
               std::vector<std::string> UserProfileData::*>
      field;
};

// The record's elements in file order.
const RecordField kRecordFields[] = {
    {"PlayerType", &UserProfileData::_PlayerType},
    {"Coins", &UserProfileData::_TotalCoins},
    {"SpentCoin", &UserProfileData::_SpentCoins},
    {"FreeCoin", &UserProfileData::_FreeCoins},
    {"PurchasedCoin", &UserProfileData::_PurchasedCoins},
    {"MagnetPowerCount", &UserProfileData::_MagnetPowerCount},
    {"HintPowerCount", &UserProfileData::_HintPowerCount},
    {"LastPlayedTime", &UserProfileData::_LastPlayedTime},
    {"LastUnlockLevel", &UserProfileData::_LastUnlockLevel},
    {"ClassicLastUnlockLevel", &UserProfileData::_ClassicLastUnlockLevel},
    {"ExpertLastUnlockLevel", &UserProfileData::_ExpertLastUnlockLevel},
    {"MasterLastUnlockLevel", &UserProfileData::_MasterLastUnlockLevel},
    {"DailyChallangeLevel", &UserProfileData::_DailyChallangeLevel},
    {"Themes", &UserProfileData::_EnableTheme},
    {"Avatars", &UserProfileData::_EnableAvatar},
    {"AdvertisingId", &UserProfileData::_AdvertisingId},
    {"Version", &UserProfileData::_Version},
    {"UpdatedDateTime", &UserProfileData::_UpdatedDateTime},
    {"UserNickName", &UserProfileData::_UserNickName},
    {"UserName", &UserProfileData::_UserName},
    {"TotalMultiplayerWon", &UserProfileData::_TotalMultiplayerWon},
    {"TotalMultiplayerLost", &UserProfileData::_TotalMultiplayerLost},
    {"TotalMultiplayerTied", &UserProfileData::_TotalMultiplayerTied},
    {"CompletedAchievementIds", &UserProfileData::_CompletedAchievementIds},
    {"UserRank", &UserProfileData::_UserRank},
    {"WinStrike", &UserProfileData::_WinStrike},
    {"TotalAdSeen_10", &UserProfileData::_TotalAdSeen_10},
    {"PushNotificationId", &UserProfileData::_PushNotificationId},
    {"ConsentReceived", &UserProfileData::ConsentReceived},
    {"ConsentTimeStamp", &UserProfileData::ConsentTimeStamp},
    {"PrivacyPolicyVersion", &UserProfileData::PrivacyPolicyVersion},
    {"GDPR_user", &UserProfileData::GDPR_user},
    {"ads_personalized_status", &UserProfileData::ads_personalized_status},
    {"ads_personalized_modified", &UserProfileData::ads_personalized_modified},
    {"ads_personalized_timeStamp", &UserProfileData::ads_personalized_timeStamp},
    {"delete_request_timestamp", &UserProfileData::delete_request_timestamp},
    {"delete_request_current_timestamp", &UserProfileData::delete_request_current_timestamp},
    {"delete_request_status", &UserProfileData::delete_request_status},
};

// These overloads are picked by the static type of the member that ToXml visits, so the table
// carries no separate type tag.
void WriteField(XmlRecordWriter& w, std::string_view name, std::int32_t v) { w.Int(name, v); }
void WriteField(XmlRecordWriter& w, std::string_view name, bool v) { w.Bool(name, v); }
void WriteField(XmlRecordWriter& w, std::string_view name, const std::string& v) { w.Text(name, std::string_view(v)); }
void WriteField(XmlRecordWriter& w, std::string_view name, const std::vector<std::string>& v) { w.TextList(name, v); }

}  // namespace

// Builds a usable record and writes it: the stamps first, then the free items, then the guest
// name, then the save. The context pointer is kept and not copied, so it must outlive the record.
// A null context still gives a record in memory, without a version or free items.
UserProfileData::UserProfileData(bool /*createNew*/, const UserProfileDataContext* context) : context_(context) {
  _Version = context_ ? context_->appVersion : std::string();
  _LastPlayedTime = Now();
  _UpdatedDateTime = _LastPlayedTime;
  // Fills a list only while it is empty, so ids already present are neither replaced nor repeated.
  auto listFree = [](const std::vector<CatalogueEntry>& catalogue, std::vector<std::string>& out) {
    if (!out.empty()) return;
    for (const auto& e : catalogue)
      if (IsFreeCatalogueEntry(e)) out.push_back(FormatInt(e.Id));
  };
  if (context_) {
    listFree(context_->themes, _EnableTheme);
    listFree(context_->avatars, _EnableAvatar);
  }
  if (_UserName == "NA") {
    // Without a random source the number is 100000 and the name becomes "Guest100000". setUserName
    // saves as well, so it has to run after the version, stamps and lists are set.
    const std::int32_t n = context_ && context_->randomInclusive ? context_->randomInclusive(100000, 1000000) : 100000;
    setUserName("Guest" + FormatInt(n));
  }
  UserProfileDataClassToXml(true);
}

// The table's order is the order of the elements in the file. Each visit yields a member pointer,
// which is applied to this record and passed to the matching WriteField.
void UserProfileData::ToXml(XmlRecordWriter& w) const {
  for (const RecordField& f : kRecordFields)
    std::visit([&](auto field) { WriteField(w, f.name, this->*field); }, f.field);
}

// Fails only on a malformed integer or boolean, and by then the fields read earlier already hold
// the new values, so a record whose read failed must not be used. A missing saved field is not a
// failure here: its name is left in missingSavedField_ for the caller to judge.
Status UserProfileData::FromXml(const XmlRecordReader& r) {
  // Every record this game has saved holds these; a file without one of them is not a saved record.
  static constexpr std::string_view kSavedFields[] = {"Coins",           "SpentCoin",
                                                      "FreeCoin",        "PurchasedCoin",
                                                      "MagnetPowerCount", "HintPowerCount",
                                                      "LastUnlockLevel", "ClassicLastUnlockLevel",
                                                      "ExpertLastUnlockLevel", "MasterLastUnlockLevel"};
  // Cleared first so that a second read does not report the missing field of an earlier one. Only
  // the first missing name is kept.
  missingSavedField_.clear();
  for (std::string_view name : kSavedFields)
    if (!r.Has(name)) {
      missingSavedField_ = std::string(name);
      break;
    }
  // By kind, each in file order: integers, then booleans (the first malformed one ends the read), then
  // texts and lists, which cannot be malformed.
  for (const RecordField& f : kRecordFields)
    if (auto* field = std::get_if<std::int32_t UserProfileData::*>(&f.field)) {
      // get_if returns a pointer to the variant's member pointer, so one star reaches the member
      // pointer and ->* applies it to this record.
      if (Status s = r.ReadInt(f.name, this->**field); !s) return s;
      // A value out of its range (edited, or from an older build) is clamped into it.
      std::int32_t& v = this->**field;
      if (const ValueRange* range = FindRange(RecordFieldRanges(), f.name); range && !range->contains(v)) {
        // With a range of 0 to 100, a stored -5 becomes 0 and 250 becomes 100. Every 32-bit
        // integer is exact as a double, so comparing in double loses nothing.
        const std::int32_t clamped =
            static_cast<std::int32_t>(std::clamp<double>(v, range->min, range->max));
        // Logged before the assignment, since v is a reference to the field and would otherwise
        // show the clamped value.
        LogOutOfRange("player record", f.name, v, *range, "clamped to " + FormatInt(clamped));
        v = clamped;
      }
    }
  for (const RecordField& f : kRecordFields)
    if (auto* field = std::get_if<bool UserProfileData::*>(&f.field))
      if (Status s = r.ReadBool(f.name, this->**field); !s) return s;
  for (const RecordField& f : kRecordFields)
    if (auto* field = std::get_if<std::string UserProfileData::*>(&f.field)) r.ReadText(f.name, this->**field);
  for (const RecordField& f : kRecordFields)
    if (auto* field = std::get_if<std::vector<std::string> UserProfileData::*>(&f.field))
      r.ReadTextList(f.name, this->**field);
  return Status::Ok();
}

std::string UserProfileData::Now() const {
  // Without a clock the text is that of a default CivilTime, so the stamp fields still get a
  // formatted date.
  return FormatGeneralDate(context_ && context_->localNow ? context_->localNow() : CivilTime{});
}

void UserProfileData::Save() {
  // A failed write keeps the change in memory; the next save writes it. The failure is logged.
  UserProfileDataClassToXml(true);
}

Status UserProfileData::UserProfileDataClassToXml(bool updateTimeStamp) {
  // Stamped before writing so that the file holds the new time. The stamp in memory moves even
  // when the write then fails.
  if (updateTimeStamp) _LastPlayedTime = Now();
  // Returns before saveFailing_ is touched: having no folder is reported to the caller but neither
  // logged nor counted as a failing save.
  if (!context_ || context_->folder.empty()) return Status::Fail("no folder for the player record");
  Status s = XmlToClass::ClassToXml(*this, kFileName, context_->folder);
  // Logged when saving starts failing and when it works again, not at every change in between.
  if (!s && !saveFailing_) LogError("UserProfileData", "saving the player record failed: " + s.error());
  if (s && saveFailing_) Log("UserProfileData", "the player record is saved again");
  // Set last, because both log conditions above compare this result with the previous one.
  saveFailing_ = !s.ok();
  return s;
}

void UserProfileData::UserProfileDataClassToAWS(bool /*flag*/) { ProfileRowLink::UpdateUserProfileData(); }

// The balance moves by the signed amount while one kind counter grows by its size: from 500 coins,
// -120 as spentCoins leaves 380 and adds 120 to _SpentCoins. There is no floor at 0 here, so
// affordability is checked by the caller.
void UserProfileData::setTotalCoinsInDatabase(std::int32_t amount, CoinType coinType, bool coinsFromAdmin) {
  _TotalCoins = SaturatingAdd(_TotalCoins, amount);
  const std::int32_t size = Magnitude(amount);
  // The administrator flag wins over the kind: such coins count as free even when coinType says
  // purchased. A kind matched by no branch changes the balance alone.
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
  // Either the callback or the direct change runs, never both, so the credit is not applied twice.
  // An installed callback is responsible for the whole credit.
  if (context_ && context_->creditFromAdmin) {
    context_->creditFromAdmin(coinsToAdd);
  } else {
    setTotalCoinsInDatabase(coinsToAdd, CoinType::freeCoins, true);
  }
}

// 1 is a win, -1 a loss and any other value a tie. A tie raises its own counter and leaves the
// rank, the streak and the previous rank alone.
void UserProfileData::setMultiplayerMatchResult(int result) {
  if (result == 1 || result == -1) {
    // Handed over before the rank changes below; later it would receive the new rank.
    if (context_ && context_->setPreUserRank) context_->setPreUserRank(_UserRank);
  }
  if (result == 1) {
    _TotalMultiplayerWon = SaturatingAdd(_TotalMultiplayerWon, 1);
    const std::int32_t cap =
        context_ && context_->lastLeagueValue ? context_->lastLeagueValue() : kDefaultLastLeagueValue;
    // With a cap of 100, a win at 99 gives 100 and a win at 100 stays there. A rank already above
    // the cap is not lowered.
    if (_UserRank < cap) _UserRank = _UserRank + 1;
    // A win drops a losing streak first, so -3 becomes 1.
    if (_WinStrike < 0) _WinStrike = 0;
    _WinStrike = SaturatingAdd(_WinStrike, 1);
  } else if (result == -1) {
    _TotalMultiplayerLost = SaturatingAdd(_TotalMultiplayerLost, 1);
    if (_UserRank > 0) _UserRank = _UserRank - 1;
    // A loss after wins only brings the streak to 0, and further losses count downwards: 4, 0, -1,
    // -2.
    if (_WinStrike > 0) {
      _WinStrike = 0;
    } else {
      _WinStrike = SaturatingAdd(_WinStrike, -1);
    }
  } else {
    _TotalMultiplayerTied = SaturatingAdd(_TotalMultiplayerTied, 1);
  }
  Log("UserProfileData", "_UserRank ; " + FormatInt(_UserRank));
  Save();
}

void UserProfileData::setCompletedAchievementID(const std::string& ids, bool fromServer, bool save) {
  // Cloud ids replace the whole text and return without saving, whatever the save flag says; they
  // reach the file with the next save. Empty text or "NA" means no achievements, so there is
  // nothing to rebuild.
  if (fromServer) {
    _CompletedAchievementIds = ids;
    if (!ids.empty() && ids != "NA" && context_ && context_->rebuildAchievements) context_->rebuildAchievements(ids);
    return;
  }
  // Ids are joined with semicolons, so "3" followed by "7" gives "3;7". The "NA" placeholder is
  // replaced, not extended. Repeats are not filtered out here.
  if (!_CompletedAchievementIds.empty() && _CompletedAchievementIds != "NA") {
    _CompletedAchievementIds += ";" + ids;
  } else {
    _CompletedAchievementIds = ids;
  }
  if (save) Save();
}

void UserProfileData::setUserName(const std::string& name) {
  // An empty name is ignored, so the current one stays. Unlike the nickname, this name is saved
  // without a cloud push.
  if (name.empty()) return;
  _UserName = name;
  Save();
}

void UserProfileData::setUserNickName(const std::string& name) {
  if (name.empty()) return;
  _UserNickName = name;
  Save();
  // Pushed after the save, so _LastPlayedTime has already moved, the reverse of the order used for
  // coins.
  UserProfileDataClassToAWS(false);
}

void UserProfileData::setAdvertisingIdInDatabase(const std::string& id) {
  if (id.empty()) return;
  _AdvertisingId = id;
  Save();
}

void UserProfileData::AddToEnabledThemes(int id) {
  // An id already listed ends here, with no save and no cloud push.
  if (!AddIdOnce(_EnableTheme, id)) return;
  Save();
  UserProfileDataClassToAWS(false);
}

void UserProfileData::AddToEnabledAvatars(int id) {
  if (!AddIdOnce(_EnableAvatar, id)) return;
  Save();
  UserProfileDataClassToAWS(false);
}

void UserProfileData::UnlockWithCoins(bool avatar, int id, std::int32_t price) {
  // Changed in memory only; the save inside the coin change below writes the item and the payment
  // together. The price is taken even when the id is already listed, so ownership is checked by
  // the caller.
  AddIdOnce(avatar ? _EnableAvatar : _EnableTheme, id);
  // The sign of the price does not matter: 250 and -250 both take 250 coins.
  setTotalCoinsInDatabase(-Magnitude(price), CoinType::spentCoins, false);
}

// Brings a loaded record up to date with the free items of the catalogue. It saves at most once,
// only when something was added, and does not push to the cloud.
bool UserProfileData::AddMissingFreeItems() {
  if (!context_) return false;
  bool added = false;
  // AddIdOnce stands left of the || so that it runs for each free entry; the other way round, the
  // first addition would short-circuit the rest.
  for (const auto& e : context_->themes)
    if (IsFreeCatalogueEntry(e)) added = AddIdOnce(_EnableTheme, e.Id) || added;
  for (const auto& e : context_->avatars)
    if (IsFreeCatalogueEntry(e)) added = AddIdOnce(_EnableAvatar, e.Id) || added;
  if (added) Save();
  return added;
}

// The level setters only change memory, so this call after them is what puts the new levels in the
// file.
void UserProfileData::UpdateLastUnlockedLevel() { Save(); }

void UserProfileData::IncreasePlayerType() {
  // Only Normal moves to Hard; any other stored type stays. The save runs either way and refreshes
  // the time stamp.
  const bool changes = _PlayerType == static_cast<int>(PlayerType::Normal);
  if (changes) _PlayerType = static_cast<int>(PlayerType::Hard);
  Save();
  // Raised after the change and the save attempt, so listeners that read the record find the new
  // type, and only when it really changed.
  if (changes) OnPlayerTypeChanged.Raise(PlayerType::Hard);
}

void UserProfileData::DecreasePlayerType() {
  // The mirror step, Hard to Normal. A second call in a row finds Normal, changes nothing and
  // raises no event.
  const bool changes = _PlayerType == static_cast<int>(PlayerType::Hard);
  if (changes) _PlayerType = static_cast<int>(PlayerType::Normal);
  Save();
  if (changes) OnPlayerTypeChanged.Raise(PlayerType::Normal);
}

}  // namespace pel
