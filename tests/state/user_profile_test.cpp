// The profile: first start and later starts, recovery of an unreadable record, coins with the event and
// the cloud push, powers, unlocked levels, leagues and the two small components.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>


#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "profile_test_world.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/player_data_event.h"
#include "state/profile/text_status_updater.h"
#include "state/profile/update_player_info.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// Tests here start a profile through CreateProfile, change it, and look both at the live component
// and at the record on disk, read afresh by OnDisk. That tells a saved change from one that lives
// in memory only. NewRun between two CreateProfile calls plays a restart with the record file
// kept. The profile's event and the ProfileRowLink counters are static, so handlers are
// unsubscribed before their captured locals go, and push counts are compared with a value taken
// beforehand.
class UserProfileTest : public ProfileWorld {
 protected:
  // A record that can't be read marks the test as failed but doesn't stop it: the caller gets a
  // default UserProfileData and its own comparisons still run.
  UserProfileData OnDisk(const std::string& name = "UserData.xml") {
    auto r = XmlToClass::ReadFile<UserProfileData>(Path(name), false);
    EXPECT_TRUE(r) << r.error();
    return r ? r.value() : UserProfileData{};
  }
};

TEST_F(UserProfileTest, FirstStartWritesAnEncryptedNewPlayerAndTheNextStartReadsIt) {
  UserProfile* p = CreateProfile();
  ASSERT_TRUE(p->_UserProfileData);
  auto text = Files::ReadText(Path("UserData.xml"));
  ASSERT_TRUE(text);
  ASSERT_TRUE(DataEncryptor::TryDecrypt(*text));  // encrypted on disk
  const UserProfileData disk = OnDisk();
  EXPECT_EQ(disk._TotalCoins, 100);
  // 5 is the length of "Guest". substr throws when the start lies past the end, so a shorter name
  // is cut at its own size and gives empty digits, which fail the check below.
  const std::string digits = disk._UserName.substr(std::min<size_t>(5, disk._UserName.size()));
  EXPECT_EQ(disk._UserName.rfind("Guest", 0), 0u) << disk._UserName;
  EXPECT_TRUE((digits.size() == 6 || digits.size() == 7) &&
              digits.find_first_not_of("0123456789") == std::string::npos) << disk._UserName;
  EXPECT_EQ(disk._LastPlayedTime, "3/9/2024 2:05:06 PM");
  EXPECT_EQ(settings_->GetInt("DataEncryptorFlag", 0), 1);
  // Copied before NewRun so that nothing is read through p once its run is over. The name is also
  // what proves that the second start read the file: a new player would have 100 coins too.
  const std::string name = p->_UserProfileData->_UserName;

  NewRun();
  UserProfile* again = CreateProfile();
  EXPECT_EQ(again->_UserProfileData->_UserName, name);
  EXPECT_EQ(again->GetTotalCoin(), 100);
}

TEST_F(UserProfileTest, CoinChangeSavesAnnouncesAndPushesOnce) {
  UserProfile* p = CreateProfile();
  std::vector<std::pair<GameDataType, int>> seen;
  auto sub = UserProfile::OnGameDataUpdatedEvent.Subscribe([&](GameDataType k, int v) { seen.push_back({k, v}); });
  int written = 0;
  ProfileRowLink::SetConnected(true);
  ProfileRowLink::SetRowWriter([&] { ++written; });
  const int before = ProfileRowLink::UpdateRequests();
  p->UpdateTotalCoin(-25, CoinType::spentCoins, false);
  UserProfile::OnGameDataUpdatedEvent.Unsubscribe(sub);
  // The event carries the new total, 100 - 25 = 75, not the change. The spent counter below grows
  // by the positive amount, from 0 to 25.
  EXPECT_EQ(seen, (std::vector<std::pair<GameDataType, int>>{{GameDataType::Coin, 75}}));
  EXPECT_EQ(ProfileRowLink::UpdateRequests() - before, 1);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(OnDisk()._TotalCoins, 75);
  EXPECT_EQ(OnDisk()._SpentCoins, 25);
}

TEST_F(UserProfileTest, BackEndCoinChangeIsSilentButSaved) {
  UserProfile* p = CreateProfile();
  int raised = 0;
  auto sub = UserProfile::OnGameDataUpdatedEvent.Subscribe([&](GameDataType, int) { ++raised; });
  p->UpdateTotalCoinInBackEnd(30, CoinType::freeCoins, false);
  UserProfile::OnGameDataUpdatedEvent.Unsubscribe(sub);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(OnDisk()._TotalCoins, 130);
  EXPECT_EQ(OnDisk()._FreeCoins, 80);
}

