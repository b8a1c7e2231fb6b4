/*
 * Keeps the player's profile and its row in the cloud table TABLE_UserProfile in step. An identity
 * answer, or a session change that is not a fresh launch, starts a read. No row leads to an
 * insert; a found row goes through DirectionFor to either a plain push or ApplyRow, which merges
 * it into the profile and pushes the result. syncing_ is held from the read until FinishSync, and
 * reads asked for meanwhile fold into one through readAgain_. Pushes wait for rowRead_, and
 * answers check the shared alive_ flag before using the object.
 */
#include "state/cloud/data_base_manager.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "state/cloud/ip_address_manager.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/net/cloud_config.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/config/gdpr_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/game_modes.h"
#include "state/core/settings_keys.h"
#include "state/levels/level_download_handler.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"

namespace pel {

namespace {

constexpr const char* kTag = "Cloud";
using AF = AWSManager::AttributeField;
using DT = AWSManager::DataType;

// Limits of what a row may carry back into the profile.
constexpr std::int64_t kMaxCoins = 1'000'000'000;
// A larger CoinsToAdd is ignored rather than cut down: 1,000,000 is paid, 1,000,001 is not.
constexpr std::int64_t kMaxGrant = 1'000'000;
// Like kMaxCoins this fits in 32 bits, so the casts to std::int32_t in ApplyRow lose nothing.
constexpr std::int64_t kMaxCount = 1'000'000'000;
// Counted in bytes, not characters; a longer name is refused whole, so no multi-byte character is
// cut in half.
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxShortText = 128;
constexpr std::size_t kMaxListText = 16 * 1024;
// Applies to each text that SplitIds splits; Union sets no limit of its own.
constexpr std::size_t kMaxListIds = 1000;
constexpr double kResendSeconds = 30;
constexpr double kIndicatorSeconds = 10;

// The highest unlock level a row may bring: one past the levels the game has of that mode (shipped or
// installed), the frontier its last level's completion makes. "LastUnlockLevel" follows the Classic and
// Master frontiers (their sum less one).
std::int64_t MaxUnlockLevel(UserProfile& p, std::string_view field) {
  const std::int64_t classic = p.GetTotalLevelsInMode(GameModes::ClassicMode) + 1;
  const std::int64_t master = p.GetTotalLevelsInMode(GameModes::MasterMode) + 1;
  if (field == "ClassicLastUnlockLevel") return classic;
  if (field == "MasterLastUnlockLevel") return master;
  if (field == "ExpertLastUnlockLevel") return p.GetTotalLevelsInMode(GameModes::ExpertMode) + 1;
  // LastUnlockLevel and other names end here. With 100 Classic and 50 Master levels the bound is
  // 101 + 51 - 1 = 151, the same sum FinishSync uses.
  return classic + master - 1;
}

std::string Num(std::int64_t v) { return std::to_string(v); }
// ApplyRow reads exactly "True" as true, so the spelling here must match it.
std::string Bool(bool b) { return b ? "True" : "False"; }

// Puts a comma after each id and then removes the last one: {"3", "7"} gives "3,7". An empty list
// gives "", and the check keeps pop_back off an empty string, where it is undefined.
std::string JoinIds(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) out += id + ",";
  if (!out.empty()) out.pop_back();
  return out;
}

// A decimal integer exactly ("-12", "40"); a fraction or exponent form is not an integer here.
std::optional<std::int64_t> ReadInteger(const std::string& text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Refuses "" and a lone "-". At most 18 digits are let through, so the largest value stays below
  // the 64-bit limit and the sum below cannot overflow.
  if (i >= text.size() || text.size() - i > 18) return std::nullopt;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

// The ids of a list text: decimal ids of at most 6 digits, split at ',' (or ';' for achievements);
// other entries are dropped and counted.
std::vector<std::string> SplitIds(const std::string& text, int& dropped) {
  std::vector<std::string> ids;
  std::string cur;
  // Ends the current entry. Empty entries, as in "1,,2", are passed over without being counted as
  // dropped.
  auto flush = [&] {
    if (cur.empty()) return;
    const bool ok = cur.size() <= 6 && std::all_of(cur.begin(), cur.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ok && ids.size() < kMaxListIds) {
      // Ids are compared as text, so "7" and "07" stay two entries; a repeated id is skipped
      // without being counted.
      if (std::find(ids.begin(), ids.end(), cur) == ids.end()) ids.push_back(cur);
    } else {
      ++dropped;
    }
    cur.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';') {
      flush();
    } else if (c != ' ') {
      // Spaces are left out wherever they stand, so "4, 9" gives "4" and "9".
      cur += c;
    }
  }
  // The last entry has no separator after it and would be lost without this call.
  flush();
  return ids;
}

// `into` followed by the entries of `more` it lacks, in their order.
std::vector<std::string> Union(std::vector<std::string> into, const std::vector<std::string>& more) {
  // Ids already held keep their places and new ones go to the end: {"1", "4"} with {"4", "2"}
  // gives {"1", "4", "2"}.
  for (const auto& id : more)
    if (std::find(into.begin(), into.end(), id) == into.end()) into.push_back(id);
  return into;
}

// Zero-padded with the year first, so the texts sort in date order; snprintf cuts anything too
// wide for the buffer instead of writing past it.
std::string FormatDate(const CivilTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

// Gives null without an engine, so callers must test the result before using it.
SettingsStore* Store(const Engine* engine) { return engine ? engine->settingsStore() : nullptr; }

}  // namespace

AWSManager* DataBaseManager::Aws() const { return AWSManager::instance.Get(); }

void DataBaseManager::Awake() {
  Singleton<DataBaseManager>::Awake();
  // A second manager that did not become the instance must not take over the row links.
  if (instance.Get() != this) return;
  ProfileRowLink::SetConnected(true);
  // The writer looks the manager up when it is called instead of capturing this, so a call made
  // when there is no manager does nothing.
  ProfileRowLink::SetRowWriter([] {
    if (DataBaseManager* d = DataBaseManager::instance.Get()) d->UpdateUserProfileData();
  });
}

void DataBaseManager::Start() {
  if (instance.Get() != this) return;
  // The level thumbnail folders live in the persistent folder; made here when missing.
  UserProfile* p = UserProfile::Instance();
  // The profile's own path comes first; without a profile, or while its path is empty, the general
  // persistent folder is used.
  const std::string base = p && !p->persistantPath.empty() ? p->persistantPath : Files::PersistentDataPath();
  for (const char* folder : {"/LevelsIcon", "/RotateLevelsIcon", "/MasterLevelsIcon", "/DailyChallengeLevelsIcon"}) {
    const std::string path = base + folder;
    if (Files::DirectoryExists(path)) continue;
    // A folder that cannot be made is logged, and the loop goes on with the others.
    if (Status s = Files::CreateDirectory(path); !s.ok()) LogWarning(kTag, "thumbnail folder not made: " + s.error());
  }
}

// Both subscriptions are registered with this as their owner, which is how OnDisable finds and
// removes them.
void DataBaseManager::OnEnable() {
  if (instance.Get() != this) return;
  AWSManager::OnAWSUniqueIdFatched.Subscribe(this, [this](bool ok) { OnIdentity(ok); });
  SessionManager::OnSessionChangedEvent.Subscribe(this, [this](const SessionInfo& info) { OnSession(info); });
}

void DataBaseManager::OnDisable() {
  AWSManager::OnAWSUniqueIdFatched.UnsubscribeOwner(this);
  SessionManager::OnSessionChangedEvent.UnsubscribeOwner(this);
}

// Clears the shared flag so that answers still on their way return before touching members. The
// row links are undone when this object was the instance or none is left; a duplicate going away
// leaves the working manager's links in place.
void DataBaseManager::OnDestroy() {
  *alive_ = false;
  if (instance.Get() == this || instance.Get() == nullptr) {
    ProfileRowLink::SetRowWriter(nullptr);
    ProfileRowLink::SetConnected(false);
  }
}

// The outcome flag is not used: an identity answer of either kind starts a read.
void DataBaseManager::OnIdentity(bool) { GetUserDataFromAWS(); }

// A fresh launch is passed over here, which leaves its first read to OnIdentity.
void DataBaseManager::OnSession(const SessionInfo& info) {
  if (info.isFreshLaunchSession) return;
  AWSManager* aws = Aws();
  // Rows are looked up by this id, so without one there is nothing to ask for.
  if (aws && !aws->UniqueId().empty()) GetUserDataFromAWS();
}

// The mark lives in the settings store, so a failed push is still known after a restart.
// DirectionFor and SyncGameUserProfileData use it to prefer the device's coins over the row's.
// Without a store nothing counts as owed.
bool DataBaseManager::pushPending() const {
  SettingsStore* s = Store(engine());
  return s && s->GetInt(kPushPendingKey, 0) == 1;
}

void DataBaseManager::SetPushPending(bool pending) {
  if (SettingsStore* s = Store(engine())) s->SetInt(kPushPendingKey, pending ? 1 : 0);
}

// ---- Reading ----

void DataBaseManager::GetUserDataFromAWS() {
  AWSManager* aws = Aws();
  if (!aws) return;
  if (syncing_) {
    readAgain_ = true;  // one sync at a time: read again once this one has finished
    return;
  }
  // FinishSync clears this. A path through the profile answer that did not reach it would block
  // later reads, which would then just set readAgain_.
  syncing_ = true;
  std::weak_ptr<bool> alive = alive_;
  // Raised before each request is sent and lowered on its final answer, which is either a null
  // result or the page marked completed.
  ++outstanding_;
  aws->QueryDataFromAWS(TABLE_UserProfile, {{"UniqueId", aws->UniqueId(), DT::String, AWSManager::conditionExpression::Equals}},
                        std::nullopt, std::nullopt, true, -1, std::nullopt,
                        [this, alive, all = std::make_shared<AWSManager::Rows>()](const AWSManager::Rows* rows, bool completed) {
                          // An expired pointer means the object is gone; a false flag means
                          // OnDestroy has run. Both end the callback before this is used.
                          if (auto a = alive.lock(); !a || !*a) return;
                          if (rows == nullptr) {
                            --outstanding_;
                            return OnRowAnswer(nullptr);
                          }
                          // Pages are gathered until the completed one arrives, so an empty page
                          // does not pass for a missing row: pages of 0 and 1 rows reach
                          // OnRowAnswer as one row.
                          all->insert(all->end(), rows->begin(), rows->end());
                          if (!completed) return;
                          --outstanding_;
                          OnRowAnswer(all.get());
                        });
  ++outstanding_;
  // The constants scan runs beside the profile sync and does not hold it up: neither of its
  // outcomes calls FinishSync.
  aws->ScanDataFromAWS(TABLE_Constants, std::nullopt, std::nullopt,
                       [this, alive, count = std::make_shared<std::size_t>(0)](const AWSManager::Rows* rows, bool completed) {
                         if (auto a = alive.lock(); !a || !*a) return;
                         if (rows == nullptr) {
                           --outstanding_;
                           return removeFBSyncLoading();
                         }
                         *count += rows->size();
                         if (!completed) return;
                         --outstanding_;
                         // The constants' own handling is not built yet; what arrived is logged.
                         Log(kTag, "constants table: " + std::to_string(*count) + " row(s) read, not applied yet");
                       });
}

// Null means the query failed: the sync ends without an insert or a push, since a row may exist
// that was not seen. An empty list means there is no row yet, and one is inserted.
void DataBaseManager::OnRowAnswer(const AWSManager::Rows* rows) {
  if (rows == nullptr) {
    removeFBSyncLoading();
    return FinishSync();
  }
  ShowSyncIndicator();
  if (rows->empty()) return InsertNewUserDataInAWS();
  // Must come before SyncGameData, because UpdateUserProfileData sends nothing while this is
  // false.
  rowRead_ = true;
  MarkInserted();
  // The row belongs to the list held by the query's callback, so nothing may keep this pointer
  // after the call; ClaimGrant's later answer carries just the amount.
  SyncGameData(&rows->front(), SyncDirection::NotDefined);
  OnDataInsertTedInAws.Raise();
}

void DataBaseManager::ShowSyncIndicator() {
  // Up until the sync ends, the insert succeeds or 10 s pass.
  Invoke("DestroySync", kIndicatorSeconds, [this] { DestroySync(); });
  // An indicator that is still up is kept, so overlapping requests do not create a second one.
  if (!FacebookSyncGameObjet.Get() && createSyncIndicator) FacebookSyncGameObjet = createSyncIndicator();
}

void DataBaseManager::MarkInserted() {
  SettingsStore* s = Store(engine());
  if (!s) return;
  s->SetInt(kInsertedKey, 1);
  // kInsertedKey was set just above, so the result rests on kEnableFacebookKey, which counts as on
  // when it was never stored.
  Constants::IsFacebookAvailable = s->GetInt(kEnableFacebookKey, 1) == 1 && s->GetInt(kInsertedKey, 0) == 1;
}

// ---- The row ----

std::vector<AF> DataBaseManager::GetUserDataAttributesForLaunch(bool forInsert) {
  // Stays empty without a profile, and UpdateUserProfileData takes an empty list as nothing to
  // send.
  std::vector<AF> f;
  UserProfile* p = UserProfile::Instance();
  UserProfileData* d = p ? p->userProfileData() : nullptr;
  AWSManager* aws = Aws();
  if (!p || !d) return f;
  SettingsStore* s = Store(engine());
  // GDPR_user and ads_personalized_status are sent from this record, not from the profile data.
  // ApplyRow therefore writes both places when it takes them from a row.
  const GDPR_Data record = GDPRController::UserGDPR_Data(s);
  // Room for the longest list, an insert with all optional texts present; a push leaves out
  // UniqueId and CoinsToAdd and has at most 41.
  f.reserve(43);
  // The id is the row's key. A push names it in the key list of UpdateDataInAWS instead of among
  // the values to set.
  if (forInsert) f.push_back({"UniqueId", aws ? aws->UniqueId() : "", DT::String});
  f.push_back({"FacebookId", FacebookManager::meId, DT::String});
  f.push_back({"CoinBalance", Num(d->_TotalCoins), DT::Number});
  if (forInsert) f.push_back({"CoinsToAdd", "0", DT::Number});  // a push leaves a waiting grant alone
  f.push_back({"UserRank", Num(d->_UserRank), DT::Number});
  f.push_back({"WinStrike", Num(d->_WinStrike), DT::Number});
  f.push_back({"TotalMultiplayerLost", Num(d->_TotalMultiplayerLost), DT::Number});
  f.push_back({"TotalMultiplayerWon", Num(d->_TotalMultiplayerWon), DT::Number});
  f.push_back({"TotalMultiplayerTied", Num(d->_TotalMultiplayerTied), DT::Number});
  f.push_back({"CompletedAchievementIds", d->_CompletedAchievementIds, DT::String});
  f.push_back({"LastUnlockLevel", Num(d->_LastUnlockLevel), DT::Number});
  f.push_back({"ClassicLastUnlockLevel", Num(d->_ClassicLastUnlockLevel), DT::Number});
  f.push_back({"MasterLastUnlockLevel", Num(d->_MasterLastUnlockLevel), DT::Number});
  f.push_back({"ExpertLastUnlockLevel", Num(d->_ExpertLastUnlockLevel), DT::Number});
  f.push_back({"LastPlayedTime", d->_LastPlayedTime, DT::String});
  f.push_back({"PushNotificationId", d->_PushNotificationId, DT::String});
  f.push_back({"ConsentReceived", Bool(d->ConsentReceived), DT::Boolean});
  f.push_back({"ConsentTimeStamp", d->ConsentTimeStamp, DT::String});
  f.push_back({"PrivacyPolicyVersion", d->PrivacyPolicyVersion, DT::String});
  f.push_back({"GDPR_user", Bool(record.GDPR_user), DT::Boolean});
  f.push_back({"ads_personalized_status", Bool(record.ads_personalized_status), DT::Boolean});
  f.push_back({"ads_personalized_modified", Bool(d->ads_personalized_modified), DT::Boolean});
  f.push_back({"ads_personalized_timeStamp", d->ads_personalized_timeStamp, DT::String});
  f.push_back({"delete_request_timestamp", d->delete_request_timestamp, DT::String});
  f.push_back({"delete_request_current_timestamp", d->delete_request_current_timestamp, DT::String});
  f.push_back({"delete_request_status", Bool(d->delete_request_status), DT::Boolean});
  f.push_back({"Themes", JoinIds(d->_EnableTheme), DT::String});
  f.push_back({"Avatars", JoinIds(d->_EnableAvatar), DT::String});
  // Optional texts are left out when empty, so a push does not overwrite a value the row already
  // has with an empty one.
  if (!d->_AdvertisingId.empty()) f.push_back({"AdvertisingId", d->_AdvertisingId, DT::String});
  if (!d->_Version.empty()) f.push_back({"Version", d->_Version, DT::String});
  f.push_back({"UpdatedDateTime", d->_UpdatedDateTime, DT::String});
  if (!d->_UserName.empty()) f.push_back({"UserName", d->_UserName, DT::String});
  if (!d->_UserNickName.empty()) f.push_back({"UserNickName", d->_UserNickName, DT::String});
  // A threshold flag sent as text: 9 ads seen gives "0", 10 gives "1".
  f.push_back({"TotalAdSeen_10", p->GetTotalAdsSeen() >= 10 ? "1" : "0", DT::String});
  f.push_back({"TotalPlayingDays", Num(p->GetTotalPlayedDays()), DT::Number});
  if (!p->PlatForm.empty()) f.push_back({"Platform", p->PlatForm, DT::String});
  IpAddressManager* ip = IpAddressManager::instance.Get();
  f.push_back({"LastPlayedDate", FormatDate(ip ? ip->GetCurrentServerTime() : CivilTime{}), DT::String});
  // This count and the next are tagged as strings, unlike the other counts, so readers of the
  // table must expect text. ApplyRow does not read them back.
  f.push_back({"ShopOpenCount", Num(p->GetShopOpenCount()), DT::String});
  f.push_back({"TotalAdBannerClicked", Num(p->GetTotalAdBannerClicked()), DT::String});
  f.push_back({"FreeCoins", Num(d->_FreeCoins), DT::Number});
  f.push_back({"SpentCoins", Num(d->_SpentCoins), DT::Number});
  f.push_back({"MagnetPowerCount", Num(d->_MagnetPowerCount), DT::Number});
  f.push_back({"HintPowerCount", Num(d->_HintPowerCount), DT::Number});
  return f;
}

void DataBaseManager::InsertNewUserDataInAWS() {
  AWSManager* aws = Aws();
  if (!aws) return FinishSync();
  std::weak_ptr<bool> alive = alive_;
  ++outstanding_;
  // Only a new row is written: a row made meanwhile (another device, an earlier insert whose answer was
  // lost) keeps its progress and its waiting grant, and is read and synced instead.
  aws->InsertNewDataInAWS(TABLE_UserProfile, GetUserDataAttributesForLaunch(true), [this, alive](bool ok, bool exists) {
    if (auto a = alive.lock(); !a || !*a) return;
    --outstanding_;
    // Set before FinishSync below, which sees it and starts the read of the row that was found.
    if (exists) readAgain_ = true;
    if (ok) {
      rowRead_ = true;
      MarkInserted();
      // The new row holds the whole current profile, so no earlier push is owed any more.
      SetPushPending(false);
      OnDataInsertTedInAws.Raise();
      removeFBSyncLoading();
      DestroySync();
    }
    // Reached on success, on an existing row and on failure alike, so syncing_ is released in each
    // case.
    FinishSync();
  });
}

// ---- The sync ----

DataBaseManager::SyncDirection DataBaseManager::DirectionFor(const TableRow& row, UserProfile& p, bool pending) {
  // An attribute that is missing, of another type or not a plain integer takes the fallback, so a
  // damaged value cannot turn the sync towards the row.
  auto number = [&](const char* name, std::int64_t fallback) {
    const AttrValue* v = FindAttr(row, name);
    if (!v || v->type != AttrType::N) return fallback;
    return ReadInteger(v->text).value_or(fallback);
  };
  // A waiting grant decides first, because ApplyRow is the path that pays and claims it.
  if (number("CoinsToAdd", 0) > 0) return SyncDirection::AWSToLocal;
  // Levels as they would be applied (within the levels the game has), so a level beyond them never
  // turns the sync around.
  auto level = [&](const char* name) { return std::clamp<std::int64_t>(number(name, 1), 1, MaxUnlockLevel(p, name)); };
  const std::int64_t levels[] = {level("LastUnlockLevel"), level("ClassicLastUnlockLevel"),
                                 level("ExpertLastUnlockLevel"), level("MasterLastUnlockLevel")};
  // One higher level in the row is enough. With Classic 12 here and 15 there the row is applied;
  // levels that are higher on the device survive, since ApplyRow raises levels and does not lower
  // them, and the merged result is pushed.
  if (p.LastUnlockLevel() < levels[0] || p.ClassicLastUnlockLevel() < levels[1] ||
      p.ExpertLastUnlockLevel() < levels[2] || p.MasterLastUnlockLevel() < levels[3])
    return SyncDirection::AWSToLocal;
  // The device holds coins the row has not seen while a push is owed: its coins are the newer ones. A
  // balance out of range is not a balance and decides nothing.
  const std::int64_t balance = number("CoinBalance", 0);
  // With no push owed, 200 coins here against 500 in the row lets the row win; with one owed, the
  // same numbers lead to a push.
  if (!pending && balance <= kMaxCoins && p.GetTotalCoin() < balance) return SyncDirection::AWSToLocal;
  return SyncDirection::LocalToAWS;
}

void DataBaseManager::SyncGameData(const TableRow* row, SyncDirection direction) {
  // A row carrying this attribute retires the stored kPersistDataKey entry, whichever direction is
  // chosen afterwards.
  if (row && FindAttr(*row, "LastUnlockLevel"))
    if (SettingsStore* s = Store(engine())) s->DeleteKey(kPersistDataKey);
  UserProfile* p = UserProfile::Instance();
  // A direction given by the caller is kept. NotDefined is settled here, and without a row or a
  // profile it becomes a push.
  if (direction == SyncDirection::NotDefined)
    direction = row && p ? DirectionFor(*row, *p, pushPending()) : SyncDirection::LocalToAWS;
  SyncGameUserProfileData(row, direction, false);
}

void DataBaseManager::SyncGameUserProfileData(const TableRow* row, SyncDirection direction, bool /*flag*/) {
  syncing_ = true;
  UserProfile* p = UserProfile::Instance();
  // A grant paid here whose row no longer holds it was claimed (the claim's answer was lost): its mark goes.
  if (row && p && p->PaidCloudGrant() > 0) {
    const AttrValue* toAdd = FindAttr(*row, "CoinsToAdd");
    const auto n = toAdd && toAdd->type == AttrType::N ? ReadInteger(toAdd->text) : std::nullopt;
    // A missing, wrongly typed, unreadable or non-positive value all mean that the grant is no
    // longer waiting in the row.
    if (!n || *n <= 0) p->CloudGrantClaimed();
  }
  if (direction == SyncDirection::AWSToLocal && row) {
    // Coins paid here for a grant not yet claimed are newer than the row's balance, as unsent ones are.
    coinsFromRow_ = !pushPending() && !(p && p->PaidCloudGrant() > 0);
    ApplyRow(*row);  // ends in FinishSync, after the grant's claim when there is one
    return;
  }
  // The push's answer is not waited for: FinishSync releases the sync at once, and the push
  // generation sorts out the answers later.
  UpdateUserProfileData();
  FinishSync();
}

void DataBaseManager::ApplyRow(const TableRow& row) {
  UserProfile* p = UserProfile::Instance();
  UserProfileData* d = p ? p->userProfileData() : nullptr;
  // Nothing can be applied without a profile, but the sync still has to end so that later reads
  // can run.
  if (!d) return FinishSync();
  SettingsStore* s = Store(engine());
  // Counts refused and clamped values over the whole row, so one warning covers them and no value
  // is written to the log.
  int rejected = 0;
  std::int64_t grant = 0;
  bool coinsChanged = false;
  bool themesChanged = false;

  // The value of an attribute of the expected type, else none (counted).
  auto typed = [&](const AttrValue& v, AttrType want) -> const std::string* {
    // Values are not converted between types: a number stored as a string is refused, not parsed.
    if (v.type != want) {
      ++rejected;
      return nullptr;
    }
    return &v.text;
  };
  auto integer = [&](const AttrValue& v, std::int64_t lo, std::int64_t hi) -> std::optional<std::int32_t> {
    const std::string* t = typed(v, AttrType::N);
    if (!t) return std::nullopt;
    auto n = ReadInteger(*t);
    if (!n) {
      ++rejected;
      return std::nullopt;
    }
    if (*n < lo || *n > hi) ++rejected;  // clamped
    // Clamped before the cast, so a very long number cannot wrap: UserRank "5000000000" becomes
    // 1,000,000,000, and "-5" becomes 0.
    return static_cast<std::int32_t>(std::clamp(*n, lo, hi));
  };
  // A coin value is applied only when it is in range: out of range, the local value stays (never clamped
  // into a balance the player did not have).
  auto coins = [&](const AttrValue& v) -> std::optional<std::int32_t> {
    const std::string* t = typed(v, AttrType::N);
    auto n = t ? ReadInteger(*t) : std::nullopt;
    // A wrong type was already counted by typed, hence the test of t, which keeps one value from
    // being counted twice.
    if (t && (!n || *n < 0 || *n > kMaxCoins)) {
      ++rejected;
      return std::nullopt;
    }
    return n ? std::optional<std::int32_t>(static_cast<std::int32_t>(*n)) : std::nullopt;
  };
  auto text = [&](const AttrValue& v, std::size_t maxBytes, AttrType want = AttrType::S) -> const std::string* {
    const std::string* t = typed(v, want);
    if (t && t->size() > maxBytes) {
      ++rejected;
      return nullptr;
    }
    return t;
  };
  auto boolean = [&](const AttrValue& v) -> std::optional<bool> {
    const std::string* t = typed(v, AttrType::BOOL);
    if (!t) return std::nullopt;
    // Any text other than "True" reads as false and is not counted as rejected.
    return *t == "True";
  };

  for (const auto& [name, v] : row) {
    if (name == "UniqueId") {
      // The row was read by our own id; any other id is not taken over.
      AWSManager* aws = Aws();
      const std::string* t = text(v, kMaxShortText);
      if (t && aws && (*t != aws->UniqueId() || !IsIdentityIdForm(*t))) ++rejected;
    } else if (name == "FacebookId") {
      if (const std::string* t = text(v, kMaxShortText)) FacebookManager::meId = *t;
    } else if (name == "CoinBalance") {
      // When the device's coins are the newer ones, the value is still checked and counted but not
      // taken.
      if (auto n = coins(v); n && coinsFromRow_) {
        d->_TotalCoins = *n;
        coinsChanged = true;
      }
    } else if (name == "CoinsToAdd") {
      // The grant is just noted here and paid after the loop: a CoinBalance entry coming later in
      // the row would overwrite coins added now.
      const std::string* t = typed(v, AttrType::N);
      auto n = t ? ReadInteger(*t) : std::nullopt;
      if (t && !n) ++rejected;
      if (n && *n > kMaxGrant) ++rejected;  // not paid: beyond any grant the game makes
      else if (n && *n > 0) grant = *n;
    } else if (name == "UserRank") {
      // Rank and streak are replaced by the row's value even when it is lower, unlike the totals
      // below.
      if (auto n = integer(v, 0, kMaxCount)) d->_UserRank = *n;
    } else if (name == "WinStrike") {
      if (auto n = integer(v, 0, kMaxCount)) d->_WinStrike = *n;
    } else if (name == "TotalMultiplayerLost") {
      // The larger total wins, so a stale row cannot take games away: 7 here and 5 in the row
      // stays 7. The won and tied totals merge the same way.
      if (auto n = integer(v, 0, kMaxCount)) d->_TotalMultiplayerLost = std::max(d->_TotalMultiplayerLost, *n);
    } else if (name == "TotalMultiplayerWon") {
      if (auto n = integer(v, 0, kMaxCount)) d->_TotalMultiplayerWon = std::max(d->_TotalMultiplayerWon, *n);
    } else if (name == "TotalMultiplayerTied") {
      if (auto n = integer(v, 0, kMaxCount)) d->_TotalMultiplayerTied = std::max(d->_TotalMultiplayerTied, *n);
    } else if (name == "CompletedAchievementIds") {
      if (const std::string* t = text(v, kMaxListText)) {
        int dropped = 0;
        // "NA" stands for an empty list; left as it is, SplitIds would count it as a bad entry.
        const std::string local = d->_CompletedAchievementIds == "NA" ? "" : d->_CompletedAchievementIds;
        // Local ids come first: "1;4" here and "4;9" in the row become "1;4;9".
        auto ids = Union(SplitIds(local, dropped), SplitIds(*t == "NA" ? "" : *t, dropped));
        rejected += dropped;
        std::string joined;
        for (const auto& id : ids) joined += (joined.empty() ? "" : ";") + id;
        d->setCompletedAchievementID(joined.empty() ? "NA" : joined, true);
      }
    } else if (name == "LastUnlockLevel") {
      // Levels only move up here, and no further than the game's frontier: with a bound of 151 and
      // 120 reached locally, a row saying 500 gives 151.
      if (auto n = integer(v, 1, MaxUnlockLevel(*p, name)); n && *n > p->LastUnlockLevel()) {
        p->SetLastUnlockLevel(*n);
        if (s && *n >= RemoteConfig::Data().multiplayer_UnlockAfterLevels) s->SetInt(keys::is_multiplayer_Unlocked, 1);
        if (UpdateLevelNoOnFBSync) UpdateLevelNoOnFBSync();
      }
    } else if (name == "ClassicLastUnlockLevel") {
      if (auto n = integer(v, 1, MaxUnlockLevel(*p, name)); n && *n > p->ClassicLastUnlockLevel()) p->SetClassicLastUnlockLevel(*n);
    } else if (name == "MasterLastUnlockLevel") {
      if (auto n = integer(v, 1, MaxUnlockLevel(*p, name)); n && *n > p->MasterLastUnlockLevel()) p->SetMasterLastUnlockLevel(*n);
    } else if (name == "ExpertLastUnlockLevel") {
      if (auto n = integer(v, 1, MaxUnlockLevel(*p, name)); n && *n > p->ExpertLastUnlockLevel()) p->SetExpertLastUnlockLevel(*n);
    } else if (name == "LastPlayedTime") {
      if (const std::string* t = text(v, kMaxShortText)) d->_LastPlayedTime = *t;
    } else if (name == "ConsentTimeStamp") {
      if (const std::string* t = text(v, kMaxShortText)) d->ConsentTimeStamp = *t;
    } else if (name == "PrivacyPolicyVersion") {
      if (const std::string* t = text(v, kMaxShortText)) d->PrivacyPolicyVersion = *t;
    } else if (name == "GDPR_user") {
      if (auto b = boolean(v)) {
        d->GDPR_user = *b;
        // Stored in the settings as well, because the next push reads this flag through
        // GDPRController from the settings store; otherwise the old value would go back to the
        // row.
        if (s) s->SetInt(keys::GDPR_user, *b ? 1 : 0);
      }
    } else if (name == "ads_personalized_status") {
      if (auto b = boolean(v)) {
        d->ads_personalized_status = *b;
        if (s) s->SetInt(keys::ads_personalized_status, *b ? 1 : 0);
      }
    } else if (name == "ads_personalized_modified") {
      if (auto b = boolean(v)) d->ads_personalized_modified = *b;
    } else if (name == "ads_personalized_timeStamp") {
      if (const std::string* t = text(v, kMaxShortText)) d->ads_personalized_timeStamp = *t;
    } else if (name == "delete_request_timestamp") {
      if (const std::string* t = text(v, kMaxShortText)) d->delete_request_timestamp = *t;
    } else if (name == "delete_request_current_timestamp") {
      if (const std::string* t = text(v, kMaxShortText)) d->delete_request_current_timestamp = *t;
    } else if (name == "delete_request_status") {
      if (auto b = boolean(v)) d->delete_request_status = *b;
    } else if (name == "Themes" || name == "Avatars") {
      if (const std::string* t = text(v, kMaxListText)) {
        int dropped = 0;
        auto& list = name == "Themes" ? d->_EnableTheme : d->_EnableAvatar;
        // Merged into a new list first, so it can be compared with the old one; the theme images
        // are refreshed only when a theme was really added.
        auto merged = Union(list, SplitIds(*t, dropped));
        rejected += dropped;
        if (name == "Themes" && merged != list) themesChanged = true;
        list = std::move(merged);
      }
    } else if (name == "UserName") {
      // An empty name in the row does not erase the one held here.
      if (const std::string* t = text(v, kMaxNameBytes); t && !t->empty()) d->_UserName = *t;
    } else if (name == "UserNickName") {
      if (const std::string* t = text(v, kMaxNameBytes); t && !t->empty()) d->_UserNickName = *t;
    } else if (name == "FreeCoins") {
      // Free and spent coins follow the same condition as the balance, so the three figures come
      // from the same side.
      if (auto n = coins(v); n && coinsFromRow_) d->_FreeCoins = *n;
    } else if (name == "SpentCoins") {
      if (auto n = coins(v); n && coinsFromRow_) d->_SpentCoins = *n;
    } else if (name == "MagnetPowerCount") {
      if (auto n = integer(v, 0, kMaxCount)) d->_MagnetPowerCount = *n;
    } else if (name == "HintPowerCount") {
      if (auto n = integer(v, 0, kMaxCount)) d->_HintPowerCount = *n;
    }
    // Other attributes (written only, or not ours) are not read back.
  }
  if (rejected > 0)
    LogWarning(kTag, "profile row: " + std::to_string(rejected) + " value(s) of a wrong type, form or range skipped or clamped");
  if (coinsChanged) p->setTotalCoinsFromDataBase();
  if (themesChanged) p->ThemeImageContainer();
  // ClaimGrant saves, pushes and finishes the sync in its answer, so the steps below must not run
  // as well.
  if (grant > 0) return ClaimGrant(grant);
  d->UserProfileDataClassToXml(false);
  UpdateUserProfileData();  // the merge goes back to the row
  FinishSync();
}

void DataBaseManager::ClaimGrant(std::int64_t amount) {
  AWSManager* aws = Aws();
  std::weak_ptr<bool> alive = alive_;
  // Paid here first, durably (the payment recorded with it), then claimed: a stop between the two leaves
  // the payment and its record, and the next sync claims without paying again.
  if (UserProfile* p = UserProfile::Instance()) {
    const int paid = p->PaidCloudGrant();
    // If 50 was paid and recorded but the claim's answer was lost, the row still holds 50 and the
    // payment is skipped; with nothing recorded, 50 is paid now.
    if (paid != amount) {
      if (paid > 0) Log(kTag, "the row holds another grant than the one paid here; the paid one is taken as claimed");
      p->PayCloudGrant(static_cast<std::int32_t>(amount));
    }
  }
  ++outstanding_;
  // The grant is ours only if "CoinsToAdd" still holds the amount read when it is set to 0.
  aws->UpdateDataInAWSIf(TABLE_UserProfile, {{"UniqueId", aws->UniqueId(), DT::String}},
                         {{"CoinsToAdd", "0", DT::Number}}, AWSManager::UpdateExpressionType::SET,
                         {{"CoinsToAdd", Num(amount), DT::Number, AWSManager::conditionExpression::Equals}},
                         [this, alive, amount](bool ok, bool lost) {
                           if (auto a = alive.lock(); !a || !*a) return;
                           --outstanding_;
                           UserProfile* p = UserProfile::Instance();
                           UserProfileData* d = p ? p->userProfileData() : nullptr;
                           // Success clears the payment's record. A lost condition means
                           // CoinsToAdd no longer held the amount, so the payment is taken back.
                           // With neither, the record stays for the next sync.
                           if (ok) {
                             if (p) p->CloudGrantClaimed();
                           } else if (lost) {
                             Log(kTag, "coin grant already claimed elsewhere; the payment made here is taken back");
                             if (p) p->RefundCloudGrant(static_cast<std::int32_t>(amount));
                           } else {
                             Log(kTag, "coin grant paid, its claim not answered; claimed at the next sync");
                           }
                           // The profile is saved and pushed for each of the three outcomes, since
                           // the payment or refund changed its coins. The sync stays open until
                           // this answer, so no second read can meet a half-claimed grant.
                           if (d) d->UserProfileDataClassToXml(false);
                           UpdateUserProfileData();
                           FinishSync();
                         });
}

void DataBaseManager::FinishSync() {
  UserProfile* p = UserProfile::Instance();
  if (p && p->userProfileData()) {
    // The combined frontier must not lag behind its parts: Classic 12 and Master 5 give 16, and a
    // lower LastUnlockLevel is raised to that.
    const int sum = p->ClassicLastUnlockLevel() + p->MasterLastUnlockLevel() - 1;
    if (p->LastUnlockLevel() < sum) p->SetLastUnlockLevel(sum);
    for (GameModes m : {GameModes::ClassicMode, GameModes::ExpertMode, GameModes::MasterMode})
      LevelDownloadHandler::CheckForRuntimeLevels(m);
  }
  removeFBSyncLoading();
  DestroySync();
  // Both flags go back to their resting state before the repeated read; with syncing_ still set,
  // GetUserDataFromAWS would do no more than ask for another read.
  syncing_ = false;
  coinsFromRow_ = true;
  if (readAgain_) {
    // Cleared before the read starts, or each finished sync would start another without end.
    readAgain_ = false;
    GetUserDataFromAWS();
  }
}

// ---- The push ----

void DataBaseManager::UpdateUserProfileData() {
  AWSManager* aws = Aws();
  if (!aws) return;
  // Until this run has read (or inserted) the row, a push could overwrite progress made elsewhere (a
  // new data folder given a known id): the first sync pushes the settled profile instead.
  if (!rowRead_) return;
  std::vector<AF> fields = GetUserDataAttributesForLaunch(false);
  if (fields.empty()) return;
  // This push carries the current profile, so a resend waiting from an earlier failure has nothing
  // to add.
  CancelInvoke("ResendPush");
  std::weak_ptr<bool> alive = alive_;
  // If push 4 fails after push 5 was sent, its answer no longer matches pushGeneration_ and is
  // ignored; push 5 alone then sets the pending mark.
  const int generation = ++pushGeneration_;
  ++outstanding_;
  aws->UpdateDataInAWS(TABLE_UserProfile, {{"UniqueId", aws->UniqueId(), DT::String}}, fields,
                       AWSManager::UpdateExpressionType::SET, [this, alive, generation](bool ok) {
                         if (auto a = alive.lock(); !a || !*a) return;
                         --outstanding_;
                         // Only the latest push decides: an older answer arriving late changes nothing.
                         if (generation != pushGeneration_) return;
                         // A failure stays marked in the settings, so the next sync treats the
                         // device's coins as newer than the row's.
                         SetPushPending(!ok);
                         // Resent after a while (and by the next sync); a newer push replaces the resend.
                         if (!ok) Invoke("ResendPush", kResendSeconds, [this] { UpdateUserProfileData(); });
                       });
}

// Safe to repeat, as the failed scan and FinishSync may both call it; the flag is set even when no
// overlay callback is installed.
void DataBaseManager::removeFBSyncLoading() {
  if (closeSyncOverlay) closeSyncOverlay();
  removedFBSyncLoading = true;
}

void DataBaseManager::DestroySync() {
  // Stops the 10-second timer, which could otherwise take down the indicator of a later sync.
  CancelInvoke("DestroySync");
  if (GameObject* o = FacebookSyncGameObjet.Get()) engine()->Destroy(o);
  FacebookSyncGameObjet = nullptr;
}

void DataBaseManager::synCompletd() {
  if (showSyncDone) showSyncDone(FacebookSyncGameObjet.Get());
}

// ---- Replacing the player's data ----

void DataBaseManager::ResetSyncData(const TableRow* row) {
  AWSManager* aws = Aws();
  UserProfile* p = UserProfile::Instance();
  if (!aws || !p) return;
  rowRead_ = false;  // the fresh profile must meet the row before anything is pushed
  if (SettingsStore* s = Store(engine())) s->DeleteKey(kPersistDataKey);
  p->ResetCountersForReplacedData();
  p->ReplaceWithNewUserProfileData();
  std::string id;
  if (row) {
    const AttrValue* v = FindAttr(*row, "UniqueId");
    // The replacing row's id is adopted only as a string in the identity form; anything else
    // leaves id empty and leads to a new identity below.
    if (v && v->type == AttrType::S && IsIdentityIdForm(v->text)) {
      id = v->text;
    } else {
      LogWarning(kTag, "replacing row without a usable identity id: a new identity is made instead");
    }
  }
  if (!id.empty()) {
    aws->SetUniqueId(id);
    // If a sync is still running, this just asks for another read, which FinishSync starts under
    // the new id.
    GetUserDataFromAWS();
    return;
  }
  // The old id is dropped from the manager, along with its Cognito id, before a new identity is
  // fetched, so the fresh profile is not tied to the replaced player's row.
  aws->SetUniqueId("");
  aws->RemoveCognitoId();
  aws->AWSCognitoFatchRecursion(0);
}

// ---- The blocking overlay ----

void DataBaseManager::EnableCommonSync(bool autoHide, float seconds) {
  // A hide scheduled by an earlier call must not close the overlay being shown now.
  CancelInvoke("DisableCommonSycWithDelay");
  if (autoHide) DisableCommonSycWithDelay(seconds);
  commonSyncShown_ = true;
  if (showCommonSync) showCommonSync(true);
}

void DataBaseManager::EnableCommonSyncWithLayer(bool autoHide, float seconds) { EnableCommonSync(autoHide, seconds); }

void DataBaseManager::DisableCommonSync(bool /*flag*/) {
  CancelInvoke("DisableCommonSycWithDelay");
  // Remembered before the flag is cleared, so showCommonSync(false) runs once per showing and a
  // second hide does nothing.
  const bool wasShown = commonSyncShown_;
  commonSyncShown_ = false;
  if (wasShown && showCommonSync) showCommonSync(false);
}

// Scheduled under a fixed name, which lets EnableCommonSync and DisableCommonSync withdraw it.
void DataBaseManager::DisableCommonSycWithDelay(float seconds) {
  Invoke("DisableCommonSycWithDelay", seconds, [this] { DisableCommonSync(false); });
}

}  // namespace pel
