// The profile row manager: the row's attributes as written, the direction rule, what a row may change on
// the device (never lower progress, merged lists, hostile values skipped or clamped), and on the local
// cloud the insert of a fresh folder, a coin grant paid once through its claim, a grant claimed before
// us left unpaid, an insert that finds a row, a new folder given a known id, a refused push kept pending and resent, a table
// that does not answer, the player's data replaced, and a database that stops in the middle of a sync.
#include <gtest/gtest.h>

#include <algorithm>

#include "state/cloud/aws_manager.h"
#include "state/cloud/data_base_manager.h"
#include "state/cloud/ip_address_manager.h"
#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "state/levels/level_download_handler.h"
#include "state/profile/user_profile.h"
#include "state/session/session_manager.h"
#include "stopping_proxy.h"
#include "support/cloud_env.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

using DBM = DataBaseManager;
using Dir = DataBaseManager::SyncDirection;

AttrValue N(const std::string& t) { return {AttrType::N, t}; }
AttrValue S(const std::string& t) { return {AttrType::S, t}; }
AttrValue B(bool b) { return {AttrType::BOOL, b ? "True" : "False"}; }

class ProfileRowWorld : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pelmora-row-");
    Files::SetPersistentDataPath(dir_.string());
    ClearStatics();
  }
  void TearDown() override {
    DestroyEngine();
    CloseStore();
    AWSManager::SetCloudConfig(CloudConfig{});
    ClearStatics();
  }
  static void ClearStatics() {
    AWSManager::OnAWSInitDone.Clear();
    AWSManager::OnAWSUniqueIdFatched.Clear();
    IpAddressManager::OnIpAddressFetched.Clear();
    DBM::OnDataInsertTedInAws.Clear();
    DBM::UpdateLevelNoOnFBSync = nullptr;
    FacebookManager::meId = "1";
    ProfileRowLink::Reset();
    DBM::removedFBSyncLoading = false;
  }
  bool UseLocalCloud(std::map<std::string, std::string> endpointChanges = {}) {
    if (test::CloudFile().empty()) return false;
    auto c = LoadCloudConfig(test::CloudFile());
    EXPECT_TRUE(c.ok());
    for (auto& [service, url] : endpointChanges) c->endpoints[service] = url;
    AWSManager::SetCloudConfig(*c);
    return true;
  }
  // A run of the game on the store: the profile and the three cloud managers; the user type is decided.
  void StartRun() {
    CreateEngine();
    profile_ = engine_->CreateObject("UserProfile")->AddComponent<UserProfile>();
    ip_ = engine_->CreateObject("IpAddressManager")->AddComponent<IpAddressManager>();
    aws_ = engine_->CreateObject("AWSManager")->AddComponent<AWSManager>();
    dbm_ = engine_->CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
    Frames(2);
  }
  void EndRun() {
    DestroyEngine();
    ClearStatics();
  }
  bool Pump(const std::function<bool()>& done, int maxFrames = 900) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      if (aws_->services()) aws_->services()->http().WaitIdle();
      harness().Step();
    }
    return done();
  }
  // Starts the cloud client and waits until the launch sync has ended.
  bool StartCloudAndSettle() {
    aws_->callInitOfAwsData();
    return Settle();
  }
  bool Settle() {
    return Pump([&] { return !aws_->UniqueId().empty() && !dbm_->syncing() && dbm_->outstanding() == 0; });
  }
  // The stored row, read directly from the table.
  std::optional<TableRow> StoredRow() {
    std::optional<TableRow> row;
    bool done = false;
    TableQuery q{DBM::TABLE_UserProfile, "UniqueId = :id", {{":id", S(aws_->UniqueId())}}};
    aws_->services()->tables().Query(q, [&](const TablePage& page) {
      if (page.ok && !page.rows.empty()) row = page.rows.front();
      done = true;
    });
    EXPECT_TRUE(Pump([&] { return done; }));
    return row;
  }
  void WriteRow(const TableRow& values) {
    std::string expr = "SET ";
    TableRow named;
    for (const auto& [k, v] : values) {
      expr += (named.empty() ? "" : ",") + k + " = :" + k;
      named.emplace_back(":" + k, v);
    }
    bool done = false;
    aws_->services()->tables().Update(DBM::TABLE_UserProfile, {{"UniqueId", S(aws_->UniqueId())}}, expr, named,
                                      [&](bool ok, const std::string& e) { EXPECT_TRUE(ok) << e; done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
  }
  std::string Text(const TableRow& row, const char* name) {
    const AttrValue* v = FindAttr(row, name);
    return v ? v->text : "<absent>";
  }
  UserProfileData& Data() { return *profile_->userProfileData(); }

  UserProfile* profile_ = nullptr;
  IpAddressManager* ip_ = nullptr;
  AWSManager* aws_ = nullptr;
  DataBaseManager* dbm_ = nullptr;
};

TEST_F(ProfileRowWorld, RowAttributesInOrderWithTypesAndConditions) {
  StartRun();
  aws_->SetUniqueId("us-west-2:0b7f3a52-86c3-4d4e-9f0a-3c2d1e0f9a8b");
  Data()._EnableTheme = {"0", "3", "7"};
  Data()._EnableAvatar = {};
  Data()._UserName = "";
  Data()._AdvertisingId = "";
  profile_->PlatForm = "Linux";
  store_->SetInt("TotalAdsSeen", 12);
  store_->SetInt("ShopOpenCount", 4);
  std::vector<std::string> names;
  std::map<std::string, AWSManager::AttributeField> byName;
  for (const auto& f : dbm_->GetUserDataAttributesForLaunch(true)) {
    names.push_back(f.fieldKey);
    byName[f.fieldKey] = f;
  }
  const std::vector<std::string> expected = {
      "UniqueId", "FacebookId", "CoinBalance", "CoinsToAdd", "UserRank", "WinStrike", "TotalMultiplayerLost",
      "TotalMultiplayerWon", "TotalMultiplayerTied", "CompletedAchievementIds", "LastUnlockLevel",
      "ClassicLastUnlockLevel", "MasterLastUnlockLevel", "ExpertLastUnlockLevel", "LastPlayedTime",
      "PushNotificationId", "ConsentReceived", "ConsentTimeStamp", "PrivacyPolicyVersion", "GDPR_user",
      "ads_personalized_status", "ads_personalized_modified", "ads_personalized_timeStamp",
      "delete_request_timestamp", "delete_request_current_timestamp", "delete_request_status", "Themes", "Avatars",
      /* AdvertisingId: empty */ "Version", "UpdatedDateTime", /* UserName: empty */ "UserNickName", "TotalAdSeen_10",
      "TotalPlayingDays", "Platform", "LastPlayedDate", "ShopOpenCount", "TotalAdBannerClicked", "FreeCoins",
      "SpentCoins", "MagnetPowerCount", "HintPowerCount"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(byName["Themes"].fieldValue, "0,3,7");
  EXPECT_EQ(byName["Avatars"].fieldValue, "");
  EXPECT_EQ(byName["CoinsToAdd"].fieldValue, "0");
  EXPECT_EQ(byName["TotalAdSeen_10"].fieldValue, "1");
  EXPECT_EQ(byName["ShopOpenCount"].fieldDataType, AWSManager::DataType::String);
  EXPECT_EQ(byName["ConsentReceived"].fieldDataType, AWSManager::DataType::Boolean);
  EXPECT_EQ(byName["TotalPlayingDays"].fieldValue, "1") << "no day counted reads as one";
  EXPECT_EQ(byName["LastPlayedDate"].fieldValue.size(), 10u);

  // The push: no key attribute and never the grant.
  auto push = dbm_->GetUserDataAttributesForLaunch(false);
  EXPECT_TRUE(std::none_of(push.begin(), push.end(), [](const auto& f) { return f.fieldKey == "UniqueId" || f.fieldKey == "CoinsToAdd"; }));
  EXPECT_EQ(push.size(), expected.size() - 2);
}

TEST_F(ProfileRowWorld, DirectionRule) {
  StartRun();
  Data()._TotalCoins = 200;
  profile_->SetExpertLastUnlockLevel(4);
  struct Case {
    const char* what;
    TableRow row;
    bool pending;
    Dir want;
  };
  const Case cases[] = {
      {"a waiting grant", {{"CoinsToAdd", N("25")}, {"CoinBalance", N("200")}}, false, Dir::AWSToLocal},
      {"a higher expert level, fewer coins", {{"CoinBalance", N("10")}, {"ExpertLastUnlockLevel", N("5")}}, false, Dir::AWSToLocal},
      {"fewer coins, no higher level", {{"CoinBalance", N("150")}, {"ExpertLastUnlockLevel", N("4")}}, false, Dir::LocalToAWS},
      {"more coins on the row", {{"CoinBalance", N("250")}}, false, Dir::AWSToLocal},
      {"more coins, but a push is owed", {{"CoinBalance", N("250")}}, true, Dir::LocalToAWS},
      {"no unlock levels count as 1", {{"CoinBalance", N("200")}}, false, Dir::LocalToAWS},
      {"an equal row is pushed back", {{"CoinBalance", N("200")}, {"CoinsToAdd", N("0")}, {"ExpertLastUnlockLevel", N("4")}}, false, Dir::LocalToAWS},
      {"a level of the wrong type does not force", {{"CoinBalance", N("200")}, {"LastUnlockLevel", S("900")}}, false, Dir::LocalToAWS},
  };
  for (const Case& c : cases) EXPECT_EQ(DBM::DirectionFor(c.row, *profile_, c.pending), c.want) << c.what;
}

TEST_F(ProfileRowWorld, CloudToDeviceNeverLowersProgressMergesListsAndSkipsHostileValues) {
  StartRun();
  UserProfileData& d = Data();
  profile_->SetLastUnlockLevel(3);
  profile_->SetClassicLastUnlockLevel(10);
  profile_->SetMasterLastUnlockLevel(5);
  profile_->SetExpertLastUnlockLevel(8);
  d._TotalMultiplayerWon = 7;
  d._TotalMultiplayerLost = 2;
  d._EnableTheme = {"0", "2"};
  d._EnableAvatar = {"1"};
  d._CompletedAchievementIds = "4;9";
  d._UserName = "Ana";
  d.ConsentReceived = true;
  const std::string longName(500, 'x');
  const TableRow row = {
      {"UniqueId", S("us-west-2:ffffffff-0000-4000-8000-000000000000")},  // not ours: not taken
      {"CoinBalance", N("150")},
      {"FreeCoins", S("lots")},                     // wrong type
      {"ClassicLastUnlockLevel", N("4")},           // lower: kept at 10
      {"ExpertLastUnlockLevel", N("99999999999")},  // clamped to the game's expert levels: below 8
      {"TotalMultiplayerWon", N("3")},              // lower: kept
      {"TotalMultiplayerLost", N("6")},             // higher: taken
      {"Themes", S("2,5,x,,1234567,9")},            // merged; bad ids dropped
      {"Avatars", S("1,4")},
      {"CompletedAchievementIds", S("9;11")},
      {"UserName", S(longName)},                    // over-long: skipped
      {"UserNickName", S("")},                      // empty: not taken
      {"ConsentReceived", B(false)},                // not read back
      {"MagnetPowerCount", N("-4")},                // clamped to 0
      {"HintPowerCount", N("2.5")},                 // not an integer
      {"SomethingElse", S("ignored")},
  };
  const int checks = LevelDownloadHandler::checks;
  dbm_->SyncGameData(&row, Dir::AWSToLocal);
  EXPECT_FALSE(dbm_->syncing());
  EXPECT_EQ(d._TotalCoins, 150) << "coins follow the row in this direction";
  EXPECT_EQ(d._FreeCoins, 50);
  EXPECT_EQ(profile_->ClassicLastUnlockLevel(), 10);
  ASSERT_LT(profile_->GetTotalLevelsInMode(GameModes::ExpertMode) + 1, 8);
  EXPECT_EQ(profile_->ExpertLastUnlockLevel(), 8) << "kept: the row's level clamps below it";
  EXPECT_EQ(profile_->LastUnlockLevel(), 14) << "raised to classic + master - 1 after the sync";
  EXPECT_EQ(d._TotalMultiplayerWon, 7);
  EXPECT_EQ(d._TotalMultiplayerLost, 6);
  EXPECT_EQ(d._EnableTheme, (std::vector<std::string>{"0", "2", "5", "9"}));
  EXPECT_EQ(d._EnableAvatar, (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(d._CompletedAchievementIds, "4;9;11");
  EXPECT_EQ(d._UserName, "Ana");
  EXPECT_NE(d._UserNickName, "");
  EXPECT_TRUE(d.ConsentReceived);
  EXPECT_EQ(d._MagnetPowerCount, 0);
  EXPECT_EQ(d._HintPowerCount, 3);
  EXPECT_EQ(LevelDownloadHandler::checks - checks, 3) << "classic, expert and master packs are checked";
  EXPECT_TRUE(DBM::removedFBSyncLoading);
}

// A coin value out of range is not applied (the local coins stay, whatever the direction); an unlock level
// beyond the levels the game has (shipped or installed) is clamped to one past them, and does not turn the
// sync to cloud to device on its own.
TEST_F(ProfileRowWorld, HostileCoinBalancesAreNotAppliedAndLevelsStayWithinTheGamesLevels) {
  StartRun();
  const int classicEnd = profile_->GetTotalLevelsInMode(GameModes::ClassicMode) + 1;
  struct Case {
    const char* what;
    TableRow row;
    int wantCoins, wantClassic;
  } cases[] = {
      {"a negative balance with a higher level", {{"CoinBalance", N("-5")}, {"ClassicLastUnlockLevel", N("6")}}, 777, 6},
      {"a balance beyond any", {{"CoinBalance", N("99999999999")}, {"FreeCoins", N("-1")}, {"ClassicLastUnlockLevel", N("6")}}, 777, 6},
      {"a balance that is no number", {{"CoinBalance", N("1e9")}, {"ClassicLastUnlockLevel", N("6")}}, 777, 6},
      {"a level of a million", {{"CoinBalance", N("300")}, {"ClassicLastUnlockLevel", N("1000000")}}, 300, classicEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data()._TotalCoins = 777;
    Data()._FreeCoins = 50;
    Data()._ClassicLastUnlockLevel = 5;
    LogCapture log;
    ASSERT_EQ(DBM::DirectionFor(c.row, *profile_, false), Dir::AWSToLocal);
    dbm_->SyncGameData(&c.row, Dir::NotDefined);
    EXPECT_EQ(Data()._TotalCoins, c.wantCoins);
    EXPECT_EQ(Data()._FreeCoins, 50);
    EXPECT_EQ(profile_->ClassicLastUnlockLevel(), c.wantClassic);
    if (c.wantCoins == 777) {
      EXPECT_TRUE(log.Contains("skipped or clamped"));
    }
  }
  // At the end of the game's levels, a row claiming more changes nothing.
  Data()._TotalCoins = 777;
  Data()._ClassicLastUnlockLevel = classicEnd;
  const TableRow beyond = {{"CoinBalance", N("777")}, {"ClassicLastUnlockLevel", N("1000000")}};
  EXPECT_EQ(DBM::DirectionFor(beyond, *profile_, false), Dir::LocalToAWS);
  const TableRow negative = {{"CoinBalance", N("-5")}};
  EXPECT_EQ(DBM::DirectionFor(negative, *profile_, false), Dir::LocalToAWS);
}

TEST_F(ProfileRowWorld, PendingPushKeepsTheDevicesCoins) {
  StartRun();
  store_->SetInt(DBM::kPushPendingKey, 1);
  Data()._TotalCoins = 90;
  const TableRow row = {{"CoinBalance", N("400")}, {"FreeCoins", N("400")}, {"LastUnlockLevel", N("6")}};
  dbm_->SyncGameData(&row, Dir::NotDefined);  // the level forces cloud to device
  EXPECT_EQ(profile_->LastUnlockLevel(), 6);
  EXPECT_EQ(Data()._TotalCoins, 90) << "the coins the device could not send are not replaced";
}

// ---- On the local cloud ----

TEST_F(ProfileRowWorld, FreshFolderInsertsItsRowThenAGrantIsPaidOnce) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  StartRun();
  int inserted = 0;
  DBM::OnDataInsertTedInAws.Subscribe([&] { ++inserted; });
  ASSERT_TRUE(StartCloudAndSettle());
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(store_->GetInt(DBM::kInsertedKey, 0), 1);
  auto row = StoredRow();
  ASSERT_TRUE(row);
  EXPECT_EQ(Text(*row, "CoinsToAdd"), "0");
  EXPECT_EQ(Text(*row, "CoinBalance"), std::to_string(Data()._TotalCoins));
  EXPECT_EQ(Text(*row, "UniqueId"), aws_->UniqueId());

  // A grant of 25 from outside; the next session pays it once, and the row reads 0.
  const int coins = Data()._TotalCoins, free = Data()._FreeCoins;
  WriteRow({{"CoinsToAdd", N("25")}});
  SessionManager::OnSessionChangedEvent.Raise(SessionInfo{2, 2, 0, false, 0});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data()._TotalCoins, coins + 25);
  EXPECT_EQ(Data()._FreeCoins, free + 25);
  row = StoredRow();
  EXPECT_EQ(Text(*row, "CoinsToAdd"), "0");
  EXPECT_EQ(Text(*row, "CoinBalance"), std::to_string(coins + 25));
  EXPECT_FALSE(dbm_->pushPending());
  SessionManager::OnSessionChangedEvent.Raise(SessionInfo{3, 3, 0, false, 0});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data()._TotalCoins, coins + 25) << "paid once";

  // A stale copy of the row still shows a grant that was claimed since: the claim loses, nothing is paid.
  const TableRow stale = {{"CoinsToAdd", N("25")}, {"CoinBalance", N(std::to_string(coins + 25))}};
  dbm_->SyncGameData(&stale, Dir::NotDefined);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data()._TotalCoins, coins + 25);
  EXPECT_EQ(Text(*StoredRow(), "CoinsToAdd"), "0");

  // Two reads asked for at once run one after the other; a grant between them is still paid once.
  WriteRow({{"CoinsToAdd", N("10")}});
  dbm_->GetUserDataFromAWS();
  dbm_->GetUserDataFromAWS();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data()._TotalCoins, coins + 35);
}

