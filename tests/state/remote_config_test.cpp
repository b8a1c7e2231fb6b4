// Remote configuration: the record's defaults and text formats, the cache file and one update's rules.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>

#include "platform/base/log.h"
#include "platform/services/remote_config_service.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "record_files_test_util.h"
#include "state/profile/data_encryptor.h"
#include "state/config/remote_config_data.h"
#include "state/config/remote_config_update.h"

namespace pel {
namespace {

// Checks the configuration record in three layers: its defaults and text parsers, the cache file
// on disk, and one update that merges server values into a record. The update tests need no
// engine: the simulated service queues its callbacks in a vector that the fixture runs by hand,
// and the values an update hands to other systems are captured in members. A server value reaches
// the record only if its key is in the fixture's key list, which Serve fills after fetching and
// activating. Parsers refuse a text as a whole, and an update answers a refused value by keeping
// the one in use.
TEST(RemoteConfigDataTest, DefaultsAndListTwins) {
  RemoteConfigData d;
  EXPECT_EQ(RemoteConfigData::Fields().size(), 106u);  // every public field; the switch is private
  EXPECT_TRUE(d.is_multiplayer_enabled());
  EXPECT_EQ(d.multiplayer_Rank_Value_For_LeagueList, (std::vector<int>{0, 2, 5, 10, 17, 26, 37, 50, 64, 80, 100}));
  EXPECT_EQ(d.ask_AI_rematch_timeRang_List, (std::vector<float>{5.0f, 10.0f}));
  // The emoji list's built-in default differs from the reading of its text.
  EXPECT_EQ(d.multiplayer_AI_Emoji_Display_List, (std::vector<int>{1, 1, 0, 1, 0, 1, 0, 1, 1, 1}));
  // The fifth entry is 0 in the built-in list and 1 in the text, so an update changes this list
  // even when the server sends nothing.
  EXPECT_EQ(*ParseIntCommaList(d.multiplayer_AI_Emoji_Display), (std::vector<int>{1, 1, 0, 1, 1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(d.multiplayer_ignoreAI, "50_0,70_1");
  EXPECT_FLOAT_EQ(d.multiplayer_FirtTime_PutTime_Min, 2.1f);
  EXPECT_EQ(d.StarCalculator_Accuracy, "2_30,3_70");
}

TEST(RemoteConfigDataTest, TextFormats) {
  EXPECT_EQ(ParseIntCommaList("7,12,-3"), (std::optional<std::vector<int>>({7, 12, -3})));
  // One bad item refuses the whole text. In turn: empty text, an empty item, a space after the
  // comma, a letter, one more than the largest 32-bit integer, and a fraction.
  for (const char* bad : {"", "1,,2", "1, 2", "1,x", "2147483648", "1.5"}) EXPECT_FALSE(ParseIntCommaList(bad)) << bad;
  EXPECT_EQ(ParseFloatCommaList("5,10.5"), (std::optional<std::vector<float>>({5.0f, 10.5f})));
  EXPECT_FALSE(ParseFloatCommaList("5;10"));
  auto reward = ParseRewardString("Coin_100,Energy_5,MagnetPower_3");
  ASSERT_TRUE(reward);
  ASSERT_EQ(reward->size(), 3u);
  EXPECT_EQ((*reward)[1].type, "Energy");
  EXPECT_EQ((*reward)[1].amount, 5);
  EXPECT_FALSE(ParseRewardString("Coin50"));
  // Each item is price_quantity, and the price stays text because it can be a word such as "Video"
  // as well as a number.
  auto shop = ParseShopPriceString("Video_50,150_1,425_3");
  ASSERT_TRUE(shop);
  EXPECT_EQ((*shop)[0].price, "Video");
  EXPECT_EQ((*shop)[0].quantity, 50);
  EXPECT_EQ((*shop)[2].price, "425");
  // The first item is well formed, but the second has no underscore, and that refuses the list.
  EXPECT_FALSE(ParseShopPriceString("Video_50,150"));
  // A missing second item is valid and leaves three empty; items after the second are ignored, so
  // "2_10,3_20,4_90" gives 10 and 20.
  struct StarCase {
    const char* text;
    bool ok;
    int two;
    std::optional<int> three;
  } stars[] = {{"2_30,3_70", true, 30, 70}, {"2_40", true, 40, std::nullopt}, {"2_10,3_20,4_90", true, 10, 20},
               {"230,3_70", false, 0, std::nullopt}, {"2_x,3_70", false, 0, std::nullopt}};
  for (const auto& c : stars) {
    auto t = ParseStarThresholds(c.text);
    ASSERT_EQ(t.has_value(), c.ok) << c.text;
    if (!t) continue;
    EXPECT_EQ(t->twoStar, c.two);
    EXPECT_EQ(t->threeStar, c.three);
  }
}

TEST(RemoteConfigDataTest, JsonRoundTripAndTolerantReading) {
  RemoteConfigData d;
  d.fb_login_reward = 7;
  d.multiplayer_AI_Slow_List = {1.5f, 2.25f};
  d.GiftReward_Gift1_New = "Coin_70";
  const std::string text = d.ToJsonText();
  // Floats are written in short form, as 2.1 and not as the longer digits of the nearest float;
  // the comma in the search text pins the end of the number.
  EXPECT_NE(text.find("\"multiplayer_FirtTime_PutTime_Min\":2.1,"), std::string::npos);
  // The multiplayer switch is left out of the text, so a record read back from the cache cannot
  // restore it.
  EXPECT_EQ(text.find("is_multiplayer_enabled"), std::string::npos);
  auto back = RemoteConfigData::FromJsonText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, d);

  LogCapture log;
  // Reading is tolerant field by field: a wrong type keeps the default 100, a list with one bad
  // element keeps its ten default entries, and an integer that is too large is cut to the 32-bit
  // maximum. An update treats that last case differently and keeps the old value.
  auto partial = RemoteConfigData::FromJsonText(R"({"fb_login_reward":"lots","LevelComplete_Coins":9,
      "JoinAIPlayerRatioList":[1,"x"],"energy_refill_coin":99999999999})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->fb_login_reward, 100);
  EXPECT_EQ(partial->LevelComplete_Coins, 9);
  EXPECT_EQ(partial->JoinAIPlayerRatioList.size(), 10u);
  EXPECT_EQ(partial->energy_refill_coin, INT32_MAX);
  EXPECT_TRUE(log.Contains("fb_login_reward"));
  // Valid JSON, but the root has to be an object; the next text does not parse at all. Both give
  // no record instead of defaults.
  EXPECT_FALSE(RemoteConfigData::FromJsonText("[1,2]"));
  EXPECT_FALSE(RemoteConfigData::FromJsonText("{"));
}

class RemoteConfigCacheTest : public TempPersistentFolder {};

// A read of a missing cache also writes it, so the file exists afterwards and decrypts to exactly
// the default record's text.
TEST_F(RemoteConfigCacheTest, FirstReadCreatesTheEncryptedDefaults) {
  RemoteConfigData d = RemoteConfigData::ReadCacheFile(dir_);
  EXPECT_EQ(d, RemoteConfigData{});
  auto text = Files::ReadText(Path("RemoteConfigData.json"));
  ASSERT_TRUE(text);
  auto plain = DataEncryptor::TryDecrypt(*text);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, RemoteConfigData{}.ToJsonText());
}

TEST_F(RemoteConfigCacheTest, PlainJsonCacheIsReadAsItIs) {
  ASSERT_TRUE(Files::WriteAtomic(Path("RemoteConfigData.json"), R"({"LevelComplete_Coins":11})", false));
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_).LevelComplete_Coins, 11);
  // Reading does not convert the file: the plain text is still there, not an encrypted copy.
  EXPECT_EQ(Files::ReadText(Path("RemoteConfigData.json")), std::optional<std::string>(R"({"LevelComplete_Coins":11})"));
}

