// Where a level is looked for, in order, with every source present or missing in a temporary data
// folder: persistent files, the shipped slot levels (a resource folder) and the asset bundles; a hard
// variant that does not read as a level gives way to the level itself.
#include "support/temp_folder.h"
#include "state/levels/level_finder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "board_builder.h"
#include "platform/formats/zip_archive.h"
#include "play/level_file_writer.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"
#include "state/levels/assetbundle_manager.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

// Hard variants are read before they are taken, so the ones in these tests are levels.
const std::string kHard = WriteLevelFile(test::BoardContent({"02:aa 13:ab", "13:bb 02:ab"}));
// Its text differs from that of kHard, so a comparison of texts tells which of two hard variants
// was returned.
const std::string kHardTwo = WriteLevelFile(test::BoardContent({"02:aa 13:ab ..", "13:bb 02:cc 13:cc"}));

// The temporary folder gets one subfolder for each place a level can come from, and src_ ties them
// together for FindLevel. src_ holds plain pointers to what bundles_ and settings_ own, so a test
// that replaces bundles_ must set src_.bundles again before the next lookup.
class LevelFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<test::TempFolder>("pel_finder_");
    // A fatal failure here leaves SetUp at once; GoogleTest then skips the test body but still
    // runs TearDown, where resetting the empty pointers does nothing.
    ASSERT_TRUE(folder_->made());
    root_ = folder_->fs();
    fs::create_directories(root_ / "persistent");
    fs::create_directories(root_ / "streaming");
    fs::create_directories(root_ / "resources");
    settings_ = std::make_unique<SettingsStore>((root_ / "settings.sqlite3").string());
    bundles_ = std::make_unique<AssetbundleManager>((root_ / "streaming").string(), (root_ / "resources").string());
    src_.persistentFolder = (root_ / "persistent").string();
    src_.bundles = bundles_.get();
    src_.settings = settings_.get();
    // The lambda reads slot_ at the time of the call, so a test switches the slot folder by
    // assigning slot_ and need not touch src_.
    src_.classicSlotFolder = [this] { return slot_; };
    // The path comes without its extension: "Levels-15/3" reads resources/Levels-15/3.xml. A file
    // that cannot be opened counts as absent, while an empty file gives an empty text.
    src_.shippedText = [this](std::string_view path) -> std::optional<std::string> {
      std::ifstream in(root_ / "resources" / (std::string(path) + ".xml"), std::ios::binary);
      if (!in) return std::nullopt;
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
  }
  // The settings store keeps its file inside the temporary folder, so both users of the folder go
  // before the folder itself.
  void TearDown() override {
    bundles_.reset();
    settings_.reset();
    folder_.reset();
  }
  // Missing parent folders are created and an existing file is replaced. Binary mode keeps the
  // bytes as given, so tests can compare the text found with the text written.
  void File(const fs::path& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  // The archive is written under the bare name, with no extension. The assertion leaves just this
  // helper: a failed write fails the test, but the test body goes on.
  void Bundle(const std::string& name, std::vector<ZipEntry> entries) {
    ASSERT_TRUE(WriteZipArchive((root_ / "streaming" / name).string(), entries).ok());
  }

  std::unique_ptr<test::TempFolder> folder_;
  fs::path root_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<AssetbundleManager> bundles_;
  LevelSources src_;
  std::string slot_ = "Levels/";
};

