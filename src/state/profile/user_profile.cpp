// Loading and recovery of the record, coins and powers with their announcements, levels and leagues.
#include "state/profile/user_profile.h"

#include "platform/render/image.h"

#include <algorithm>
#include <climits>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/levels/assetbundle_manager.h"
#include "state/core/constants.h"
#include "state/config/remote_config.h"
#include "state/session/session_manager.h"
#include "state/core/saved_file_recovery.h"
#include "state/core/settings_keys.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// Owns the player's record in memory and is the way to its coins, powers, levels and rank. Awake
// prepares the context, loads the record and then settles a coin purchase or cloud grant that a
// previous run left half done; accessors load the record themselves if they come first. Coin and
// power changes go to the record, and most are then announced to the counters on screen. Payments
// that span the record and the settings store leave a note in the store first, so that a restart
// can tell whether the coins were already moved. Level choice, star and daily window questions are
// passed on to UserProfileLevelChoice with the current settings and remote config.
SettingsStore* Settings() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

// Adds in 64 bits and clamps, so a balance near INT_MAX stays there: INT_MAX + 5 gives INT_MAX
// instead of signed overflow, which is undefined.
int SaturatingAdd(int a, int b) {
  const long long s = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

}  // namespace

UserProfile::UserProfile() = default;
UserProfile::~UserProfile() = default;

// Falls back to a search of the engine, so callers that run before this component's Awake still
// find it. A failed search is not remembered; the next call tries again. Callers must handle null.
UserProfile* UserProfile::Instance() {
  if (UserProfile* stored = instance.Get()) return stored;
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (UserProfile* found = engine->FindComponent<UserProfile>()) {
    instance = found;
    return found;
  }
  return nullptr;
}

void UserProfile::Awake() {
  Singleton<UserProfile>::Awake();
  // A second instance stops here, before it loads the record or settles a payment, so one object
  // alone works on the saved files.
  if (instance.Get() != this) return;
  PlatForm = "Google";
  persistantPath = Files::PersistentDataPath();
  // Seeded from the device clock so that guest numbers differ between installs.
  const DeviceMoment now = DeviceClock::Now();
  prng_.Seed(static_cast<std::uint64_t>(TicksFromCivil(now.local)) ^ 0x5DEECE66DULL);
  SetUpContext();
  LoadUserProfileData();
  // Both settlements compare their notes with the loaded balance, so they must follow the load and
  // come before anything else can change the coins.
  FinishCoinPurchase();
  FinishCloudGrantPayment();
  RateUsURL = "market://details?id=" + std::string(kAppIdentifier);
  SetCustomiseDefaultDataOnLaunch();
}

void UserProfile::OnEnable() {
  if (engine()) engine()->SetTargetFrameRate(60);
  AchHelpDisplayEnable = true;
  gameType = GameType::NormalMode;
  // If the remote text does not parse, both limits keep their values; a text without a three-star
  // part changes only the two-star limit.
  if (auto stars = ParseStarThresholds(RemoteConfig::Data().StarCalculator_Accuracy)) {
    Star2Check = stars->twoStar;
    if (stars->threeStar) Star3Check = *stars->threeStar;
  }
  ThemeImageContainer();
  FillAIPlayerNameLists();
  CheckAppVersion();
  AddPlayedMatchLevels();
  DeleteStaleLevelIcons();
}

void UserProfile::Start() {
  if (engine()) engine()->SetTargetFrameRate(60);
}

// Gives the record its clock, random numbers, catalogue and callbacks, so it needs no direct
// access to this class. The lambdas capture this and the record keeps a pointer to context_, so
// neither may be used after this object is gone.
void UserProfile::SetUpContext() {
  context_.folder = persistantPath;
  context_.localNow = [] { return DeviceClock::Now().local; };
  context_.randomInclusive = [this](std::int32_t lo, std::int32_t hi) {
    // Below receives the number of values in the range, hi - lo + 1, which is 6 for 1 to 6. The
    // caller must pass lo no greater than hi.
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(prng_.Below(static_cast<std::uint64_t>(hi) - lo + 1)));
  };
  context_.appVersion = AppVersion;
  context_.themes = customiseData.ThemeDataList;
  context_.avatars = customiseData.AvatarDataList;
  // Credits from the admin take the SetTotalCoin route, so the counters on screen hear of them as
  // of any other coin change.
  context_.creditFromAdmin = [this](std::int32_t amount) { SetTotalCoin(amount, CoinType::freeCoins, true); };
  context_.lastLeagueValue = [] {
    const auto& list = RemoteConfig::Data().multiplayer_Rank_Value_For_LeagueList;
    return list.empty() ? 100 : list.back();
  };
  context_.setPreUserRank = [this](std::int32_t rank) { PreUserRank = rank; };
  // The hook is looked up when called, not when the context is built, so it may be bound after
  // Awake.
  context_.rebuildAchievements = [this](const std::string& ids) {
    if (onAchievementsFromServer) onAchievementsFromServer(ids);
  };
}