TEST_F(ProfileRowWorld, AnInsertNeverOverwritesARowThatExists) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  StartRun();
  ASSERT_TRUE(StartCloudAndSettle());
  WriteRow({{"CoinsToAdd", N("25")}, {"ClassicLastUnlockLevel", N("9")}});
  const int coins = Data()._TotalCoins;
  dbm_->InsertNewUserDataInAWS();  // as after a read whose rows were lost: the row is there now
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data()._TotalCoins, coins + 25) << "the waiting grant survived and was paid by the read that followed";
  EXPECT_EQ(profile_->ClassicLastUnlockLevel(), 9);
  EXPECT_EQ(Text(*StoredRow(), "CoinsToAdd"), "0");
}

TEST_F(ProfileRowWorld, ANewFolderGivenTheSameIdGetsTheLevelsAndCoins) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  StartRun();
  ASSERT_TRUE(StartCloudAndSettle());
  const std::string id = aws_->UniqueId();
  profile_->SetClassicLastUnlockLevel(12);
  profile_->SetLastUnlockLevel(12);
  Data()._EnableTheme.push_back("6");
  profile_->SetTotalCoin(300, CoinType::freeCoins, false);  // pushes
  ASSERT_TRUE(Settle());
  const int coins = Data()._TotalCoins;
  EndRun();

  // Another device: its own folder and store, the same identity id. Its early coin change is not pushed
  // over the row before the row has been read.
  CloseStore();
  OpenStore("pelmora-row-b-");
  Files::SetPersistentDataPath(dir_.string());
  UseLocalCloud();
  StartRun();
  aws_->SetUniqueId(id);
  profile_->SetTotalCoin(5, CoinType::freeCoins, false);
  ASSERT_TRUE(StartCloudAndSettle());
  EXPECT_EQ(profile_->ClassicLastUnlockLevel(), 12);
  EXPECT_EQ(profile_->LastUnlockLevel(), 12);
  EXPECT_EQ(Data()._TotalCoins, coins);
  EXPECT_NE(std::find(Data()._EnableTheme.begin(), Data()._EnableTheme.end(), "6"), Data()._EnableTheme.end());
  EXPECT_EQ(Text(*StoredRow(), "CoinBalance"), std::to_string(coins));
}