TEST_F(UserProfileTest, OfflinePushIsDropped) {
  UserProfile* p = CreateProfile();
  int written = 0;
  ProfileRowLink::SetRowWriter([&] { ++written; });  // not connected
  p->UpdateTotalCoin(5, CoinType::freeCoins, false);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(p->GetTotalCoin(), 105);
}

TEST_F(UserProfileTest, PlainFileBeforeEncryptionIsConvertedOnce) {
  UserProfileData old;
  old._TotalCoins = 321;
  old._UserName = "Old";
  ASSERT_TRUE(Files::WriteAtomic(Path("UserData.xml"), XmlToClass::ToText(old), false));
  // Flag 0 together with readable XML is the state that calls for conversion. The total and name
  // differ from a new player's, so finding them later shows that the old record was taken over.
  settings_->SetInt("DataEncryptorFlag", 0);
  UserProfile* p = CreateProfile();
  EXPECT_EQ(p->GetTotalCoin(), 321);
  EXPECT_EQ(settings_->GetInt("DataEncryptorFlag", 0), 1);
  auto text = Files::ReadText(Path("UserData.xml"));
  ASSERT_TRUE(text);
  EXPECT_TRUE(DataEncryptor::TryDecrypt(*text));
  EXPECT_EQ(OnDisk()._UserName, "Old");
}

TEST_F(UserProfileTest, EncryptedFileWithALostFlagIsNotEncryptedTwice) {
  CreateProfile();
  NewRun();
  settings_->DeleteAll();  // a settings store that was reset while the record file stayed
  // The flag no longer tells this file from a plain one, so its content has to decide. Comparing
  // raw bytes catches a second encryption directly, whatever a later read makes of it.
  const auto before = Files::ReadBytes(Path("UserData.xml"));
  UserProfile* p = CreateProfile();
  EXPECT_EQ(p->GetTotalCoin(), 100);
  EXPECT_EQ(Files::ReadBytes(Path("UserData.xml")), before);
  EXPECT_EQ(settings_->GetInt("DataEncryptorFlag", 0), 1);
}

TEST_F(UserProfileTest, UnreadableRecordFallsBackToThePreviousCopy) {
  UserProfile* p = CreateProfile();
  p->UpdateTotalCoin(50, CoinType::purchasedCoins, false);  // the previous copy now holds the first save
  const std::string name = p->_UserProfileData->_UserName;
  // This write has to leave the previous copy alone. The copy holds the first save with 100 coins,
  // and the 150-coin save is overwritten here, so the restored profile has 100 and the last gain
  // is lost.
  ASSERT_TRUE(Files::WriteAtomic(Path("UserData.xml"), "half a file <Resour", false));
  NewRun();
  LogCapture log;
  UserProfile* q = CreateProfile();
  EXPECT_EQ(q->_UserProfileData->_UserName, name);
  EXPECT_EQ(q->GetTotalCoin(), 100);
  EXPECT_TRUE(log.Contains("restored from its previous copy"));
  EXPECT_EQ(Files::ReadText(Path("UserData.xml.corrupt-1")), std::optional<std::string>("half a file <Resour"));
  EXPECT_EQ(OnDisk()._UserName, name);
}

TEST_F(UserProfileTest, UnreadableRecordWithoutACopyIsKeptAsideAndANewPlayerStarts) {
  // The text decrypts but doesn't parse: the root is never closed and the coins are no number. No
  // save came before it, so there is no previous copy to fall back to.
  ASSERT_TRUE(Files::WriteAtomic(Path("UserData.xml"), DataEncryptor::Encrypt("<Resources><Coins>x</Coins>"), false));
  LogCapture log;
  UserProfile* p = CreateProfile();
  ASSERT_TRUE(p->_UserProfileData);
  EXPECT_EQ(p->GetTotalCoin(), 100);
  EXPECT_TRUE(log.Contains("a new player starts"));
  EXPECT_TRUE(Files::FileExists(Path("UserData.xml.corrupt-1")));
  EXPECT_EQ(OnDisk()._TotalCoins, 100);
}