std::string UserProfile::RecordPath() const { return XmlToClass::RecordPath(UserProfileData::kFileName, persistantPath); }

void UserProfile::MoveAside(const std::string& path) { saved_file::MoveAside(path, "UserProfile"); }

// Writes the recovered record over the main file. Keeping the previous file is switched off, since
// that would put the damaged record in the place of the good copy just read.
Status UserProfile::RestoreFromCopy(const UserProfileData& record) {
  const std::string path = RecordPath();
  return saved_file::RestoreOver(path, "UserProfile", [&] {
    return XmlToClass::WriteRecordText(path, XmlToClass::ToText(record), /*keepPrevious=*/false);
  });
}

// Does nothing once a record is held, and otherwise always ends with one: the main file, its copy,
// the plain-text reading or a new player, in that order. This is why userProfileData() can be
// dereferenced without a check.
void UserProfile::LoadUserProfileData() {
  if (_UserProfileData) return;
  // A getter may trigger the load before Awake has run, so folder and context are filled in here
  // when still empty.
  if (persistantPath.empty()) persistantPath = Files::PersistentDataPath();
  if (context_.folder.empty()) SetUpContext();
  // Handed over again at each load, because the catalogue may have been filled after SetUpContext
  // took it.
  context_.themes = customiseData.ThemeDataList;
  context_.avatars = customiseData.AvatarDataList;
  SettingsStore* settings = Settings();
  const std::string path = RecordPath();
  const std::string backup = Files::BackupPath(path);
  Files::RemoveStaleTemporaries(path);
  auto markEncrypted = [settings] {
    if (settings) settings->SetInt(keys::DataEncryptorFlag, 1);
  };
  // Shared end of each path that found a record. The context is attached once the record sits in
  // its final heap object, and before AddMissingFreeItems, which needs the catalogue in it.
  auto install = [&](UserProfileData record) {
    _UserProfileData = std::make_unique<UserProfileData>(std::move(record));
    _UserProfileData->SetContext(&context_);
    // A record saved before the catalogue was handed in gets the free themes and avatars now.
    _UserProfileData->AddMissingFreeItems();
    markEncrypted();
  };

  // 1. The record itself. A file from before encryption ("DataEncryptorFlag" 0) is plain text: the reader
  // converts a plain file once, after it parses. An already encrypted file is never encrypted twice.
  // Once records are encrypted, a plain-text record was written by something else (edited, or put in
  // place): it is taken as damaged and its copy preferred; only when no copy reads is it used as read.
  const bool expectEncrypted = settings && settings->GetInt(keys::DataEncryptorFlag, 0) == 1;
  std::optional<UserProfileData> plainRecord;
  const Files::EntryKind kind = Files::KindOf(path);
  if (kind == Files::EntryKind::File) {
    auto record = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, persistantPath, expectEncrypted);
    if (record) return install(std::move(record.value()));
    LogError("UserProfile", "the player record does not read: " + record.error());
    if (expectEncrypted) {
      // Read again without insisting on encryption and only held back: the copy is tried first,
      // and this reading serves if that fails.
      if (auto plain = XmlToClass::ReadFile<UserProfileData>(path, false)) plainRecord = std::move(plain.value());
    }
  } else if (kind == Files::EntryKind::Other) {
    LogError("UserProfile", "the player record " + path + " is not a regular file; it is treated as unreadable");
  }

  // 2. Its previous copy, whether the record is missing or unreadable. (The copy may be plain text: the
  // conversion of a plain record keeps the plain file as the copy.)
  if (Files::KindOf(backup) == Files::EntryKind::File) {
    auto previous = XmlToClass::ReadFile<UserProfileData>(backup, false);
    if (previous) {
      LogWarning("UserProfile", "the player record was restored from its previous copy");
      // A failed write does not stop the recovery: the record in memory is good, and play goes on
      // with it.
      if (Status s = RestoreFromCopy(previous.value()); !s)
        LogError("UserProfile", "the restored record is not written yet (" + s.error() + "); the next save writes it");
      return install(std::move(previous.value()));
    }
    LogError("UserProfile", "the previous copy does not read either: " + previous.error());
  }
  if (plainRecord) {
    LogWarning("UserProfile", "no copy of the player record reads; the plain-text record is used as read");
    return install(std::move(*plainRecord));
  }

  // 3. No readable copy: both unreadable files are kept aside, so the new player's saves replace nothing.
  if (kind != Files::EntryKind::Missing || Files::KindOf(backup) != Files::EntryKind::Missing) {
    // Reached when something exists at either path but nothing could be read; a true first start,
    // with both missing, skips this.
    LogError("UserProfile", "no readable copy of the player record; a new player starts");
    MoveAside(path);
    MoveAside(backup);
  }
  markEncrypted();
  _UserProfileData = std::make_unique<UserProfileData>(true, &context_);
}