TEST_F(ProfileRowWorld, APushTheDatabaseRefusesIsPendingAndResent) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  StartRun();
  ASSERT_TRUE(StartCloudAndSettle());
  // An item beyond the database's size limit is refused (HTTP 400): the push is not counted as written.
  Data()._UserNickName = std::string(420 * 1024, 'n');
  profile_->SetTotalCoin(40, CoinType::freeCoins, false);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(dbm_->pushPending());
  const std::string before = Text(*StoredRow(), "CoinBalance");
  EXPECT_NE(before, std::to_string(Data()._TotalCoins));
  Data()._UserNickName = "Nika";
  harness().Advance(31);  // the resend
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(dbm_->pushPending());
  auto row = StoredRow();
  EXPECT_EQ(Text(*row, "CoinBalance"), std::to_string(Data()._TotalCoins));
  EXPECT_EQ(Text(*row, "UserNickName"), "Nika");
}

TEST_F(ProfileRowWorld, ATableThatDoesNotAnswerChangesNothingAndEndsTheSync) {
  if (!UseLocalCloud({{"dynamodb", "http://127.0.0.1:9"}})) GTEST_SKIP() << test::kNoLocalCloud;
  StartRun();
  int inserted = 0;
  DBM::OnDataInsertTedInAws.Subscribe([&] { ++inserted; });
  const int coins = Data()._TotalCoins;
  ASSERT_TRUE(StartCloudAndSettle());
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(store_->GetInt(DBM::kInsertedKey, 0), 0);
  EXPECT_TRUE(DBM::removedFBSyncLoading);
  EXPECT_FALSE(dbm_->pushPending()) << "nothing was read, so nothing is owed";
  profile_->SetTotalCoin(5, CoinType::freeCoins, false);
  EXPECT_EQ(Data()._TotalCoins, coins + 5);
}

