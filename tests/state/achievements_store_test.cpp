// The achievements store: the first file made from the shipped list, loading half a second after start,
// tier claims (each paid once), cloud restores, progress reports to the game service, out-of-range values
// and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "achievement_world.h"
#include "platform/base/log.h"
#include "platform/storage/resources.h"
#include "state/achievements/achievement_document.h"
#include "state/achievements/achievement_progress.h"
#include "state/core/settings_keys.h"
#include "state/profile/data_encryptor.h"

namespace pel {
namespace {

// Drives the achievements manager through loads, claims, cloud restores and progress reports, then
// compares the records that must agree: the tiers in memory, the encrypted file read back from
// disk, and the claimed list in the player's profile. A typical test writes a file, loads a
// manager over it, makes one call and checks the records. The file must be written before the
// load, since the manager works on what it read then. A restart swaps engine, settings and profile
// over the same folder, so only what was saved survives it and a manager has to be created again.
// The later tests spoil the file and its previous copy to follow the order of recovery: file,
// copy, then shipped list with the player's claims replayed.
class AchievementStore : public AchievementWorld {};

TEST_F(AchievementStore, FirstLaunchSavesTheShippedListEncrypted) {
  struct Case {
    int multiplayerEnabled;
    bool hasMatchAchievement;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplayerEnabled);
    // Both files have to go: with either left, the second round would load the list saved by the
    // first instead of making a new one from the shipped list.
    std::filesystem::remove(FilePath());
    std::filesystem::remove(FilePath() + ".bak");
    // Set before the load, because the list is made during it. With 1 the shipped list gives 11
    // achievements; with 0, achievement "3" is left out of both memory and the saved file, which
    // leaves 10.
    settings_->SetInt(keys::is_multiplayer_enabled, c.multiplayerEnabled);
    UserDataManager* m = LoadedManager();
    ASSERT_TRUE(m->isLoaded());
    EXPECT_EQ(m->achDetails.size(), c.hasMatchAchievement ? 11u : 10u);
    EXPECT_EQ(m->Find("3") != nullptr, c.hasMatchAchievement);
    EXPECT_EQ(FileValue("3", 0, "id") == "3", c.hasMatchAchievement) << "the saved file matches";
    // Stored encrypted: no plain XML on disk.
    auto bytes = Files::ReadText(FilePath());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("<Achievement"), std::string::npos);
    // The Expert achievement is read but never listed; every listed one has its tiers and texts.
    ASSERT_NE(m->Find("11"), nullptr);
    EXPECT_FALSE(m->Find("11")->isShow);
    for (const Achievements& a : m->achDetails) {
      SCOPED_TRACE(a.id);
      EXPECT_EQ(a.targetCount, 3);
      EXPECT_EQ(a.star, 0);
      EXPECT_EQ(a.isShow, a.id != "11");
      EXPECT_FALSE(a.title.empty());
      for (const Ach_Target& t : a.target) {
        EXPECT_GE(t.totalScore, 1.0f);
        ASSERT_NE(t.Reward(), nullptr);
        EXPECT_GT(t.Reward()->Value, 0);
      }
    }
    // Both rounds share one engine, so this round's manager is destroyed and a frame run before
    // the next one is created.
    harness_->engine().Destroy(m->gameObject());
    harness_->Step();
  }
}

// Looks the shipped list's text keys up in the raw text of each language table, so a key added to
// the list without its entry in either language fails here.
TEST_F(AchievementStore, ShippedTextsExistInEnglishAndSpanish) {
  auto seed = Resources::LoadText(UserDataManager::kSeedResource);
  ASSERT_TRUE(seed);
  // The shipped list is parsed as it is, with no decryption; only the player's saved file is
  // encrypted.
  auto doc = XmlDocument::Parse(seed->text);
  ASSERT_TRUE(doc);
  for (const char* lang : {"EN", "ES"}) {
    SCOPED_TRACE(lang);
    auto table = Resources::LoadText(std::string("Locales/strings-") + lang);
    ASSERT_TRUE(table);
    for (pugi::xml_node a : doc->Root().children("Achievement")) {
      const std::string title = a.attribute("title").as_string();
      // The closing quote is part of the search, so a key must match whole: looking for name="t1"
      // does not find name="t10".
      EXPECT_NE(table->text.find("name=\"" + title + "\""), std::string::npos) << title;
      for (pugi::xml_node t : a.children("target")) {
        const std::string desc = t.attribute("desc").as_string();
        const auto at = table->text.find("name=\"" + desc + "\">");
        // An assertion rather than an expectation, because the position found here is where the
        // next search starts.
        ASSERT_NE(at, std::string::npos) << desc;
        EXPECT_NE(table->text.find("###", at), std::string::npos) << desc << " holds the goal";
      }
    }
  }
}