// Starts a new player in memory even when a record is loaded, unlike LoadUserProfileData. The old
// record is destroyed, so pointers obtained earlier from userProfileData() must not be used
// afterwards.
void UserProfile::ReplaceWithNewUserProfileData() {
  if (persistantPath.empty()) persistantPath = Files::PersistentDataPath();
  if (context_.folder.empty()) SetUpContext();
  context_.themes = customiseData.ThemeDataList;
  context_.avatars = customiseData.AvatarDataList;
  _UserProfileData = std::make_unique<UserProfileData>(true, &context_);
}

UserProfileData* UserProfile::userProfileData() {
  LoadUserProfileData();
  return _UserProfileData.get();
}

int UserProfile::LastUnlockLevel() { return userProfileData()->_LastUnlockLevel; }

// Also opens multiplayer the first time the level reaches the remote limit. The stored flag keeps
// the hook from firing again on later levels; without a settings store nothing remembers it, and
// the hook fires on each call at or above the limit.
void UserProfile::SetLastUnlockLevel(int value) {
  userProfileData()->_LastUnlockLevel = value;
  SettingsStore* settings = Settings();
  const bool unlocked = settings && settings->GetInt(keys::is_multiplayer_Unlocked, 0) == 1;
  if (!unlocked && value >= RemoteConfig::Data().multiplayer_UnlockAfterLevels) {
    if (onMultiplayerUnlocked) onMultiplayerUnlocked();
    if (settings) settings->SetInt(keys::is_multiplayer_Unlocked, 1);
  }
}

int UserProfile::ClassicLastUnlockLevel() { return userProfileData()->_ClassicLastUnlockLevel; }
void UserProfile::SetClassicLastUnlockLevel(int value) { userProfileData()->_ClassicLastUnlockLevel = value; }
int UserProfile::ExpertLastUnlockLevel() { return userProfileData()->_ExpertLastUnlockLevel; }
void UserProfile::SetExpertLastUnlockLevel(int value) { userProfileData()->_ExpertLastUnlockLevel = value; }
int UserProfile::MasterLastUnlockLevel() { return userProfileData()->_MasterLastUnlockLevel; }
void UserProfile::SetMasterLastUnlockLevel(int value) { userProfileData()->_MasterLastUnlockLevel = value; }
int UserProfile::DailyChallangeLevel() { return userProfileData()->_DailyChallangeLevel; }
void UserProfile::SetDailyChallangeLevel(int value) { userProfileData()->_DailyChallangeLevel = value; }

int UserProfile::GetLastUnlockLevel(GameModes mode) {
  switch (mode) {
    case GameModes::ClassicMode: return ClassicLastUnlockLevel();
    case GameModes::ExpertMode: return ExpertLastUnlockLevel();
    case GameModes::MasterMode: return MasterLastUnlockLevel();
    // The daily mode reads its level from the settings store, not from the record's
    // _DailyChallangeLevel, and starts at 1 when nothing is stored.
    case GameModes::DailyChallangeMode: {
      SettingsStore* settings = Settings();
      return settings ? settings->GetInt(keys::DCEasyLevel, 1) : 1;
    }
    default: return LastUnlockLevel();
  }
}

int UserProfile::GetTotalCoin() { return userProfileData()->_TotalCoins; }

