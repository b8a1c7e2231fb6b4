// The player record: defaults of a new player, its file form and its operations.
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "record_files_test_util.h"
#include "state/profile/profile_row_link.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// Checks a new player record, its saved XML and its operations against exact values, with the
// folder, clock, random number, version and item lists all supplied by one fixed context.
// Constructing a record with `true` and that context already writes UserData.xml, so a test then
// calls an operation and looks both at the object in memory and at a fresh parse of the file. The
// record works through a pointer to the context, so a callback or clock value changed after
// construction still takes effect.
class UserProfileDataTest : public TempPersistentFolder {
 protected:
  void SetUp() override {
    TempPersistentFolder::SetUp();
    ProfileRowLink::Reset();
    ctx_.folder = dir_;
    ctx_.localNow = [this] { return now_; };
    ctx_.randomInclusive = [this](std::int32_t lo, std::int32_t hi) {
      // These checks run inside the callback, so a changed guest number range fails each test that
      // creates a new player.
      EXPECT_EQ(lo, 100000);
      EXPECT_EQ(hi, 1000000);
      return guestNumber_;
    };
    ctx_.appVersion = "2.4.1";
    // In each pair the second number decides whether a new player starts with the item: 0 and 1
    // do, 2 and 3 do not. That gives themes 0, 1 and 4, and avatar 11.
    ctx_.themes = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
    ctx_.avatars = {{10, 3}, {11, 1}};
  }
  // Parses the file again, so the result shows what was saved, not what the object holds. A failed
  // read becomes nullopt.
  std::optional<UserProfileData> ReadBack() {
    auto r = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, dir_);
    if (!r) return std::nullopt;
    return r.value();
  }
  UserProfileDataContext ctx_;
  // An afternoon hour with one-digit month, day, minute and second shows the 12-hour form and
  // which parts are padded: 3/9/2024 2:05:06 PM.
  CivilTime now_{2024, 3, 9, 14, 5, 6};
  // The top of the inclusive range, so the longest guest name is the one tested.
  std::int32_t guestNumber_ = 1000000;
};

TEST_F(UserProfileDataTest, NewRecordDefaultsAndFirstSave) {
  UserProfileData d(true, &ctx_);
  EXPECT_EQ(d._TotalCoins, 100);
  EXPECT_EQ(d._FreeCoins, 50);
  EXPECT_EQ(d._MagnetPowerCount, 3);
  EXPECT_EQ(d._HintPowerCount, 3);
  EXPECT_EQ(d._ClassicLastUnlockLevel, 1);
  EXPECT_EQ(d._UserName, "Guest1000000");
  EXPECT_EQ(d._AdvertisingId, "NA");
  EXPECT_EQ(d._UserNickName, "NA");
  EXPECT_EQ(d.ConsentTimeStamp, "NA");
  EXPECT_EQ(d._Version, "2.4.1");
  EXPECT_EQ(d._LastPlayedTime, "3/9/2024 2:05:06 PM");
  EXPECT_EQ(d._EnableTheme, (std::vector<std::string>{"0", "1", "4"}));
  EXPECT_EQ(d._EnableAvatar, (std::vector<std::string>{"11"}));
  auto text = Files::ReadText(Path("UserData.xml"));
  ASSERT_TRUE(text);
  EXPECT_TRUE(DataEncryptor::TryDecrypt(*text));
  auto back = ReadBack();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->_UserName, "Guest1000000");
  EXPECT_EQ(back->_EnableTheme, d._EnableTheme);
}