TEST_F(RemoteConfigCacheTest, StaleTemporariesOfTheCacheAreRemovedAtTheRead) {
  ASSERT_TRUE(Files::WriteAtomic(Path("RemoteConfigData.json"), R"({"LevelComplete_Coins":11})", false));
  // Makes a process id that belongs to no running process: the child ends at once and the wait
  // collects it, so it does not linger as a zombie. The child leaves with _exit to skip the exit
  // handlers and buffered output it inherited from the test.
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string stale = Path("RemoteConfigData.json.tmp-" + std::to_string(ended) + "-3");
  // The parent of the test process is still running, so a temporary file carrying its id counts as
  // in use.
  const std::string live = Path("RemoteConfigData.json.tmp-" + std::to_string(::getppid()) + "-1");
  for (const auto& f : {stale, live}) ASSERT_TRUE(Files::WriteAtomic(f, "{\"LevelComp", false));
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_).LevelComplete_Coins, 11);
  EXPECT_FALSE(Files::FileExists(stale)) << "a killed copy's half-written cache";
  EXPECT_TRUE(Files::FileExists(live)) << "a running process's is left";
}

TEST_F(RemoteConfigCacheTest, BrokenCacheGivesDefaultsAndStays) {
  ASSERT_TRUE(Files::WriteAtomic(Path("RemoteConfigData.json"), "not json at all", false));
  LogCapture log;
  // A cache that exists but cannot be read is handled differently from a missing one: the caller
  // gets the defaults, yet they are not written over the file.
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_), RemoteConfigData{});
  EXPECT_TRUE(log.Contains("does not parse"));
  EXPECT_EQ(Files::ReadText(Path("RemoteConfigData.json")), std::optional<std::string>("not json at all"));
}