void UserProfile::UpdateTotalCoin(int amount, CoinType coinType, bool coinsFromAdmin) {
  SetTotalCoin(amount, coinType, coinsFromAdmin);
}

// Reads the balance before the record changes it, then announces that balance plus the amount.
// With 100 coins and an amount of -30 the counters receive 70.
void UserProfile::SetTotalCoin(int amount, CoinType coinType, bool coinsFromAdmin) {
  const int before = GetTotalCoin();
  userProfileData()->setTotalCoinsInDatabase(amount, coinType, coinsFromAdmin);
  Announce(GameDataType::Coin, SaturatingAdd(before, amount));
}

// Same change as SetTotalCoin but silent, so counters keep the old figure until
// setTotalCoinsFromDataBase or another coin change announces the balance.
void UserProfile::UpdateTotalCoinInBackEnd(int amount, CoinType coinType, bool coinsFromAdmin) {
  userProfileData()->setTotalCoinsInDatabase(amount, coinType, coinsFromAdmin);
}

void UserProfile::UnlockWithCoins(bool avatar, int id, int price) {
  userProfileData()->UnlockWithCoins(avatar, id, price);
  Announce(GameDataType::Coin, GetTotalCoin());
}

void UserProfile::setTotalCoinsFromDataBase() { Announce(GameDataType::Coin, GetTotalCoin()); }

// Reports spending to analytics only; the balance is not touched, so the caller must take the
// coins separately.
void UserProfile::OnSpentCoinUpdate(const std::string& location, int amount) {
  if (!FirebaseController::firebaseInitialized) return;
  if (Analytics* a = FirebaseController::analytics) a->LogVirtualCurrencySpent(VirtualCurrency::Coin, location, amount);
}

// Kinds without a stored count report a fixed 3, and UpdatePowerCount and BuyPowerWithCoins leave
// those kinds alone.
int UserProfile::GetPowerCount(GameDataType power) {
  switch (power) {
    case GameDataType::MagnetPower: return userProfileData()->_MagnetPowerCount;
    case GameDataType::GroupHintPower: return userProfileData()->_HintPowerCount;
    default: return 3;
  }
}

void UserProfile::UpdatePowerCount(GameDataType power, int delta) {
  UserProfileData* d = userProfileData();
  // Points at the field itself, so clamping, saving and announcing below are written once for both
  // powers. Holding 2 with a delta of -5 ends at 0, and 0 is what is announced.
  int* count = power == GameDataType::MagnetPower      ? &d->_MagnetPowerCount
               : power == GameDataType::GroupHintPower ? &d->_HintPowerCount
                                                       : nullptr;
  if (!count) return;
  *count = std::max(0, SaturatingAdd(*count, delta));  // a count never goes below 0
  d->UserProfileDataClassToXml(true);
  Announce(power, *count);
}

// Needs no pending note, unlike BuyWithCoins: the coins and the power sit in the same record, so
// one save carries both.
bool UserProfile::BuyPowerWithCoins(GameDataType power, int count, int price) {
  UserProfileData* d = userProfileData();
  int* held = power == GameDataType::MagnetPower      ? &d->_MagnetPowerCount
              : power == GameDataType::GroupHintPower ? &d->_HintPowerCount
                                                      : nullptr;
  // All refusals come before the first change, so false means that nothing was taken, saved or
  // announced. A price equal to the balance is accepted.
  if (!held || count < 0 || price < 0 || d->_TotalCoins < price) return false;
  d->_TotalCoins -= price;
  d->_SpentCoins = SaturatingAdd(d->_SpentCoins, price);
  *held = SaturatingAdd(*held, count);
  d->UserProfileDataClassToAWS(false);  // before the save, as every coin change: the row carries the previous time
  d->UserProfileDataClassToXml(true);
  Announce(GameDataType::Coin, d->_TotalCoins);
  Announce(power, *held);
  return true;
}