// The checks fall at 0.4 s and 0.6 s, either side of the half second. The manager is created
// without the fixture's loading helper, which would load at once and hide the delay.
TEST_F(AchievementStore, LoadsHalfASecondAfterStart) {
  UserDataManager* m = CreateManager();
  harness_->Advance(0.4);
  EXPECT_FALSE(m->isLoaded());
  EXPECT_TRUE(m->achDetails.empty());
  harness_->Advance(0.2);
  EXPECT_TRUE(m->isLoaded());
  EXPECT_FALSE(m->achDetails.empty());
}

// A claimed-list entry reads achievement, tiers claimed, completed flag: the third and last claim
// on "1" adds 1_3_1, where the earlier ones end in 0. Tiers 2 and 3 are marked not completed in
// the file, yet are paid because their scores have reached the goal (50 of 50, 200 of 200).
TEST_F(AchievementStore, ClaimingEveryTierCompletesTheAchievementAndPaysEachOnce) {
  WriteFile(kReachedAchievements);
  UserDataManager* m = LoadedManager();
  struct Step {
    GameDataType paid;
    int value;
    const char* claimedList;
  } steps[] = {
      {GameDataType::Coin, 25, "1_1_0"},
      {GameDataType::MagnetPower, 2, "1_1_0;1_2_0"},
      {GameDataType::Coin, 100, "1_1_0;1_2_0;1_3_1"},  // an unknown reward kind pays coins
  };
  int tier = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(tier + 1);
    Achievements* a = m->Find("1");
    // The star count is also the index of the next tier to claim: at star 0 this marks the first
    // tier, at star 2 the third. The mark in memory alone must not refuse the claim, since the
    // payment below is still expected; a mark read from the file does refuse it, as the
    // refused-claims test shows.
    a->target[static_cast<std::size_t>(a->star)].rewardCollected = true;  // as the screen does
    auto reward = m->UpdateAchievementsData(1);
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->RewardType, s.paid);
    EXPECT_EQ(reward->Value, s.value);
    ++tier;
    EXPECT_EQ(a->star, tier);
    EXPECT_EQ(Claimed(), s.claimedList);
    EXPECT_EQ(FileValue("1", 0, "star"), std::to_string(tier));
    EXPECT_EQ(FileValue("1", tier, "rewardCollected"), "True");
    EXPECT_EQ(FileValue("1", tier, "targetCompleted"), "True");
  }
  // The achievement as a whole turns completed only with the last tier, when the star count equals
  // the number of tiers.
  EXPECT_TRUE(m->Find("1")->completed);
  EXPECT_EQ(FileValue("1", 0, "completed"), "True");
  // Every tier is claimed: a further claim pays nothing and records nothing.
  EXPECT_FALSE(m->UpdateAchievementsData(1));
  EXPECT_EQ(Claimed(), "1_1_0;1_2_0;1_3_1");
  EXPECT_EQ(m->Find("1")->star, 3);
  // The player record was saved with the list.
  Restart();
  // The list is now read by a new profile, so it can only come from disk. The test never asks for
  // a save, which shows that the claim itself makes one.
  EXPECT_EQ(Claimed(), "1_1_0;1_2_0;1_3_1");
}