TEST_F(RemoteConfigCacheTest, WriteRules) {
  // Missing file: the defaults are written whatever is passed.
  RemoteConfigData changed;
  changed.fb_login_reward = 5;
  // The first write finds no file, so it stores the defaults and the read gives 100, not 5. The
  // same call repeated finds the file and stores the 5.
  ASSERT_TRUE(RemoteConfigData::WriteCacheFile(dir_, changed.ToJsonText()));
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_).fb_login_reward, 100);
  ASSERT_TRUE(RemoteConfigData::WriteCacheFile(dir_, changed.ToJsonText()));
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_).fb_login_reward, 5);
  // Empty text still reports success.
  ASSERT_TRUE(RemoteConfigData::WriteCacheFile(dir_, ""));  // nothing written
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_).fb_login_reward, 5);
  // Replacing an existing cache leaves a .bak file beside it.
  EXPECT_TRUE(Files::FileExists(Path("RemoteConfigData.json.bak")));
}

TEST_F(RemoteConfigCacheTest, UnwritableFolderFallsBackToDefaultsOnce) {
  LogCapture log;
  // The defaults cannot be stored here, but the caller still receives them and the failure shows
  // only in the log.
  EXPECT_EQ(RemoteConfigData::ReadCacheFile(dir_ + "/no/such/folder"), RemoteConfigData{});
  EXPECT_TRUE(log.Contains("cannot create"));
}

// Drives one update directly, with recording callbacks in place of the ads manager, the attempt
// counter and the profile.
class RemoteConfigUpdateTest : public TempPersistentFolder {
 protected:
  void SetUp() override {
    TempPersistentFolder::SetUp();
    settings_ = std::make_unique<SettingsStore>(Path("settings.sqlite3"));
    // Callbacks are queued instead of run, so nothing completes until Serve works through the
    // queue. The clock stands at zero.
    service_ = std::make_unique<SimulatedRemoteConfigService>([this](std::function<void()> f) { posted_.push_back(f); },
                                                              [] { return Micros{0}; });
    out_.settings = settings_.get();
    out_.setAttemptCountToShowAd = [this](std::int32_t v) { attempts_.push_back(v); };
    out_.setAdFrequency = [this](std::int32_t v) { frequencies_.push_back(v); };
    out_.setStarThresholds = [this](std::int32_t two, std::optional<std::int32_t> three) {
      star2_ = two;
      // Without a three-star value the member keeps what the test put there, which shows whether
      // one was handed over.
      if (three) star3_ = *three;
    };
  }
  // The store closes before its folder goes (a store whose file is gone makes it again).
  void TearDown() override {
    service_.reset();
    settings_.reset();
    TempPersistentFolder::TearDown();
  }
  // Server values fetched and activated, as a successful fetch leaves them.
  void Serve(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (auto& [k, v] : values) service_->SetServerValue(k, v);
    service_->FetchAsync(0, nullptr);
    service_->ActivateAsync(nullptr);
    for (auto& f : posted_) f();
    posted_.clear();
    // Taken after activation; before this the reader treats the served keys as unknown.
    keys_ = service_->Keys();
  }
  // Returns the keys whose values were refused, in the order the update handles them.
  std::vector<std::string> Apply(RemoteConfigData& d) {
    return RemoteConfigUpdate::Apply(d, RemoteValueReader(service_.get(), &keys_), out_);
  }
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<SimulatedRemoteConfigService> service_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::string> keys_;
  RemoteConfigHandOvers out_;
  // Every call is appended, so comparing with a one-element list also proves the callback ran
  // exactly once.
  std::vector<int> attempts_, frequencies_;
  int star2_ = -1, star3_ = -1;
};