namespace {

// The note of a purchase: price, the balance and spent total that the record must show once paid,
// and the item. It holds results rather than only the price, so that a restart can see whether
// payment happened.
struct PendingPurchase {
  int price = 0;
  int balanceAfter = 0;
  int spentAfter = 0;
  std::string item;
};

// Splits on single spaces and wants exactly four parts, so an item name must not contain a space.
// Empty text gives one empty part and is rejected, as are negative amounts and a spent total below
// the price.
std::optional<PendingPurchase> ReadPendingPurchase(const SettingsStore& s) {
  const std::string text = s.GetString(keys::CoinPurchasePending, "");
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    parts.push_back(text.substr(at, space - at));
    at = space + 1;
  }
  if (parts.size() != 4 || parts[3].empty()) return std::nullopt;
  auto price = ParseInt32(parts[0]), after = ParseInt32(parts[1]), spent = ParseInt32(parts[2]);
  if (!price || !after || !spent || *price < 0 || *after < 0 || *spent < *price) return std::nullopt;
  return PendingPurchase{*price, *after, *spent, parts[3]};
}

}  // namespace

// Buys something that lives in the settings store while the coins live in the record, two files
// that cannot be saved as one. The note bridges them: if the run stops between the two saves,
// FinishCoinPurchase takes the coins at the next start. The deliver callback should only write its
// keys and leave saving to this method, or the item could reach the disk without its note.
bool UserProfile::BuyWithCoins(int price, std::string_view item, const std::function<void(SettingsStore&)>& deliver) {
  UserProfileData* d = userProfileData();
  SettingsStore* s = Settings();
  if (s == nullptr || price < 0 || d->_TotalCoins < price) return false;
  // With 500 coins, 200 spent and a price of 120, the stored note begins "120 380 320", followed
  // by the item.
  const PendingPurchase p{price, d->_TotalCoins - price, SaturatingAdd(d->_SpentCoins, price), std::string(item)};
  // 1. The item and the note of its payment reach the disk in one commit of the store.
  if (deliver) deliver(*s);
  s->SetString(keys::CoinPurchasePending,
               FormatInt(p.price) + " " + FormatInt(p.balanceAfter) + " " + FormatInt(p.spentAfter) + " " + p.item);
  if (Status saved = s->Save(); !saved)
    LogError("UserProfile", "the " + p.item + " bought and its payment are not committed yet: " + saved.error());
  // 2. The payment, in the record.
  d->_TotalCoins = p.balanceAfter;
  d->_SpentCoins = p.spentAfter;
  d->UserProfileDataClassToAWS(false);  // before the save, as every coin change: the row carries the previous time
  d->UserProfileDataClassToXml(true);
  // 3. Done: the note goes.
  s->DeleteKey(keys::CoinPurchasePending);
  if (Status saved = s->Save(); !saved) LogWarning("UserProfile", "the finished purchase's note goes with the next save");
  Announce(GameDataType::Coin, d->_TotalCoins);
  return true;
}

// Settles the note left by BuyWithCoins. For "120 380 320" a record showing 380 and 320 was
// already paid and only the note goes; one still at 500 and 200 is charged 120 now.
void UserProfile::FinishCoinPurchase() {
  SettingsStore* s = Settings();
  if (!s || !s->HasKey(keys::CoinPurchasePending)) return;
  if (auto p = ReadPendingPurchase(*s)) {
    UserProfileData* d = userProfileData();
    // Both totals must match to count as paid; the spent total tells apart records that merely
    // hold the same number of coins.
    if (d->_TotalCoins != p->balanceAfter || d->_SpentCoins != p->spentAfter) {
      Log("UserProfile", "a purchase of " + p->item + " for " + FormatInt(p->price) +
                             " coins stopped before its payment; paid now");
      const int paid = std::min(p->price, d->_TotalCoins);  // never below 0 coins
      d->_TotalCoins -= paid;
      d->_SpentCoins = SaturatingAdd(d->_SpentCoins, paid);
      d->UserProfileDataClassToAWS(false);
      d->UserProfileDataClassToXml(true);
    }
  } else {
    LogWarning("UserProfile", "the recorded purchase does not read; it is dropped");
  }
  s->DeleteKey(keys::CoinPurchasePending);
  if (Status saved = s->Save(); !saved) LogWarning("UserProfile", "the finished purchase's note goes with the next save");
}