TEST_F(UserProfileTest, PowersNeverGoBelowZero) {
  UserProfile* p = CreateProfile();
  std::vector<int> seen;
  auto sub = UserProfile::OnGameDataUpdatedEvent.Subscribe([&](GameDataType k, int v) {
    if (k == GameDataType::MagnetPower) seen.push_back(v);
  });
  const int pushes = ProfileRowLink::UpdateRequests();
  p->UpdatePowerCount(GameDataType::MagnetPower, -3);
  p->UpdatePowerCount(GameDataType::MagnetPower, -1);
  p->UpdatePowerCount(GameDataType::Coin, 5);  // not a power: nothing
  UserProfile::OnGameDataUpdatedEvent.Unsubscribe(sub);
  // Both changes are announced, even the second: taking 1 from 0 leaves the stored count at 0, but
  // listeners still hear of it.
  EXPECT_EQ(seen, (std::vector<int>{0, 0}));
  EXPECT_EQ(p->GetPowerCount(GameDataType::MagnetPower), 0);
  EXPECT_EQ(p->GetPowerCount(GameDataType::Coin), 3);
  EXPECT_EQ(OnDisk()._MagnetPowerCount, 0);
  EXPECT_EQ(ProfileRowLink::UpdateRequests(), pushes);  // no cloud push for powers
  p->UpdatePowerCount(GameDataType::GroupHintPower, 2);
  EXPECT_EQ(OnDisk()._HintPowerCount, 5);
}

TEST_F(UserProfileTest, UnlockedLevelsAndTheMatchModeNotice) {
  UserProfile* p = CreateProfile();
  int notices = 0;
  p->onMultiplayerUnlocked = [&] { ++notices; };
  p->SetLastUnlockLevel(9);
  EXPECT_EQ(notices, 0);
  // Level 10 is where the match mode unlocks: 9 raises no notice, 10 raises one, and 11 adds none
  // because the notice is given once.
  p->SetLastUnlockLevel(10);
  p->SetLastUnlockLevel(11);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(settings_->GetInt("is_multiplayer_Unlocked", 0), 1);
  p->SetClassicLastUnlockLevel(7);
  p->SetExpertLastUnlockLevel(3);
  EXPECT_EQ(p->GetLastUnlockLevel(GameModes::ClassicMode), 7);
  EXPECT_EQ(p->GetLastUnlockLevel(GameModes::ExpertMode), 3);
  EXPECT_EQ(p->GetLastUnlockLevel(GameModes::MultiplayerMode), 11);
  EXPECT_EQ(p->GetLastUnlockLevel(GameModes::DailyChallangeMode), 1);
  settings_->SetInt("DCEasyLevel", 4);
  EXPECT_EQ(p->GetLastUnlockLevel(GameModes::DailyChallangeMode), 4);
  EXPECT_EQ(OnDisk()._ClassicLastUnlockLevel, 1);  // setters do not save
  // This call writes the levels out; until then a restart would lose the 7 set above.
  p->_UserProfileData->UpdateLastUnlockedLevel();
  EXPECT_EQ(OnDisk()._ClassicLastUnlockLevel, 7);
}

TEST_F(UserProfileTest, LeaguesOfRanks) {
  UserProfile* p = CreateProfile();
  // Pairs of rank and league, set around the edges: up to 1 gives league 1, 2 to 4 league 2, 5 to
  // 9 league 3, and 99, 100 and 250 all give 10. A negative rank counts as the lowest league.
  const std::pair<int, int> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {9, 3}, {99, 10}, {100, 10}, {250, 10}};
  for (auto [rank, league] : cases) EXPECT_EQ(p->GetUserLeague(rank), league) << rank;
  p->_UserProfileData->_UserRank = -2;
  EXPECT_EQ(p->GetUserRank(false), 0);
  p->PreUserRank = 6;
  // The argument true has to pick the overload that looks at PreUserRank, where 6 lies in 5 to 9
  // and gives league 3. Taken as rank 1 it would give league 1.
  EXPECT_EQ(p->GetUserLeague(true), 3);
}

TEST_F(UserProfileTest, NewPlayerListsTheFreeItemsOfTheCatalogue) {
  GameObject* o = harness_->engine().CreateObject("UserProfile");
  // The catalogue has to be in place before the component starts, since the new player's lists are
  // built from it then. An inactive object holds the start back until SetActive(true).
  o->SetActive(false);
  UserProfile* p = o->AddComponent<UserProfile>();
  p->customiseData.ThemeDataList = {{5, 0}, {6, 2}, {7, 1}};
  p->customiseData.AvatarDataList = {{1, 3}, {2, 0}};
  o->SetActive(true);
  // Entries whose second number is 0 or 1 are listed and those with 2 or 3 are left out, so themes
  // 5 and 7 and avatar 2 remain, as text.
  EXPECT_EQ(OnDisk()._EnableTheme, (std::vector<std::string>{"5", "7"}));
  EXPECT_EQ(OnDisk()._EnableAvatar, std::vector<std::string>{"2"});
}

TEST_F(UserProfileTest, InstanceNeverCreatesAProfile) {
  EXPECT_EQ(UserProfile::Instance(), nullptr);
  UserProfile* p = CreateProfile();
  EXPECT_EQ(UserProfile::Instance(), p);
}