TEST_F(RemoteConfigUpdateTest, WithoutKnownKeysTheCachedValuesAreHandedOver) {
  settings_->SetInt("is_multiplayer_enabled", 0);
  RemoteConfigData d;
  // Empty means nothing was refused. With no known keys the server is not consulted, but the
  // hand-overs below still take place.
  EXPECT_TRUE(Apply(d).empty());
  RemoteConfigData expected;
  expected.multiplayer_AI_Emoji_Display_List = {1, 1, 0, 1, 1, 1, 0, 1, 1, 1};
  EXPECT_EQ(d, expected);
  EXPECT_EQ(settings_->GetInt("is_multiplayer_enabled", -1), 1);
  EXPECT_EQ(settings_->GetInt("after_first_review_ads_frequency_pp", -1), 2);
  EXPECT_EQ(settings_->GetInt("SpotAd_Download_Start_SessionCount", -1), 3);
  EXPECT_EQ(attempts_, std::vector<int>{2});
  EXPECT_EQ(frequencies_, std::vector<int>{2});
  EXPECT_EQ(star2_, 30);
  EXPECT_EQ(star3_, 70);
}

TEST_F(RemoteConfigUpdateTest, FetchedValuesApplyAndOutOfRangeOnesKeepTheirValue) {
  Serve({{"fb_login_reward", "250"},
         {"energy_refill_coin", "99999999999"},
         {"Energy_refill_Video_Value", "-99999999999"},
         {"RematchTimeIsUp_Time", "12.5"},
         {"highlight_power_show_time", "1e40"},
         {"GiftReward_Gift1_New", "Coin_75"},
         {"multiplayer_Rank_Value_For_League", "0,3,9"},
         {"ask_AI_rematch_timeRang", "1.5,2.5"},
         {"is_multiplayer_enabled", "false"},
         {"ads_frequency_attempt", "4"},
         {"multiplayer_ignoreAI", "0_0"},
         {"multiplayer_AI_Emoji_Display_List", "0,0"}});
  RemoteConfigData d;
  LogCapture log;
  // The order is the update's own and not the served one: energy_refill_coin was served first but
  // is reported second.
  EXPECT_EQ(Apply(d), (std::vector<std::string>{"Energy_refill_Video_Value", "energy_refill_coin",
                                                "highlight_power_show_time"}));
  EXPECT_EQ(d.fb_login_reward, 250);
  EXPECT_EQ(d.energy_refill_coin, 200);  // out of range: the value in use stays
  // Too low for a 32-bit integer, so the 3 stays instead of being cut to the minimum.
  EXPECT_EQ(d.Energy_refill_Video_Value, 3);
  EXPECT_FLOAT_EQ(d.RematchTimeIsUp_Time, 12.5f);
  // 1e40 is beyond the largest float, about 3.4e38, so the 7 stays.
  EXPECT_FLOAT_EQ(d.highlight_power_show_time, 7.0f);
  EXPECT_EQ(d.GiftReward_Gift1_New, "Coin_75");
  // The list is replaced as a whole and may be shorter than the default: 3 entries instead of 11.
  EXPECT_EQ(d.multiplayer_Rank_Value_For_LeagueList, (std::vector<int>{0, 3, 9}));
  EXPECT_EQ(d.ask_AI_rematch_timeRang_List, (std::vector<float>{1.5f, 2.5f}));
  EXPECT_FALSE(d.is_multiplayer_enabled());
  EXPECT_EQ(settings_->GetInt("is_multiplayer_enabled", -1), 0);
  EXPECT_EQ(attempts_, std::vector<int>{4});
  EXPECT_EQ(d.multiplayer_ignoreAI, "50_0,70_1");  // never fetched
  // The served "0,0" used the list's own name, which is not read as a key; the list comes from the
  // multiplayer_AI_Emoji_Display text.
  EXPECT_EQ(d.multiplayer_AI_Emoji_Display_List, (std::vector<int>{1, 1, 0, 1, 1, 1, 0, 1, 1, 1}));
}