namespace {

// Progress of one cloud grant: the amount, the balance expected after it, and whether the coins
// are in the record. It is stored as text such as "50 150 intent", later "50 150 paid".
struct GrantPayment {
  int amount = 0;
  int balanceAfter = 0;
  bool paid = false;
};

// Returns nothing both for an absent note and for a malformed one, so FinishCloudGrantPayment
// checks the key itself first to tell them apart.
std::optional<GrantPayment> ReadGrantPayment(SettingsStore& s) {
  if (!s.HasKey(keys::CloudGrantPayment)) return std::nullopt;
  const std::string text = s.GetString(keys::CloudGrantPayment, "");
  const auto a = text.find(' '), b = text.rfind(' ');
  // The first and last space delimit the balance: in "50 150 intent" they are at 2 and 6. With
  // fewer than two spaces they coincide or are missing, and the note is refused.
  if (a == std::string::npos || b == a) return std::nullopt;
  auto amount = ParseInt32(text.substr(0, a));
  auto after = ParseInt32(text.substr(a + 1, b - a - 1));
  const std::string state = text.substr(b + 1);
  if (!amount || !after || *amount <= 0 || (state != "intent" && state != "paid")) return std::nullopt;
  return GrantPayment{*amount, *after, state == "paid"};
}

// Saves at once instead of waiting for a later save, because the note is useful only if it reaches
// the disk in step with the coins.
void WriteGrantPayment(SettingsStore& s, const GrantPayment& g) {
  s.SetString(keys::CloudGrantPayment,
              FormatInt(g.amount) + " " + FormatInt(g.balanceAfter) + (g.paid ? " paid" : " intent"));
  if (Status saved = s.Save(); !saved) LogError("UserProfile", "the grant's payment is not recorded: " + saved.error());
}

}  // namespace

// Credits a grant in three steps: note as intent, coins into the record, note as paid. A stop
// after the first step is settled by FinishCloudGrantPayment. The paid note then stays until
// CloudGrantClaimed or RefundCloudGrant removes it.
void UserProfile::PayCloudGrant(int amount) {
  if (amount <= 0) return;
  SettingsStore* s = Settings();
  GrantPayment g{amount, SaturatingAdd(GetTotalCoin(), amount), false};
  if (s) WriteGrantPayment(*s, g);
  userProfileData()->UpdateFromCoinsToAddData(amount);  // saves the record (and pushes the row)
  g.paid = true;
  if (s) WriteGrantPayment(*s, g);
}

// Amount credited here whose note has not been cleared yet. It is 0 without a store or note, for
// an unreadable note, and while the note still says intent.
int UserProfile::PaidCloudGrant() {
  SettingsStore* s = Settings();
  auto g = s ? ReadGrantPayment(*s) : std::nullopt;
  return g && g->paid ? g->amount : 0;
}

// Ends the grant's cycle by deleting the note, after which PaidCloudGrant returns 0. Calling it
// with no note present does nothing.
void UserProfile::CloudGrantClaimed() {
  SettingsStore* s = Settings();
  if (!s || !s->HasKey(keys::CloudGrantPayment)) return;
  s->DeleteKey(keys::CloudGrantPayment);
  if (Status saved = s->Save(); !saved) LogWarning("UserProfile", "the claimed grant's mark goes with the next save");
}

// Takes back no more than the player still holds. For a grant of 50 with 30 coins left, of which
// 20 count as free, 30 are taken and both totals end at 0. The note is cleared last, after the
// record has been saved.
void UserProfile::RefundCloudGrant(int amount) {
  UserProfileData* d = userProfileData();
  const int back = std::clamp(amount, 0, d->_TotalCoins);
  d->_TotalCoins -= back;
  d->_FreeCoins = std::max(0, d->_FreeCoins - back);
  d->UserProfileDataClassToAWS(false);
  d->UserProfileDataClassToXml(false);
  Announce(GameDataType::Coin, d->_TotalCoins);
  CloudGrantClaimed();
}

void UserProfile::FinishCloudGrantPayment() {
  SettingsStore* s = Settings();
  if (!s || !s->HasKey(keys::CloudGrantPayment)) return;
  auto g = ReadGrantPayment(*s);
  if (!g) {
    LogWarning("UserProfile", "the recorded grant payment does not read; it is dropped");
    s->DeleteKey(keys::CloudGrantPayment);
    return;
  }
  // A paid note is kept, not deleted, so that PaidCloudGrant still reports the amount after a
  // restart.
  if (g->paid) return;
  // For "50 150 intent", a balance of 150 means that the coins were saved before the stop and only
  // the mark is missing; 100 means they were not, and they are credited now.
  if (GetTotalCoin() != g->balanceAfter) {
    Log("UserProfile", "a cloud grant of " + FormatInt(g->amount) + " coins stopped before its payment; paid now");
    userProfileData()->UpdateFromCoinsToAddData(g->amount);
  }
  g->paid = true;
  WriteGrantPayment(*s, *g);
}