// Each case stops a claim for a different reason: no such achievement, a score of 3 out of 10, a
// reached tier whose reward the file marks as collected, and a star count equal to the tier count,
// where no next tier is left to index.
TEST_F(AchievementStore, RefusedClaimsPayNothing) {
  struct Case {
    const char* name;
    const char* file;  // the achievements file, or null for the reached fixture
    int id;
  } cases[] = {
      {"unknown achievement", nullptr, 99},
      {"tier not reached", nullptr, 4},
      {"tier already collected in the file", R"(<A><Achievement id="5" title="t" star="0" completed="False" targetCount="2" isShow="True">
        <target id="1" targetCompleted="True" rewardCollected="True" rewardType="Coin" rewardValue="9" desc="d" totalScore="1" currentScore="1" />
        <target id="2" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="9" desc="d" totalScore="5" currentScore="0" />
        </Achievement></A>)", 5},
      {"every tier claimed", R"(<A><Achievement id="5" title="t" star="1" completed="True" targetCount="1" isShow="True">
        <target id="1" targetCompleted="True" rewardCollected="True" rewardType="Coin" rewardValue="9" desc="d" totalScore="1" currentScore="1" />
        </Achievement></A>)", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    WriteFile(c.file ? c.file : kReachedAchievements);
    UserDataManager* m = LoadedManager();
    const Achievements* a = m->Find(std::to_string(c.id));
    // Achievement 99 is not in the file, so the lookup gives null; -1 stands in for its star count
    // and lets the same comparison serve every case.
    const int starBefore = a ? a->star : -1;
    EXPECT_FALSE(m->UpdateAchievementsData(c.id));
    EXPECT_EQ(a ? a->star : -1, starBefore);
    // NA is what the claimed list holds while nothing has been claimed, so it is compared as a
    // value and not as an empty string.
    EXPECT_EQ(Claimed(), "NA") << "nothing added to the player's list";
    harness_->engine().Destroy(m->gameObject());
    harness_->Step();
  }
}

TEST_F(AchievementStore, ClaimWritesTheDailyMarkOnlyWhereTheFileHasOne) {
  WriteFile(kReachedAchievements);
  UserDataManager* m = LoadedManager();
  Achievements* daily = m->Find("7");
  ASSERT_TRUE(daily->toDayDone) << "read case-insensitively";
  EXPECT_FLOAT_EQ(daily->target[0].subTotalScore, 1.0f);
  // The file still says TRUE at this point. The claim has to write the value held in memory, so
  // the saved mark becomes False.
  daily->toDayDone = false;  // the screen clears it on a collect
  ASSERT_TRUE(m->UpdateAchievementsData(7));
  EXPECT_EQ(FileValue("7", 0, "toDayDone"), "False");
  EXPECT_EQ(FileValue("7", 0, "completed"), "True");
  EXPECT_EQ(Claimed(), "7_1_1");
  ASSERT_TRUE(m->UpdateAchievementsData(1));
  EXPECT_EQ(FileValue("1", 0, "toDayDone"), "<none>");
}

// The item 4_2_0 means achievement 4, two tiers, not complete. Tiers 1 and 2 go from 3 of 10 and 0
// of 50 to full scores, completed and collected, while tier 3 stays at 0 of 200. Memory and file
// are checked side by side, since a restore must change both.
TEST_F(AchievementStore, CloudRestoreCompletesTheNamedTiers) {
  WriteFile(kReachedAchievements);
  UserDataManager* m = LoadedManager();
  m->AchievementSaveInXml("4_2_0");
  const Achievements* a = m->Find("4");
  EXPECT_EQ(a->star, 2);
  EXPECT_FALSE(a->completed);
  for (int tier : {1, 2}) {
    SCOPED_TRACE(tier);
    const Ach_Target& t = a->target[static_cast<std::size_t>(tier - 1)];
    EXPECT_TRUE(t.targetCompleted);
    EXPECT_TRUE(t.rewardCollected);
    EXPECT_FLOAT_EQ(t.currentScore, t.totalScore);
    EXPECT_EQ(FileValue("4", tier, "targetCompleted"), "True");
    EXPECT_EQ(FileValue("4", tier, "rewardCollected"), "True");
    // Compared as text, so the current score must be written in the same number format as the
    // goal: "10" beside "10", not "10.0".
    EXPECT_EQ(FileValue("4", tier, "currentScore"), FileValue("4", tier, "totalScore"));
  }
  EXPECT_FALSE(a->target[2].rewardCollected);
  EXPECT_EQ(FileValue("4", 3, "rewardCollected"), "False");
  EXPECT_EQ(FileValue("4", 3, "currentScore"), "0");
  EXPECT_EQ(FileValue("4", 0, "star"), "2");
  // The restored tiers are collected: claiming them again pays nothing (the next tier is not reached).
  EXPECT_FALSE(m->UpdateAchievementsData(4));
}