TEST_F(ProfileRowWorld, ReplacingThePlayersDataStartsFreshAndAdoptsARowOrANewIdentity) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  StartRun();
  const int freshCoins = Data()._TotalCoins;
  ASSERT_TRUE(StartCloudAndSettle());
  const std::string first = aws_->UniqueId();
  profile_->SetClassicLastUnlockLevel(12);
  profile_->SetTotalCoin(300, CoinType::freeCoins, false);  // pushes
  ASSERT_TRUE(Settle());
  const int coins = Data()._TotalCoins;
  const TableRow firstRow = *StoredRow();

  struct Case {
    const char* what;
    std::optional<TableRow> row;
    bool keepsFirstId;
  };
  const Case cases[] = {
      {"no row: a new identity and a fresh row", std::nullopt, false},
      {"a row: its identity and its progress", firstRow, true},
      {"a row without a usable id counts as none", TableRow{{"UniqueId", S("not-an-id")}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store_->SetInt("TotalAdsSeen", 12);
    store_->SetString(DBM::kPersistDataKey, "kept level");
    dbm_->ResetSyncData(c.row ? &*c.row : nullptr);
    EXPECT_FALSE(store_->HasKey(DBM::kPersistDataKey));
    EXPECT_EQ(profile_->GetTotalAdsSeen(), 0) << "the counters start again";
    ASSERT_TRUE(Settle());
    if (c.keepsFirstId) {
      EXPECT_EQ(aws_->UniqueId(), first);
      EXPECT_EQ(profile_->ClassicLastUnlockLevel(), 12);
      EXPECT_EQ(Data()._TotalCoins, coins);
    } else {
      EXPECT_NE(aws_->UniqueId(), first);
      EXPECT_EQ(profile_->ClassicLastUnlockLevel(), 1);
      EXPECT_EQ(Data()._TotalCoins, freshCoins);
      auto row = StoredRow();
      ASSERT_TRUE(row) << "the fresh profile's row is inserted";
      EXPECT_EQ(Text(*row, "CoinBalance"), std::to_string(freshCoins));
    }
  }
}

TEST_F(ProfileRowWorld, ADatabaseThatStopsMidSyncLosesNoGrantAndPaysNoneTwice) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  StartRun();
  ASSERT_TRUE(StartCloudAndSettle());
  const std::string id = aws_->UniqueId();
  const int coins = Data()._TotalCoins;
  WriteRow({{"CoinsToAdd", N("25")}});
  EndRun();

  // The next run reaches the database through a forwarder that answers the row read and the constants
  // scan and then goes away: the grant's claim gets no answer.
  auto config = LoadCloudConfig(test::CloudFile());
  const std::string db = config->endpoints.at("dynamodb");
  test::StoppingProxy proxy(std::stoi(db.substr(db.rfind(':') + 1)), 2);
  UseLocalCloud({{"dynamodb", "http://127.0.0.1:" + std::to_string(proxy.port())}});
  StartRun();
  aws_->SetUniqueId(id);
  aws_->services()->SetTimeout(3);
  ASSERT_TRUE(StartCloudAndSettle());
  EXPECT_EQ(Data()._TotalCoins, coins + 25) << "the grant is paid here, durably, before its claim is sent";
  EXPECT_EQ(profile_->PaidCloudGrant(), 25) << "and the payment is recorded while the claim is owed";
  EXPECT_TRUE(DBM::removedFBSyncLoading) << "the sync ended";
  EXPECT_GE(proxy.served(), 3) << "the claim was sent";
  EndRun();

  // With the database back, the grant still on the row is claimed without being paid twice.
  UseLocalCloud();
  StartRun();
  aws_->SetUniqueId(id);
  ASSERT_TRUE(StartCloudAndSettle());
  EXPECT_EQ(Data()._TotalCoins, coins + 25);
  EXPECT_EQ(Text(*StoredRow(), "CoinsToAdd"), "0");
  EXPECT_EQ(profile_->PaidCloudGrant(), 0);
  EXPECT_FALSE(store_->HasKey("CloudGrantPayment"));
  EndRun();

  // A claim whose answer was lost after it was made: the row holds no grant any more, the mark goes and
  // nothing is paid.
  store_->SetString("CloudGrantPayment", "25 " + std::to_string(coins + 25) + " paid");
  StartRun();
  aws_->SetUniqueId(id);
  ASSERT_TRUE(StartCloudAndSettle());
  EXPECT_EQ(Data()._TotalCoins, coins + 25);
  EXPECT_FALSE(store_->HasKey("CloudGrantPayment"));
}

// A grant's payment stopped between its writes (the intent saved, the record paid or not): the next start
// finishes it once, from what the record holds.
TEST_F(ProfileRowWorld, AGrantPaymentStoppedBetweenItsWritesIsFinishedOnceAtTheNextStart) {
  StartRun();
  const int coins = Data()._TotalCoins;
  EndRun();
  struct Case {
    const char* what;
    int recordCoins;
  } cases[] = {{"the record not paid yet", coins}, {"the record paid, the mark not written", coins + 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRun();
    Data()._TotalCoins = c.recordCoins;
    ASSERT_TRUE(Data().UserProfileDataClassToXml(false));
    EndRun();
    store_->SetString("CloudGrantPayment", "1000 " + std::to_string(coins + 1000) + " intent");
    ASSERT_TRUE(store_->Save());
    StartRun();
    EXPECT_EQ(Data()._TotalCoins, coins + 1000);
    EXPECT_EQ(profile_->PaidCloudGrant(), 1000) << "the claim is still owed";
    EndRun();
    StartRun();
    EXPECT_EQ(Data()._TotalCoins, coins + 1000) << "finished once";
    EndRun();
  }
}

}  // namespace
}  // namespace pel