TEST_F(UserProfileDataTest, FileFormHasTheFieldsInOrder) {
  UserProfileData d(true, &ctx_);
  const std::string plain = DataEncryptor::Decrypt(*Files::ReadText(Path("UserData.xml")));
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // check.
  EXPECT_EQ(plain.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Resources xmlns:xsi=", 0), 0u);
  const char* order[] = {"<PlayerType>1<",   "<Coins>100<",        "<SpentCoin>0<",
                         "<FreeCoin>50<",    "<PurchasedCoin>0<",  "<MagnetPowerCount>3<",
                         "<HintPowerCount>3<", "<LastPlayedTime>3/9/2024 2:05:06 PM<", "<LastUnlockLevel>1<",
                         "<DailyChallangeLevel>1<", "<Themes>0<", "<Themes>1<", "<Themes>4<", "<Avatars>11<",
                         "<AdvertisingId>NA<", "<Version>2.4.1<", "<UserName>Guest1000000<",
                         "<CompletedAchievementIds>NA<", "<WinStrike>0<", "<PushNotificationId>NA<",
                         "<ConsentReceived>false<", "<ads_personalized_status>true<",
                         "<delete_request_status>false</delete_request_status>\n</Resources>"};
  // Each search starts where the previous piece was found, so a field written too early is not
  // found. The last piece includes the closing root tag, which pins the final field.
  size_t at = 0;
  for (const char* piece : order) {
    const size_t found = plain.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece;
    at = found;
  }
}

TEST_F(UserProfileDataTest, CoinChangesByKind) {
  UserProfileData d(true, &ctx_);
  // Counted after construction, so only the three coin changes below enter the difference.
  const int before = ProfileRowLink::UpdateRequests();
  // A spend is passed as a negative change but adds to the spent total as a positive: 100 - 25
  // leaves 75, with 25 spent.
  d.setTotalCoinsInDatabase(-25, CoinType::spentCoins, false);
  EXPECT_EQ(d._TotalCoins, 75);
  EXPECT_EQ(d._SpentCoins, 25);
  d.setTotalCoinsInDatabase(10, CoinType::purchasedCoins, false);
  EXPECT_EQ(d._PurchasedCoins, 10);
  d.setTotalCoinsInDatabase(5, CoinType::purchasedCoins, true);  // from the administrator: free
  EXPECT_EQ(d._FreeCoins, 55);
  EXPECT_EQ(d._TotalCoins, 90);
  EXPECT_EQ(ProfileRowLink::UpdateRequests() - before, 3);
  EXPECT_EQ(ReadBack()->_TotalCoins, 90);
}

TEST_F(UserProfileDataTest, CloudCreditGoesThroughTheProfile) {
  UserProfileData d(true, &ctx_);
  std::vector<int> credits;
  // Only a positive amount may reach this callback; 0 and -5 must be dropped.
  ctx_.creditFromAdmin = [&](std::int32_t v) { credits.push_back(v); };
  d.UpdateFromCoinsToAddData(0);
  d.UpdateFromCoinsToAddData(-5);
  d.UpdateFromCoinsToAddData(40);
  EXPECT_EQ(credits, std::vector<int>{40});
}

TEST_F(UserProfileDataTest, MatchResultsRankAndStreak) {
  UserProfileData d(true, &ctx_);
  int pre = -1;
  ctx_.setPreUserRank = [&](std::int32_t r) { pre = r; };
  d._UserRank = 100;
  d.setMultiplayerMatchResult(1);
  EXPECT_EQ(d._UserRank, 100);  // capped by the last league value
  EXPECT_EQ(pre, 100);
  // A loss at rank 0 must not make the rank negative.
  d._UserRank = 0;
  d.setMultiplayerMatchResult(-1);
  EXPECT_EQ(d._UserRank, 0);
  // A loss ends a winning streak at 0, whatever its length, and further losses count down from
  // there. A win after -2 starts again at 1, not at -1.
  d._WinStrike = 3;
  std::vector<int> streaks;
  for (int i = 0; i < 3; ++i) {
    d.setMultiplayerMatchResult(-1);
    streaks.push_back(d._WinStrike);
  }
  EXPECT_EQ(streaks, (std::vector<int>{0, -1, -2}));
  d.setMultiplayerMatchResult(1);
  EXPECT_EQ(d._WinStrike, 1);
  // -7 is a marker no match would produce, so finding it unchanged shows that a tie does not
  // report a previous rank.
  pre = -7;
  d.setMultiplayerMatchResult(0);
  EXPECT_EQ(pre, -7);
  EXPECT_EQ(d._TotalMultiplayerTied, 1);
  EXPECT_EQ(d._TotalMultiplayerWon, 2);
  EXPECT_EQ(d._TotalMultiplayerLost, 4);
}

TEST_F(UserProfileDataTest, AchievementsNamesAndLists) {
  UserProfileData d(true, &ctx_);
  // The first id replaces the default "NA"; later ones are joined with a semicolon.
  d.setCompletedAchievementID("7", false);
  EXPECT_EQ(d._CompletedAchievementIds, "7");
  d.setCompletedAchievementID("9", false);
  EXPECT_EQ(d._CompletedAchievementIds, "7;9");
  std::string rebuilt;
  ctx_.rebuildAchievements = [&](const std::string& ids) { rebuilt = ids; };
  // With `true` the text replaces the whole list instead of being appended, and is handed to the
  // rebuild callback.
  d.setCompletedAchievementID("1;2", true);
  EXPECT_EQ(d._CompletedAchievementIds, "1;2");
  EXPECT_EQ(rebuilt, "1;2");
  EXPECT_EQ(ReadBack()->_CompletedAchievementIds, "7;9");  // the cloud copy is not saved here

  // An empty name is ignored, so the guest name stays.
  d.setUserName("");
  d.setAdvertisingIdInDatabase("");
  EXPECT_EQ(d._UserName, "Guest1000000");
  const int pushes = ProfileRowLink::UpdateRequests();
  d.setUserNickName("Ann");
  EXPECT_EQ(ProfileRowLink::UpdateRequests(), pushes + 1);
  EXPECT_EQ(ReadBack()->_UserNickName, "Ann");
}

TEST_F(UserProfileDataTest, ListedThemeIsNotAddedTwiceAndNotSaved) {
  UserProfileData d(true, &ctx_);
  // The clock moves after the first save, so another save would write a new played time. Unchanged
  // bytes therefore show that adding theme 4, already listed, saved nothing.
  now_ = CivilTime{2025, 1, 1, 0, 0, 0};
  const auto before = Files::ReadBytes(Path("UserData.xml"));
  d.AddToEnabledThemes(4);
  EXPECT_EQ(Files::ReadBytes(Path("UserData.xml")), before);
  d.AddToEnabledThemes(7);
  EXPECT_EQ(d._EnableTheme.back(), "7");
  EXPECT_EQ(ReadBack()->_LastPlayedTime, "1/1/2025 12:00:00 AM");
}

TEST_F(UserProfileDataTest, PlayerTypeSteps) {
  UserProfileData d(true, &ctx_);
  // The type stays within 1 and 2: a step down from 1 or up from 2 changes nothing.
  d.DecreasePlayerType();
  EXPECT_EQ(d._PlayerType, 1);
  d.IncreasePlayerType();
  EXPECT_EQ(d._PlayerType, 2);
  d.IncreasePlayerType();
  EXPECT_EQ(d._PlayerType, 2);
  EXPECT_EQ(ReadBack()->_PlayerType, 2);
}

TEST_F(UserProfileDataTest, ReaderTakesDefaultsForMissingFieldsAndRejectsBadNumbers) {
  auto r = XmlToClass::stringToClass<UserProfileData>("<Resources><Coins>12</Coins><Themes>5</Themes></Resources>");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->_TotalCoins, 12);
  EXPECT_EQ(r->_FreeCoins, 50);
  // Themes found in the text replace the default list; they are not added to it.
  EXPECT_EQ(r->_EnableTheme, std::vector<std::string>{"5"});
  // A value that cannot be parsed fails the whole read, unlike a missing field, which takes its
  // default.
  EXPECT_FALSE(XmlToClass::stringToClass<UserProfileData>("<Resources><Coins>lots</Coins></Resources>"));
  EXPECT_FALSE(XmlToClass::stringToClass<UserProfileData>("<Resources><GDPR_user>maybe</GDPR_user></Resources>"));
}

}  // namespace
}  // namespace pel