// Any stored number other than Hard reads as Normal, so an unexpected value in the record cannot
// produce an invalid type.
PlayerType UserProfile::GetPlayerType() {
  return userProfileData()->_PlayerType == static_cast<int>(PlayerType::Hard) ? PlayerType::Hard : PlayerType::Normal;
}

// The current rank is raised to at least 0, while the previous one is returned exactly as
// setPreUserRank left it.
int UserProfile::GetUserRank(bool previous) {
  if (previous) return PreUserRank;
  return std::max(0, userProfileData()->_UserRank);
}

// Relies on the remote list being in ascending order. With 0, 100, 200, 300, a rank of 150 first
// meets a larger value at index 2 and is in league 2. A rank of 350 meets none, and the check
// after the loop gives size minus one, 3, the same as for 250. Ranks of 0 or less, and an empty
// list, give 1.
int UserProfile::GetUserLeague(int UserRankValue) {
  if (UserRankValue <= 0) return 1;
  const auto& list = RemoteConfig::Data().multiplayer_Rank_Value_For_LeagueList;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] > UserRankValue) {
      if (i > 0) return static_cast<int>(i);
      break;
    }
  }
  if (!list.empty() && UserRankValue >= list.back()) return static_cast<int>(list.size()) - 1;
  return 1;
}

// The argument's type picks the overload: an int is taken as a rank, a bool asks for the previous
// or current rank. Passing 1 where true is meant computes the league of rank 1.
int UserProfile::GetUserLeague(bool previous) { return GetUserLeague(GetUserRank(previous)); }

void UserProfile::Announce(GameDataType kind, int value) {
  if (OnGameDataUpdatedEvent.HasListeners()) OnGameDataUpdatedEvent.Raise(kind, value);
}

Status UserProfile::WriteRemoteConfigInJson(const std::string& text) {
  return RemoteConfigData::WriteCacheFile(persistantPath.empty() ? Files::PersistentDataPath() : persistantPath, text);
}

// Uses the same folder rule as WriteRemoteConfigInJson, including the fallback before Awake; the
// two must stay alike or the cache will not be found.
RemoteConfigData UserProfile::ReadRemoteConfigDataFromJson() {
  return RemoteConfigData::ReadCacheFile(persistantPath.empty() ? Files::PersistentDataPath() : persistantPath);
}

// Builds a fresh snapshot for each question, so changes of mode, player type or remote config
// count from the next call on.
LevelChoiceContext UserProfile::LevelChoice() {
  const RemoteConfigData& remote = RemoteConfig::Data();
  if (!shippedLevels_) {
    // No resources folder of its own: plain level texts are looked up through Resources, so every
    // registered assets folder serves them.
    shippedLevels_ = std::make_unique<AssetbundleManager>(Files::StreamingAssetsPath(), std::string());
  }
  LevelChoiceContext ctx;
  ctx.settings = Settings();
  ctx.gameMode = gameMode;
  ctx.playerType = GetPlayerType();
  ctx.dynamic_difficulty_enable = remote.dynamic_difficulty_enable;
  ctx.minLevelsForDifficultyClassic = remote.minLevelsForDifficultyClassic;
  AssetbundleManager* shipped = shippedLevels_.get();
  // Captures the bare pointer to the level manager owned by this object, so the returned context
  // must not outlive it.
  ctx.shippedLevelExists = [shipped](std::string_view folder, std::string_view name) {
    return shipped->ShippedLevelExists(folder, name);
  };
  ctx.persistantPath = persistantPath.empty() ? Files::PersistentDataPath() : persistantPath;
  return ctx;
}

std::string UserProfile::GetModeFolderName(int levelNo, bool ignoreDifficultySlot, bool setpreference) {
  return UserProfileLevelChoice::GetModeFolderName(LevelChoice(), levelNo, ignoreDifficultySlot, setpreference);
}

bool UserProfile::HaveThisLevel(std::string_view levelfullname, std::string_view modeFolderName) {
  return UserProfileLevelChoice::HaveThisLevel(LevelChoice(), levelfullname, modeFolderName);
}

int UserProfile::GetLevelType(int levelNo) {
  return UserProfileLevelChoice::GetLevelType(LevelChoice(), levelNo, LoadPersistant);
}