// One bad item must not cost the player the rest of the list: it is clamped or skipped, the other
// items apply, and the result is saved. Star counts only go up, so 4_2_0 followed by 4_1_0 leaves
// 2.
TEST_F(AchievementStore, CloudRestoreSkipsBadItemsClampsAndSavesWhatApplied) {
  struct Case {
    const char* ids;
    int star1, star4;
    bool completed4;
    bool logsOddItem;
  } cases[] = {
      {"4_2_0", 0, 2, false, false},
      {"4_9_1", 0, 3, true, true},            // beyond the tiers: clamped to 3
      {"4_-2_0;1_1_0", 1, 0, false, true},     // negative: clamped to 0; the next item still applies
      {"4;1_2_0", 2, 0, false, true},          // no tier count: skipped, the rest applied and saved
      {"4_x_0;;1_1_0", 1, 0, false, true},     // not an integer; an empty item is passed over
      {"99_3_1;4_1_0", 0, 1, false, false},    // unknown achievement: passed over
      {"4_2_0;4_1_0", 0, 2, false, false},     // a lower count later in the list changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids);
    Restart();
    WriteFile(kReachedAchievements);
    UserDataManager* m = LoadedManager();
    // Opened after the load, so that only lines logged by the restore count towards the odd-item
    // check.
    LogCapture log;
    m->AchievementSaveInXml(c.ids);
    EXPECT_EQ(m->Find("1")->star, c.star1);
    EXPECT_EQ(m->Find("4")->star, c.star4);
    EXPECT_EQ(m->Find("4")->completed, c.completed4);
    EXPECT_EQ(log.Contains("do not read as they are"), c.logsOddItem);
    EXPECT_EQ(FileValue("1", 0, "star"), std::to_string(c.star1)) << "saved";
    EXPECT_EQ(FileValue("4", 0, "star"), std::to_string(c.star4)) << "saved";
    harness_->engine().Destroy(m->gameObject());
    harness_->Step();
  }
}

TEST_F(AchievementStore, CloudIdsReachTheStoreThroughTheProfile) {
  WriteFile(kReachedAchievements);
  UserDataManager* m = CreateManager();  // not loaded yet: the restore loads first
  // No time has passed since the manager was created, so its half-second load has not run. That it
  // is loaded afterwards is the work of this call, which has to load first or there would be no
  // tiers to apply 1_2_0 to.
  profile_->userProfileData()->setCompletedAchievementID("1_2_0", true);
  EXPECT_TRUE(m->isLoaded());
  EXPECT_EQ(m->Find("1")->star, 2);
  EXPECT_EQ(FileValue("1", 0, "star"), "2");
}