TEST_F(RemoteConfigUpdateTest, OneMalformedValueKeepsItsPreviousValueOnly) {
  Serve({{"fb_login_reward", "many"},
         {"JoinAIPlayerRatio", "1,0,x"},
         {"RematchTimeIsUp_Time", "soon"},
         {"StarCalculator_Accuracy", "2-30,3-70"},
         {"is_multiplayer_enabled", "perhaps"},
         {"LevelComplete_Coins", "9"},
         {"LeaderboardEnabled", "0"}});
  RemoteConfigData d;
  // Set away from the default 100, so the check below tells a kept value from a reset one.
  d.fb_login_reward = 55;
  star3_ = 70;
  LogCapture log;
  const auto bad = Apply(d);
  EXPECT_EQ(bad, (std::vector<std::string>{"is_multiplayer_enabled", "fb_login_reward", "JoinAIPlayerRatio",
                                           "RematchTimeIsUp_Time", "StarCalculator_Accuracy"}));
  EXPECT_TRUE(log.Contains("JoinAIPlayerRatio"));
  EXPECT_EQ(d.fb_login_reward, 55);
  // The text and its list stay in step: neither takes the good items 1,0 that came before the bad
  // one.
  EXPECT_EQ(d.JoinAIPlayerRatio, "1,1,1,1,1,1,1,1,1,1");
  EXPECT_EQ(d.JoinAIPlayerRatioList.size(), 10u);
  EXPECT_FLOAT_EQ(d.RematchTimeIsUp_Time, 10.0f);
  EXPECT_EQ(d.StarCalculator_Accuracy, "2_30,3_70");
  // The refused text is not handed over; the thresholds come from the "2_30,3_70" still in the
  // record.
  EXPECT_EQ(star2_, 30);
  // Keys after the malformed ones still apply.
  EXPECT_EQ(d.LevelComplete_Coins, 9);
  EXPECT_EQ(d.LeaderboardEnabled, 0);
  EXPECT_TRUE(d.is_multiplayer_enabled());
}

TEST_F(RemoteConfigUpdateTest, ReviewFrequencyTexts) {
  struct Case {
    const char* value;
    const char* stored;
    int frequency;
  } cases[] = {{"3", "3", 3}, {"ClassicLevelComplete_5", "2", 2}, {"often", "often", 2}};
  for (const auto& c : cases) {
    service_->ClearServerValues();
    Serve({{"after_first_review_ads_frequency", c.value}});
    // Emptied for each case so the one-element comparison counts this update alone. The fresh
    // record likewise keeps the "3" of the first case out of the later ones.
    frequencies_.clear();
    RemoteConfigData d;
    Apply(d);
    EXPECT_EQ(d.after_first_review_ads_frequency, c.stored) << c.value;
    EXPECT_EQ(settings_->GetInt("after_first_review_ads_frequency_pp", -1), c.frequency) << c.value;
    EXPECT_EQ(frequencies_, std::vector<int>{c.frequency}) << c.value;
  }
}

TEST_F(RemoteConfigUpdateTest, SingleStarItemSetsOnlyTheTwoStarThreshold) {
  Serve({{"StarCalculator_Accuracy", "2_40"}});
  // Neither the initial -1 nor the default 70, so finding 65 afterwards means no three-star value
  // was passed.
  star3_ = 65;
  RemoteConfigData d;
  Apply(d);
  EXPECT_EQ(star2_, 40);
  EXPECT_EQ(star3_, 65);
}

TEST_F(RemoteConfigUpdateTest, UnknownKeysAreNeverRead) {
  service_->SetServerValue("LevelComplete_Coins", "42");
  // The value is fetched and activated in the service, but unlike in Serve the key list is not
  // refreshed.
  service_->FetchAsync(0, nullptr);
  service_->ActivateAsync(nullptr);
  // The known-key list is still empty (nothing activated through the component yet).
  RemoteConfigData d;
  Apply(d);
  EXPECT_EQ(d.LevelComplete_Coins, 5);
  RemoteValueReader reader(service_.get(), &keys_);
  // The reader checks the key list first, so it returns the fallback 17 although the service was
  // given 42.
  EXPECT_EQ(reader.GetLongValue("LevelComplete_Coins", 17), 17);
  EXPECT_FALSE(reader.GetByteArrayValue("LevelComplete_Coins"));
}

TEST_F(RemoteConfigUpdateTest, DeveloperSwitchForcesDynamicDifficulty) {
  // With the developer switch on, the accuracy is taken from this setting, and the enable flag
  // becomes 1 without any server key.
  settings_->SetFloat("DD_AccuracyPer", 60.0f);
  out_.difficultyGUI = true;
  RemoteConfigData d;
  Apply(d);
  EXPECT_EQ(d.dynamic_difficulty_enable, 1);
  EXPECT_FLOAT_EQ(d.DD_AccuracyPer, 60.0f);
  EXPECT_FLOAT_EQ(d.IncreaseDifficultyClassicTime, 25.0f);
}

TEST(RemoteBool, Texts) {
  for (const char* t : {"1", "true", "TRUE", "t", "yes", "on"}) EXPECT_EQ(ParseRemoteBool(t), true) << t;
  // Empty text reads as false and is not refused.
  for (const char* t : {"0", "false", "", "no", "off"}) EXPECT_EQ(ParseRemoteBool(t), false) << t;
  // An unknown word gives no value, which is how an update can report it and leave the switch as
  // it was.
  EXPECT_FALSE(ParseRemoteBool("maybe"));
}

}  // namespace
}  // namespace pel