TEST_F(LevelFinderTest, ClassicLooksInOrderAndTakesTheFirstSource) {
  // Each row removes the source that won in the row before.
  Bundle("levels", {{"levels/12_h.xml", kHardTwo}, {"levels/12.xml", "bundle"}});
  File("persistent/Levels/12_h.xml", kHard);
  File("persistent/Levels/12.xml", "persistent");
  File("resources/Levels-15/3.xml", "slot");
  // The stored choice names the shipped file, so level 12 is served from Levels-15/3.xml and not
  // from a file named 12.
  settings_->SetString(keys::DifficultySlotLevelKey("ClassicMode", 12), "3");
  slot_ = "Levels-15/";
  LevelQuery q;
  q.levelNo = q.currentLevel = 12;
  struct Row {
    LevelSource source;
    std::string text;
    bool hard;
    const char* modeType;
    bool dd;
  };
  // The order of the rows is the order of precedence under test. The slot row shows that ModeType
  // and isHardLevel are separate: it reports "hard" with isHardLevel false, while the two _h files
  // do the reverse.
  const Row rows[] = {{LevelSource::PersistentHard, kHard, true, "easy", false},
                      {LevelSource::Persistent, "persistent", false, "easy", false},
                      {LevelSource::DifficultySlot, "slot", false, "hard", true},
                      {LevelSource::BundleHard, kHardTwo, true, "easy", true},
                      {LevelSource::Bundle, "bundle", false, "easy", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(LevelSourceName(r.source));
    auto found = FindLevel(q, src_);
    // Stopping here matters twice: found is dereferenced below, and the later rows rely on this
    // pass having removed its source.
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found->source, r.source);
    EXPECT_EQ(found->text, r.text);
    EXPECT_EQ(found->isHardLevel, r.hard);
    EXPECT_EQ(found->ModeType, r.modeType);
    EXPECT_EQ(found->ddStart, r.dd);
    switch (r.source) {
      case LevelSource::PersistentHard: fs::remove(root_ / "persistent/Levels/12_h.xml"); break;
      case LevelSource::Persistent: fs::remove(root_ / "persistent/Levels/12.xml"); break;
      // Nothing is stored under resources/Levels in this test, so going back to that folder takes
      // the slot source away.
      case LevelSource::DifficultySlot: slot_ = "Levels/"; break;
      case LevelSource::BundleHard:
        // A new manager starts with nothing loaded, so the old archive's 12_h.xml cannot be served
        // after the file is rewritten. The assignment destroys the old manager, hence the new
        // pointer in src_.
        bundles_ = std::make_unique<AssetbundleManager>((root_ / "streaming").string(), (root_ / "resources").string());
        src_.bundles = bundles_.get();
        Bundle("levels", {{"levels/12.xml", "bundle"}});
        break;
      default: break;
    }
  }
  // Nothing left: a failure naming where it looked.
  bundles_ = std::make_unique<AssetbundleManager>((root_ / "streaming").string(), (root_ / "resources").string());
  src_.bundles = bundles_.get();
  fs::remove(root_ / "streaming/levels");
  auto none = FindLevel(q, src_);
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().find("Levels/12"), std::string::npos) << none.error();
}

TEST_F(LevelFinderTest, ADamagedHardVariantGivesWayToTheLevel) {
  LevelQuery q;
  q.levelNo = q.currentLevel = 50;
  q.isReplay = true;
  // Each file is written when it has a text (an empty text makes an empty file).
  struct Case {
    const char* what;
    std::optional<std::string> persistentHard, persistent, bundleHard;
    LevelSource want;
    std::string text;
  };
  // The first half of a good level file: it begins like a level and then breaks off.
  const std::string broken = kHard.substr(0, kHard.size() / 2);
  // In a row, {} means the file is not written at all, which is a different case from "", a file
  // that exists with no content.
  const Case cases[] = {
      {"a cut-off persistent hard variant: the persistent level", broken, "persistent level", {}, LevelSource::Persistent, "persistent level"},
      {"a hard variant that is not a level: the persistent level", "<Level><oops", "persistent level", {}, LevelSource::Persistent, "persistent level"},
      {"an empty hard variant: the persistent level", "", "persistent level", {}, LevelSource::Persistent, "persistent level"},
      {"a damaged bundle hard variant: the bundle level", {}, {}, broken, LevelSource::Bundle, "bundle level"},
      {"damaged hard variants in both: the bundle level", broken, {}, "<x/>", LevelSource::Bundle, "bundle level"},
      {"a good hard variant is still taken first", kHard, "persistent level", {}, LevelSource::PersistentHard, kHard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before wrote; on the first pass the folder does not exist yet, which
    // remove_all accepts.
    fs::remove_all(root_ / "persistent/Levels");
    if (c.persistentHard) File("persistent/Levels/50_h.xml", *c.persistentHard);
    if (c.persistent) File("persistent/Levels/50.xml", *c.persistent);
    bundles_ = std::make_unique<AssetbundleManager>((root_ / "streaming").string(), (root_ / "resources").string());
    src_.bundles = bundles_.get();
    // The plain level is in every case's bundle, so a lookup that rejects both hard variants and
    // finds no persistent level still ends in a result.
    std::vector<ZipEntry> bundle = {{"levels/50.xml", "bundle level"}};
    if (c.bundleHard) bundle.insert(bundle.begin(), ZipEntry{"levels/50_h.xml", *c.bundleHard});
    Bundle("levels", bundle);
    auto found = FindLevel(q, src_);
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found->source, c.want);
    EXPECT_EQ(found->text, c.text);
    EXPECT_EQ(found->isHardLevel, c.want == LevelSource::PersistentHard);
  }
}