// Without a settings store the mode's floor is returned, whereas SetTotalLevelsInMode then drops
// the value.
int UserProfile::GetTotalLevelsInMode(GameModes mode) {
  SettingsStore* settings = Settings();
  if (!settings) return UserProfileLevelChoice::LevelCountFloor(mode);
  return UserProfileLevelChoice::GetTotalLevelsInMode(*settings, mode);
}

void UserProfile::SetTotalLevelsInMode(int value, GameModes mode) {
  if (SettingsStore* settings = Settings()) UserProfileLevelChoice::SetTotalLevelsInMode(*settings, value, mode);
}

int UserProfile::StarAccuracyCalculator(int accuracy, int levelNo) {
  Star = UserProfileLevelChoice::StarAccuracyCalculator(accuracy, levelNo, StarThresholds{Star2Check, Star3Check},
                                                        TournamentScore);
  return Star;
}

// Passes the record by reference along with the settings, and copies the resulting averages into
// the fields of this class.
void UserProfile::CalculationForPlayerType() {
  SettingsStore* settings = Settings();
  if (!settings) {
    LogWarning("UserProfile", "no settings store: the player type stays as it is");
    return;
  }
  const RemoteConfigData& remote = RemoteConfig::Data();
  const PlayerTypeAverages a = UserProfileLevelChoice::CalculationForPlayerType(
      *settings, *userProfileData(), remote.IncreaseDifficultyClassicTime, remote.DD_AccuracyPer);
  totalTimeAvg = a.totalTimeAvg;
  completTimeAvg = static_cast<float>(a.completTimeAvg);
  AccuracyPer = static_cast<float>(a.AccuracyPer);
  // With no total time average there is nothing to compare, so the earlier value is kept instead
  // of being overwritten.
  if (a.totalTimeAvg > 0.0f) avgTimeOfPreLevels = static_cast<float>(a.avgTimeOfPreLevels);
}

void UserProfile::LevelDataForMultiplayer(bool flag) {
  (void)flag;  // the match levels do not depend on it
  SettingsStore* settings = Settings();
  // Cleared before the store is checked, so a failure leaves both lists empty rather than holding
  // the levels of an earlier match.
  SendMultiplayerLevelDataList.clear();
  MultiPlayerCsvFileParameterbytesList.clear();
  if (!settings) {
    LogWarning("UserProfile", "no settings store: no match levels");
    return;
  }
  SendMultiplayerLevelDataList = UserProfileLevelChoice::LevelDataForMultiplayer(
      *settings, RemoteConfig::Data().multiplayer_NoOfRound, MultiplayerLevelNoPlayList, prng_,
      &MultiPlayerCsvFileParameterbytesList);
}

// Encodes the player's own picture as PNG; when it is missing or empty, a 64 by 64 image of one
// colour takes its place.
std::vector<std::uint8_t> UserProfile::getPlayerProfileForRed() const {
  const auto& own = MePlayerProfileData.PlayerDP;
  if (own && !own->Empty()) return EncodePng(*own);
  return EncodePng(PixelImage(64, 64, Rgba8{96, 128, 200, 255}));
}

namespace {

// One clock for both daily window methods, so they cannot disagree on the time. In UTC mode the
// offset is subtracted: 14:00 local at 7200 seconds ahead becomes 12:00.
CivilTime DailyWindowNow() {
  const DeviceMoment m = DeviceClock::Now();
  return Constants::IsDailyRewardLocalTime ? m.local : AddSeconds(m.local, -m.utcOffsetSeconds);
}

}  // namespace

DailyWindowResult UserProfile::Daily_Puzzle_timer() {
  SettingsStore* settings = Settings();
  if (!settings) return DailyWindowResult{};
  const DailyWindowResult r = UserProfileLevelChoice::Daily_Puzzle_timer(
      *settings, DailyWindowNow(), persistantPath.empty() ? Files::PersistentDataPath() : persistantPath);
  // When the window has just opened, DpEnableTime keeps its former value; the caller can still
  // read the new one from the result.
  if (r.change != DailyWindowChange::Opened) DpEnableTime = static_cast<double>(r.DpEnableTime);
  return r;
}

bool UserProfile::Remaining_1HourDailyChalange_popup() {
  SettingsStore* settings = Settings();
  return settings && UserProfileLevelChoice::Remaining_1HourDailyChalange_popup(*settings, DailyWindowNow());
}

}  // namespace pel