TEST_F(UserProfileTest, ShuffleIsAPermutationThatMovesEveryValueEverywhere) {
  UserProfile* p = CreateProfile();
  const std::vector<int> start{1, 2, 3, 4, 5, 6, 7, 8};
  // seen[value][position] over 800 shuffles of a fresh list: each is about 100 for a fair shuffle.
  std::array<std::array<int, 8>, 8> seen{};
  int unchanged = 0;
  for (int round = 0; round < 800; ++round) {
    std::vector<int> v = start;
    p->ShuffleGenericList(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // An assert, because the counting below uses v[pos] - 1 as an index and needs the values to be
    // 1 to 8.
    ASSERT_EQ(sorted, start) << "round " << round << " lost or repeated a value";
    unchanged += v == start ? 1 : 0;
    for (int pos = 0; pos < 8; ++pos) ++seen[v[pos] - 1][pos];
  }
  // Eight values have 40320 orders, so a fair shuffle gives the start order back about 0.02 times
  // in 800 rounds.
  EXPECT_LT(unchanged, 5) << "the order seldom survives a shuffle";
  // Each cell expects 800 / 8 = 100 with a standard deviation of about 9.4, so the limits lie more
  // than five deviations away: chance hardly reaches them, but a value that tends to stay put
  // does.
  for (int value = 0; value < 8; ++value)
    for (int pos = 0; pos < 8; ++pos)
      EXPECT_TRUE(seen[value][pos] > 50 && seen[value][pos] < 160)
          << "value " << value + 1 << " landed at position " << pos << " " << seen[value][pos] << " times of 800";
  std::vector<int> empty, one{7};
  p->ShuffleGenericList(empty);
  p->ShuffleGenericList(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

TEST_F(UserProfileTest, CounterTextFollowsItsKind) {
  UserProfile* p = CreateProfile();
  GameObject* o = harness_->engine().CreateObject("CoinText");
  std::string widget;
  o->SetActive(false);
  auto* t = o->AddComponent<TextStatusUpdater>();
  t->curruntText = [&](const std::string& s) { widget = s; };
  o->SetActive(true);
  EXPECT_EQ(widget, "100");
  p->UpdatePowerCount(GameDataType::MagnetPower, 1);
  EXPECT_EQ(widget, "100");
  p->UpdateTotalCoin(7, CoinType::freeCoins, false);
  EXPECT_EQ(widget, "107");
  o->SetActive(false);
  // The total moves on to 114, but a hidden counter doesn't follow it.
  p->UpdateTotalCoin(7, CoinType::freeCoins, false);
  EXPECT_EQ(widget, "107");
}

TEST_F(UserProfileTest, PlayerCards) {
  EXPECT_EQ(UpdatePlayerInfo::ShortName("abcdefghijklmnopqrstuvwxy"), "abcdefghijklmnopqrst...");
  EXPECT_EQ(UpdatePlayerInfo::ShortName("exactly twenty chars"), "exactly twenty chars");
  // Twenty-one two-byte characters: cut after the twentieth, never inside one.
  std::string accents;
  // Each character takes two bytes, so 21 make 42 bytes and the cut after 20 characters falls at
  // byte 40. Counting bytes instead would keep only ten characters.
  for (int i = 0; i < 21; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(UpdatePlayerInfo::ShortName(accents), accents.substr(0, 40) + "...");

  UserProfile* p = CreateProfile();
  p->LeagueStarList = {"L1", "L2", "L3"};
  p->otherPlayerProfileData.nikName = "Rival";
  p->otherPlayerProfileData.UserLeauge = 3;
  GameObject* card = harness_->engine().CreateObject("Card");
  card->SetActive(false);
  auto* info = card->AddComponent<UpdatePlayerInfo>();
  info->isOtherPlayer = true;
  std::string name, badge, rank;
  float scale = 0;
  info->txtName = [&](const std::string& s) { name = s; };
  info->PlayerRankImg = [&](const std::string& b, float s) { badge = b, scale = s; };
  info->txtRank = [&](const std::string& s) { rank = s; };
  card->SetActive(true);
  EXPECT_EQ(name, "");  // the opponent's card waits for the opponent's data
  PlayerDataEvent::OnPlayerDataUpdate.Raise();
  EXPECT_EQ(name, "Rival");
  // League 3 takes the third badge, index 2 of the list, because leagues count from one.
  EXPECT_EQ(badge, "L3");
  EXPECT_FLOAT_EQ(scale, 0.17f);
  EXPECT_EQ(rank, "3");
}

}  // namespace
}  // namespace pel