TEST_F(LevelFinderTest, SlotLevelNamesAndTheirFallback) {
  File("resources/Levels-15/4_h.xml", "dynamic slot level");
  File("resources/Levels-9/7.xml", "fixed slot level");
  Bundle("levels", {{"levels/7.xml", "bundle"}});
  LevelQuery q;
  q.levelNo = q.currentLevel = 7;
  // A dynamic slot folder names its level through the stored choice.
  settings_->SetString(keys::DifficultySlotLevelKey("ClassicMode", 7), "4_h");
  slot_ = "Levels-15/";
  EXPECT_EQ(FindLevel(q, src_)->text, "dynamic slot level");
  // Another folder serves the level of the current number.
  slot_ = "Levels-9/";
  // The choice "4_h" is still stored for level 7, yet 7.xml is served: this folder does not
  // consult it.
  EXPECT_EQ(FindLevel(q, src_)->text, "fixed slot level");
  // A choice that names no shipped level, or one that would leave the folder, falls to the bundle.
  slot_ = "Levels-15/";
  for (const char* bad : {"99", "../../persistent/x", ""}) {
    settings_->SetString(keys::DifficultySlotLevelKey("ClassicMode", 7), bad);
    auto found = FindLevel(q, src_);
    ASSERT_TRUE(found.ok()) << bad;
    EXPECT_EQ(found->source, LevelSource::Bundle) << bad;
  }
  // Other modes never ask for a slot.
  q.mode = GameModes::ExpertMode;
  q.folder = "RotateLevels";
  int asked = 0;
  src_.classicSlotFolder = [&asked] {
    ++asked;
    return std::string("Levels-15/");
  };
  // The lookup runs through to failure, so a count of zero also rules out the slot as a last
  // resort.
  EXPECT_FALSE(FindLevel(q, src_).ok());
  EXPECT_EQ(asked, 0);
}

TEST_F(LevelFinderTest, DailyLooksInThePersistentFolderThenItsBundle) {
  Bundle("dailychallangelevels", {{"dailychallangelevels/2/9.xml", "bundle daily"}});
  LevelQuery q;
  q.mode = GameModes::DailyChallangeMode;
  q.folder = "DailyChallangeLevels";
  q.dailyName = "2/9";
  auto fromBundle = FindLevel(q, src_);
  ASSERT_TRUE(fromBundle.ok()) << fromBundle.error();
  EXPECT_EQ(fromBundle->source, LevelSource::DailyBundle);
  EXPECT_EQ(fromBundle->text, "bundle daily");
  // Unlike a classic level taken from a bundle, a daily one leaves ddStart false.
  EXPECT_FALSE(fromBundle->ddStart);
  // The bundle still holds the same daily level, so this shows precedence and not just a second
  // place to look.
  File("persistent/DailyChallangeLevels/2/9.xml", "persistent daily");
  EXPECT_EQ(FindLevel(q, src_)->source, LevelSource::DailyPersistent);
  q.dailyName = "2/19";
  EXPECT_FALSE(FindLevel(q, src_).ok());
}

TEST_F(LevelFinderTest, MatchFoldersUseTheBundleOfTheirFirstPart) {
  Bundle("multiplayer", {{"multiplayer/easy/3.xml", "easy 3"}, {"multiplayer/hard/3.xml", "hard 3"}});
  // The first part keeps its capitals here, although the archive and its entries are written in
  // lower case.
  EXPECT_EQ(BundleNameForFolder("Multiplayer/Easy"), "Multiplayer");
  EXPECT_EQ(BundleNameForFolder("Levels"), "Levels");
  LevelQuery q;
  q.mode = GameModes::MultiplayerMode;
  q.gameType = GameType::MultiplayerMode;
  // Both entries are numbered 3, so the second part of the folder alone decides which text comes
  // back.
  q.levelNo = 3;
  for (auto [folder, text] : {std::pair{"Multiplayer/Easy", "easy 3"}, std::pair{"Multiplayer/Hard", "hard 3"}}) {
    q.folder = folder;
    auto found = FindLevel(q, src_);
    ASSERT_TRUE(found.ok()) << folder << ": " << found.error();
    EXPECT_EQ(found->text, text);
    EXPECT_FALSE(found->ddStart);
  }
}

TEST_F(LevelFinderTest, FolderNamesFromOutsideNeverLeaveTheirFolders) {
  // This file sits one level above the persistent folder. From persistent/x, the daily name
  // "../../secret" would climb to persistent, then to the root, and reach it; the folder x exists
  // so that this path could resolve.
  File("secret.xml", "outside");
  File("persistent/x/1.xml", "inside");
  LevelQuery q;
  q.mode = GameModes::MasterMode;
  // An absolute name such as "/etc" matters because joining it to a filesystem path discards
  // everything before it.
  for (const char* folder : {"..", "../", "x/..", "", "/etc", "a\\b"}) {
    q.folder = folder;
    q.levelNo = 1;
    auto found = FindLevel(q, src_);
    // The message is built just when the expectation fails, that is when a level was found, so
    // reading found->text there is valid.
    EXPECT_FALSE(found.ok()) << folder << " found " << found->text;
  }
  q.mode = GameModes::DailyChallangeMode;
  q.folder = "x";
  q.dailyName = "../../secret";
  EXPECT_FALSE(FindLevel(q, src_).ok());
}

}  // namespace
}  // namespace pel