// Achievement ids start at 1 and the table of kinds at 0, so id 1 goes with the first entry and id
// 10 with the last. The manager is never loaded here, which is why its list is still empty at the
// end.
TEST_F(AchievementStore, ProgressReportsGoToTheGameServiceByKind) {
  UserDataManager* m = CreateManager();
  using K = GameServiceAchievement;
  const K kinds[] = {K::CompleteLevelsinClassicModes, K::CompleteHardLevelsinClassicModes, K::WinMatchinMultiplayer,
                     K::CompleteLevelsinMasterModes, K::CollectGiftReward, K::CollectDailyReward,
                     K::CompleteEasyLevelinDailyChallenge, K::CompleteMediumLevelinDailyChallenge,
                     K::CompleteHardLevelinDailyChallenge, K::CollectCustomize};
  for (int id = 1; id <= 10; ++id) {
    SCOPED_TRACE(id);
    m->UpdateAchievementsProgress(id, 2.9f, false);  // truncated to 2 steps
    EXPECT_EQ(service_.Steps(kinds[id - 1]), 2);
    EXPECT_TRUE(service_.Unlocked(kinds[id - 1]));
  }
  const int before = service_.requests();
  // Ids 11, 0, 12 and -1 have no kind to report to. The value 0.5 truncates to no steps and -3 is
  // negative. NaN and infinity have to be refused before the conversion to a whole number, which
  // C++ leaves undefined for them.
  struct Nothing {
    int id;
    float value;
  } nothing[] = {{11, 1}, {0, 1}, {12, 1}, {-1, 1}, {1, 0.5f}, {1, -3}, {1, std::nanf("")},
                 {1, std::numeric_limits<float>::infinity()}};
  for (const Nothing& n : nothing) m->UpdateAchievementsProgress(n.id, n.value, true);
  EXPECT_EQ(service_.requests(), before) << "none of these reaches the service";
  EXPECT_TRUE(m->achDetails.empty()) << "progress never touches the local tiers";
  // Signed out: the report reaches the wrapper, which advances nothing.
  service_.SetSignedIn(false);
  m->UpdateAchievementsProgress(1, 5, false);
  EXPECT_EQ(service_.Steps(K::CompleteLevelsinClassicModes), 2);
}

// The tiers present in the file decide the limits: "1" claims five tiers but has two, so its count
// becomes 2 and its star drops from 7 to 2. A count of 0 with one tier becomes 1, and a star of -1
// becomes 0.
TEST_F(AchievementStore, OutOfRangeValuesAreClampedAndLoggedOnce) {
  WriteFile(R"(<A>
    <Achievement id="1" title="t" star="7" completed="False" targetCount="5" isShow="True">
      <target id="1" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="-40" desc="d" totalScore="0" currentScore="-3" />
      <target id="2" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="5000000" desc="d" totalScore="10" currentScore="25" subTotalScore="-1" subCurrentScore="4" />
    </Achievement>
    <Achievement id="2" title="t" star="-1" completed="False" targetCount="0" isShow="True">
      <target id="1" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="5" desc="d" totalScore="3" currentScore="1" />
    </Achievement>
  </A>)");
  LogCapture log;
  UserDataManager* m = LoadedManager();
  struct Expect {
    const char* id;
    int targetCount, star;
  } expects[] = {{"1", 2, 2}, {"2", 1, 0}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.id);
    const Achievements* a = m->Find(e.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->targetCount, e.targetCount);
    EXPECT_EQ(a->star, e.star);
  }
  const Achievements* a = m->Find("1");
  EXPECT_EQ(a->target[0].Reward()->Value, 0);
  EXPECT_FLOAT_EQ(a->target[0].totalScore, 1);
  EXPECT_FLOAT_EQ(a->target[0].currentScore, 0);
  EXPECT_EQ(a->target[1].Reward()->Value, achievement_xml::kMaxRewardValue);
  // A current score is held to its own goal, here 25 to 10. The daily part follows the same rule
  // after its goal has been clamped: -1 becomes 0, so the 4 beside it becomes 0 as well.
  EXPECT_FLOAT_EQ(a->target[1].currentScore, 10);
  EXPECT_FLOAT_EQ(a->target[1].subTotalScore, 0);
  EXPECT_FLOAT_EQ(a->target[1].subCurrentScore, 0);
  // Counts matching lines instead of only looking for one, because the file holds many
  // out-of-range values and a line for each of them would flood the log.
  int clampLines = 0;
  for (const LogLine& l : log.lines()) clampLines += l.message.find("clamped") != std::string::npos ? 1 : 0;
  EXPECT_EQ(clampLines, 1) << "one line for the whole file";
  // An achievement with every tier counted complete cannot be claimed past its tiers.
  EXPECT_FALSE(m->UpdateAchievementsData(1));
}

// Unlike an out-of-range number, a value that cannot be read at all ends the list. Achievement "1"
// comes before the bad "maybe" and is kept; "2" is dropped, and "3" with it because it comes
// later.
TEST_F(AchievementStore, MalformedValueStopsTheListAtThatAchievement) {
  WriteFile(R"(<A>
    <Achievement id="1" title="t" star="0" completed="False" targetCount="1" isShow="True">
      <target id="1" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="5" desc="d" totalScore="3" currentScore="0" />
    </Achievement>
    <Achievement id="2" title="t" star="0" completed="maybe" targetCount="1" isShow="True">
      <target id="1" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="5" desc="d" totalScore="3" currentScore="0" />
    </Achievement>
    <Achievement id="3" title="t" star="0" completed="False" targetCount="1" isShow="True">
      <target id="1" targetCompleted="False" rewardCollected="False" rewardType="Coin" rewardValue="5" desc="d" totalScore="3,5.1" currentScore="0" />
    </Achievement>
  </A>)");
  LogCapture log;
  UserDataManager* m = LoadedManager();
  ASSERT_EQ(m->achDetails.size(), 1u);
  EXPECT_EQ(m->achDetails[0].id, "1");
  EXPECT_TRUE(log.Contains("is not a truth value"));
}

// Classic, master and expert levels count on the first completion only, and a hard classic level
// adds 2 to the 1. Daily challenges ignore the first-completion and hard flags: difficulties 1, 2
// and 3 give 7, 8 and 9, and other values give nothing. The function needs no world, hence the
// plain test.
TEST(CompletionAchievementIds, ByModeDifficultyAndFirstCompletion) {
  using M = GameModes;
  struct Case {
    M mode;
    int daily;
    bool first, hard;
    std::vector<int> ids;
  } cases[] = {
      {M::ClassicMode, 0, true, false, {1}},     {M::ClassicMode, 0, true, true, {1, 2}},
      {M::ClassicMode, 0, false, true, {}},      {M::MasterMode, 0, true, false, {4}},
      {M::MasterMode, 0, false, false, {}},      {M::ExpertMode, 0, true, false, {11}},
      {M::ExpertMode, 0, false, false, {}},      {M::DailyChallangeMode, 1, false, false, {7}},
      {M::DailyChallangeMode, 2, true, false, {8}}, {M::DailyChallangeMode, 3, false, true, {9}},
      {M::DailyChallangeMode, 4, true, false, {}}, {M::DailyChallangeMode, 0, true, false, {}},
      {M::MultiplayerMode, 1, true, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompletionAchievementIds(c.mode, c.daily, c.first, c.hard), c.ids)
        << ValueName(c.mode) << " " << c.daily << " " << c.first << " " << c.hard;
}

// How the achievements file (and possibly its copy) is spoilt before a start.
// DeeplyNested: a well-formed, encrypted file whose elements nest 50,000 deep (a walk by recursion
// over it overflows the stack).
enum class Spoil { Missing, Garbage, Folder, Truncated, DeeplyNested };

// Opens and closes the same number of elements, so the text is well formed and only its depth is
// unusual.
std::string DeeplyNestedText() {
  std::string text = "<AchievementData>";
  for (int i = 0; i < 50'000; ++i) text += "<Achievement>";
  for (int i = 0; i < 50'000; ++i) text += "</Achievement>";
  return text + "</AchievementData>";
}

// Whatever is at the path, file or folder, is removed first; otherwise the folder could not be
// made over an existing file, nor a file written over a folder.
void SpoilAt(const std::string& path, Spoil how) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  switch (how) {
    case Spoil::Missing: break;
    case Spoil::Garbage: std::ofstream(path, std::ios::binary) << "<AchievementData><Achievement id="; break;
    case Spoil::Folder: ::mkdir(path.c_str(), 0755); break;
    case Spoil::Truncated: std::ofstream(path, std::ios::binary) << "QUJD"; break;
    // Encrypted like a real save, so the text gets through decryption and the nesting itself is
    // what the loader has to cope with.
    case Spoil::DeeplyNested: std::ofstream(path, std::ios::binary) << DataEncryptor::Encrypt(DeeplyNestedText()); break;
  }
}

// Each save moves the old file into the copy. The fixture has star 0; after the first claim the
// file has 1 and the copy 0, after the second the file has 2 and the copy 1. Recovery therefore
// has to end at star 1, one claim behind the lost file.
TEST_F(AchievementStore, UnreadableFileIsRestoredFromItsPreviousCopy) {
  for (Spoil how : {Spoil::Missing, Spoil::Garbage, Spoil::Folder, Spoil::Truncated, Spoil::DeeplyNested}) {
    SCOPED_TRACE(static_cast<int>(how));
    std::error_code ec;
    // Clears the whole folder, including the .corrupt-1 file set aside in the round before, which
    // would otherwise satisfy the last check of this round.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(e.path(), ec);
    Restart();
    WriteFile(kReachedAchievements);
    {
      UserDataManager* m = LoadedManager();
      ASSERT_TRUE(m->UpdateAchievementsData(1));  // saved: the copy holds the fixture, the file the claim
      ASSERT_TRUE(m->UpdateAchievementsData(1));  // the copy now holds the first claim
    }
    const auto copy = Files::ReadBytes(FilePath() + ".bak");
    SpoilAt(FilePath(), how);
    Restart();
    LogCapture log;
    UserDataManager* m = LoadedManager();
    EXPECT_TRUE(log.Contains("restored from its previous copy"));
    ASSERT_NE(m->Find("1"), nullptr);
    EXPECT_EQ(m->Find("1")->star, 1) << "the copy's state, not the shipped list";
    // Four achievements is the size of the fixture; the shipped list would give 11.
    EXPECT_EQ(m->achDetails.size(), 4u);
    EXPECT_EQ(FileValue("1", 0, "star"), "1") << "the restored file is written";
    // Writing the restored file must not push the unreadable one into the copy's place, as that
    // would destroy the only good version.
    EXPECT_EQ(Files::ReadBytes(FilePath() + ".bak"), copy) << "the copy is left as it was";
    // Something is set aside only if something was there, so the Missing case leaves nothing. Any
    // kind of entry counts, because in the Folder case a folder is what gets moved.
    EXPECT_EQ(Files::KindOf(FilePath() + ".corrupt-1") != Files::EntryKind::Missing, how != Spoil::Missing);
  }
}

// With file and copy both unreadable, the player's record is the last source of progress. Its
// entries are replayed over the shipped list: 1_1_0 and 1_2_0 bring "1" to star 2, the higher
// count and not the sum, and 6_1_0 brings "6" to star 1, although the spoilt fixture had no such
// achievement.
TEST_F(AchievementStore, WithoutAReadableCopyTheShippedListGetsThePlayersClaimsBack) {
  WriteFile(kReachedAchievements);
  // Records the claim in the player's list. No manager exists yet, so the achievements file plays
  // no part in this step.
  profile_->userProfileData()->setCompletedAchievementID("1_1_0", false);
  profile_->userProfileData()->setCompletedAchievementID("1_2_0", false);
  profile_->userProfileData()->setCompletedAchievementID("6_1_0", false);
  SpoilAt(FilePath(), Spoil::Garbage);
  SpoilAt(FilePath() + ".bak", Spoil::Truncated);
  Restart();
  LogCapture log;
  UserDataManager* m = LoadedManager();
  EXPECT_TRUE(log.Contains("claimed tiers of the player record are put back"));
  EXPECT_EQ(m->achDetails.size(), 11u) << "the shipped list";
  EXPECT_EQ(m->Find("1")->star, 2);
  EXPECT_TRUE(m->Find("1")->target[1].rewardCollected);
  EXPECT_EQ(m->Find("6")->star, 1);
  EXPECT_EQ(FileValue("1", 0, "star"), "2");
  // Both unreadable files are kept aside, not overwritten.
  EXPECT_EQ(Files::KindOf(FilePath() + ".corrupt-1"), Files::EntryKind::File);
  EXPECT_EQ(Files::KindOf(FilePath() + ".bak.corrupt-1"), Files::EntryKind::File);
  // The replay does not add the claims to the player's list a second time.
  EXPECT_EQ(Claimed(), "1_1_0;1_2_0;6_1_0");
}

}  // namespace
}  // namespace pel
