// Level packs: which listed pack is the highest, installing a pack (complete packs only, flat or by
// subfolder, never replacing a file, entries leading out skipped, bad or missing levels refusing the
// pack, packs over a cap refused before anything is unpacked, the scratch folder gone afterwards), the
// install on a worker while the frames go on, and on the local cloud the check of a mode (the 25-level
// distance, only the next pack, Expert never, a broken pack leaving the total) with the downloading popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "state/cloud/aws_manager.h"
#include "state/cloud/ip_address_manager.h"
#include "cloud/level_packs.h"
#include "gameplay/level_window_world.h"
#include "platform/formats/zip_archive.h"
#include "platform/ui/button.h"
#include "play/level_file_writer.h"
#include "state/levels/level_download_handler.h"
#include "state/profile/user_profile.h"
#include "support/cloud_env.h"
#include "support/temp_folder.h"
#include "tools/levelgen/level_generator.h"

namespace pel {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

std::string LevelText(int n) { return WriteLevelFile(GenerateLevel("Levels/", std::to_string(n), ClassicLevelShape(std::min(n, 1600), false))); }

// The level files of pack v under "<top>/<sub>/", levels [from, to].
void AddLevels(std::vector<ZipEntry>& out, const std::string& dir, int from, int to) {
  for (int n = from; n <= to; ++n) out.push_back({dir + std::to_string(n) + ".xml", LevelText(n)});
}

std::string ZipBytes(const std::vector<ZipEntry>& entries) {
  TempFolder t("pel-zip-");
  const std::string path = t / "p.zip";
  EXPECT_TRUE(WriteZipArchive(path, entries).ok());
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LevelPackListing, HighestPackAboveTheLastDownloaded) {
  struct Case {
    std::vector<std::string> keys;
    int last, want;
  };
  const Case cases[] = {
      {{"Levels/Classic/", "Levels/Classic/16.zip", "Levels/Classic/17.zip"}, 15, 17},
      {{"Levels/Classic/15.zip", "Levels/Classic/14.zip"}, 15, 0},
      {{"Levels/Classic/x.zip", "Levels/Classic/readme.txt"}, 15, 0},
      {{"Levels/Classic/018.zip"}, 15, 18},
      {{"Levels/Classic/16.zip.old"}, 15, 16},  // every part holding ".zip" counts, read up to its first "."
      {{"Levels/Classic/99999999.zip", "Levels/Classic/20.zip"}, 15, 20},  // not a number we read
      {{}, 15, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HighestListedPack(c.keys, c.last), c.want) << ::testing::PrintToString(c.keys);
}

class LevelPackInstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pack16_ = new std::vector<ZipEntry>;
    AddLevels(*pack16_, "16/", 1601, 1700);
  }
  static void TearDownTestSuite() { delete pack16_; }
  std::string F() const { return root_ / "Levels"; }
  std::string S() const { return root_ / "ZipDataLevels"; }

  static inline std::vector<ZipEntry>* pack16_ = nullptr;
  TempFolder root_{"pel-pack-"};
};

TEST_F(LevelPackInstallTest, CompletePacksInstallWithoutReplacingAndBrokenOnesChangeNothing) {
  struct Case {
    const char* what;
    std::function<std::vector<ZipEntry>()> entries;
    bool ok;
    int installed, kept;
  };
  auto with = [](std::function<void(std::vector<ZipEntry>&)> change) {
    return [change] {
      std::vector<ZipEntry> e = *pack16_;
      change(e);
      return e;
    };
  };
  const Case cases[] = {
      {"a flat pack", with([](auto&) {}), true, 100, 0},
      {"other files and entries leading out are skipped",
       with([](auto& e) {
         e.push_back({"16/readme.txt", "hello"});
         e.push_back({"16/../../evil.xml", LevelText(1)});
         e.push_back({"16/./1601.xml", LevelText(1)});
         e.push_back({"17/1701.xml", LevelText(1701)});
         e.push_back({"16/a/b/1602.xml", LevelText(1602)});
       }),
       true, 100, 0},
      {"a file already there is kept", with([](auto&) {}), true, 99, 1},
      {"a level that does not read refuses the pack", with([](auto& e) { e[40].bytes = "<Level><oops"; }), false, 0, 0},
      {"an over-large level file refuses the pack", with([](auto& e) { e[3].bytes.append(kMaxLevelFileBytes, ' '); }), false, 0, 0},
      {"a missing level refuses the pack", with([](auto& e) { e.pop_back(); }), false, 0, 0},
      {"the wrong top folder is not this pack", with([](auto& e) { for (auto& z : e) z.name[1] = '7'; }), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(F());
    const bool keepOne = c.kept > 0;
    if (keepOne) {
      fs::create_directories(F());
      std::ofstream(fs::path(F()) / "1650.xml") << "earlier";
    }
    auto done = InstallLevelPack(ZipBytes(c.entries()), 16, F(), S());
    EXPECT_EQ(done.ok(), c.ok) << (done.ok() ? "" : done.error());
    EXPECT_FALSE(fs::exists(S())) << "the scratch folder is gone";
    EXPECT_FALSE(fs::exists(root_.fs() / "evil.xml"));
    if (!c.ok) {
      EXPECT_FALSE(fs::exists(fs::path(F()) / "1601.xml")) << "nothing is installed";
      continue;
    }
    EXPECT_EQ(done->installed, c.installed);
    EXPECT_EQ(done->kept, c.kept);
    EXPECT_EQ(Read(fs::path(F()) / "1601.xml"), LevelText(1601));
    EXPECT_EQ(Read(fs::path(F()) / "1650.xml"), keepOne ? "earlier" : LevelText(1650));
    EXPECT_FALSE(fs::exists(fs::path(F()) / "1701.xml"));
    EXPECT_FALSE(fs::exists(fs::path(F()) / "a"));
  }
}

TEST_F(LevelPackInstallTest, SubfolderPacksLandInSubfoldersAndTruncatedArchivesDoNotOpen) {
  std::vector<ZipEntry> e;
  AddLevels(e, "16/Levels-15/", 1601, 1650);
  AddLevels(e, "16/Levels-30/", 1651, 1700);
  const std::string bytes = ZipBytes(e);
  EXPECT_FALSE(InstallLevelPack(bytes.substr(0, bytes.size() - 30), 16, F(), S()).ok());
  EXPECT_FALSE(InstallLevelPack(bytes.substr(0, bytes.size() / 2), 16, F(), S()).ok());
  EXPECT_FALSE(fs::exists(F()));
  auto done = InstallLevelPack(bytes, 16, F(), S());
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(done->installed, 100);
  EXPECT_TRUE(fs::exists(fs::path(F()) / "Levels-15" / "1601.xml"));
  EXPECT_TRUE(fs::exists(fs::path(F()) / "Levels-30" / "1700.xml"));
  EXPECT_FALSE(fs::exists(fs::path(F()) / "1601.xml"));
}

// Packs that look legal but are over a cap: refused as a whole, nothing installed, no scratch folder left
// (a stale one from an earlier stopped install goes too).
TEST_F(LevelPackInstallTest, PacksOverACapAreRefusedAndLeaveNothing) {
  struct Case {
    const char* what;
    std::function<void(std::vector<ZipEntry>&)> change;
    const char* why;  // part of the refusal
  };
  const Case cases[] = {
      {"more entries than a pack has",
       [](auto& e) {
         for (std::size_t i = 0; i <= kMaxLevelPackEntries; ++i) e.push_back({"16/extra/" + std::to_string(i) + ".txt", "x"});
       },
       "entries"},
      {"a level file over the size of any level", [](auto& e) { e[7].bytes.append(3 * kMaxLevelFileBytes, ' '); }, "too large"},
      {"level files together over the unpacked cap",
       [](auto& e) {
         for (auto& z : e) z.bytes.append(kMaxLevelFileBytes - z.bytes.size() - 1, ' ');
       },
       "unpacked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ZipEntry> e = *pack16_;
    c.change(e);
    const std::string bytes = ZipBytes(e);
    ASSERT_LE(bytes.size(), kMaxLevelPackBytes) << "the archive itself is within its cap";
    fs::remove_all(F());
    fs::create_directories(fs::path(S()) / "16");
    std::ofstream(fs::path(S()) / "16" / "1601.xml") << "left by a stopped install";
    auto done = InstallLevelPack(bytes, 16, F(), S());
    ASSERT_FALSE(done.ok());
    EXPECT_NE(done.error().find(c.why), std::string::npos) << done.error();
    EXPECT_FALSE(fs::exists(fs::path(F()) / "1601.xml")) << "nothing is installed";
    EXPECT_FALSE(fs::exists(S())) << "no scratch folder is left";
  }
}

// The handler installs a downloaded pack on a worker: the frame that receives the pack returns before its
// levels count, a later frame raises the total; a pack over a cap changes nothing. The port serves the
// pack from memory at once (the cloud's own path is the local-cloud test below).
TEST_F(LevelPackInstallTest, ThePackInstallsOffTheFrameAndALaterFrameCountsIt) {
  test::LevelWindowWorld w;
  auto* handler = w.engine.CreateObject("LevelDownloadHandler")->AddComponent<LevelDownloadHandler>();
  std::string served = ZipBytes(*pack16_);
  int downloads = 0;
  LevelDownloadHandler::SetPort({
      .list = [](const std::string&, auto done) { done(true, {"Levels/Classic/16.zip"}); },
      .download = [&](const std::string& key, auto done) {
        ++downloads;
        done(key == "Levels/Classic/16.zip", served);
      },
      .topWindowName = [] { return std::string(); },
      .openWindow = [](const std::string&) {},
      .closeTopWindow = [] {},
  });
  struct Case {
    const char* what;
    std::string pack;
    int total;
  };
  std::vector<ZipEntry> overCap = *pack16_;
  for (auto& z : overCap) z.bytes.append(kMaxLevelFileBytes - z.bytes.size() - 1, ' ');
  const Case cases[] = {{"a pack over a cap", ZipBytes(overCap), 1600}, {"a good pack", served, 1700}};
  UserProfile* p = w.profile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    served = c.pack;
    ASSERT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), 1600);
    p->SetClassicLastUnlockLevel(1575);
    const int before = downloads;
    LevelDownloadHandler::CheckForRuntimeLevels(GameModes::ClassicMode);
    EXPECT_EQ(downloads, before + 1);
    EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), 1600) << "the frame goes on before the pack counts";
    EXPECT_TRUE(handler->downloading(GameModes::ClassicMode)) << "and no second download starts meanwhile";
    EXPECT_TRUE(w.RunUntil([&] { return !handler->downloading(GameModes::ClassicMode); }, 60, "the install"));
    EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), c.total);
    EXPECT_EQ(fs::exists(w.root / "persistent" / "Levels" / "1650.xml"), c.total == 1700);
    EXPECT_FALSE(fs::exists(w.root / "persistent" / "ZipDataLevels"));
  }
  LevelDownloadHandler::SetPort({});
}

// ---- On the local cloud ----

class LevelPackCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
    AWSManager::SetCloudConfig(*LoadCloudConfig(test::CloudFile()));
    w_ = std::make_unique<test::LevelWindowWorld>();
    ConnectLevelPacks();
    RegisterLevelPackTemplates();
    w_->engine.CreateObject("IpAddressManager")->AddComponent<IpAddressManager>();
    aws_ = w_->engine.CreateObject("AWSManager")->AddComponent<AWSManager>();
    handler_ = w_->engine.CreateObject("LevelDownloadHandler")->AddComponent<LevelDownloadHandler>();
    w_->Advance(1);
  }
  void TearDown() override {
    w_.reset();
    LevelDownloadHandler::SetPort({});
    AWSManager::SetCloudConfig(CloudConfig{});
  }
  bool Pump(const std::function<bool()>& done, int frames = 900) {
    for (int i = 0; i < frames && !done(); ++i) {
      aws_->services()->http().WaitIdle();
      w_->Step();
    }
    return done();
  }
  void Put(const std::string& key, const std::string& bytes) {
    int status = 99;
    aws_->services()->objects().Put(LevelPackBucket(), key, bytes, [&](int s, const std::string& m) {
      EXPECT_EQ(s, 1) << m;
      status = s;
    });
    ASSERT_TRUE(Pump([&] { return status != 99; }));
  }
  // Runs a check and waits until the handler has nothing in flight (its installs on their workers too).
  void CheckAndSettle(GameModes mode) {
    LevelDownloadHandler::CheckForRuntimeLevels(mode);
    Pump([&] {
      handler_->WaitForInstalls();
      return !handler_->downloading(mode);
    });
    w_->Advance(1);
  }
  fs::path Persistent() const { return w_->root / "persistent"; }

  std::unique_ptr<test::LevelWindowWorld> w_;
  AWSManager* aws_ = nullptr;
  LevelDownloadHandler* handler_ = nullptr;
};

TEST_F(LevelPackCloudTest, ThePackCheckFetchesOnlyTheNextPackWithin25Levels) {
  std::vector<ZipEntry> p16, p17;
  AddLevels(p16, "16/", 1601, 1700);
  AddLevels(p17, "17/", 1701, 1800);
  Put("Levels/Classic/16.zip", ZipBytes(p16));
  Put("Levels/Classic/17.zip", ZipBytes(p17));
  Put("Levels/Master/10.zip", ZipBytes(p16).substr(0, 4000));  // broken
  UserProfile* p = w_->profile;
  ASSERT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), 1600);

  p->SetClassicLastUnlockLevel(1574);
  CheckAndSettle(GameModes::ClassicMode);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), 1600) << "26 levels from the end: no download";
  EXPECT_FALSE(fs::exists(Persistent() / "Levels" / "1601.xml"));

  // 25 from the end: pack 16 only (the check after it stops: 1575 < 1675); the popup on top is closed.
  p->SetClassicLastUnlockLevel(1575);
  w_->stack->SpawnUIScreen(LevelDownloadHandler::kDownloadingPopup, false, true);
  w_->Advance(1);
  ASSERT_EQ(w_->Top(), LevelDownloadHandler::kDownloadingPopup);
  CheckAndSettle(GameModes::ClassicMode);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), 1700);
  EXPECT_EQ(Read(Persistent() / "Levels" / "1650.xml"), LevelText(1650));
  EXPECT_FALSE(fs::exists(Persistent() / "Levels" / "1701.xml"));
  EXPECT_FALSE(fs::exists(Persistent() / "ZipDataLevels"));
  EXPECT_EQ(w_->Top(), "MainMenu");

  // Near the new end the chain goes on to pack 17.
  p->SetClassicLastUnlockLevel(1690);
  CheckAndSettle(GameModes::ClassicMode);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ClassicMode), 1800);
  EXPECT_TRUE(fs::exists(Persistent() / "Levels" / "1800.xml"));

  // Expert is never grown; a broken Master pack leaves the total as it was.
  p->SetExpertLastUnlockLevel(p->GetTotalLevelsInMode(GameModes::ExpertMode));
  const int expert = p->GetTotalLevelsInMode(GameModes::ExpertMode);
  CheckAndSettle(GameModes::ExpertMode);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::ExpertMode), expert);
  const int master = p->GetTotalLevelsInMode(GameModes::MasterMode);
  p->SetMasterLastUnlockLevel(master);
  CheckAndSettle(GameModes::MasterMode);
  EXPECT_EQ(p->GetTotalLevelsInMode(GameModes::MasterMode), master);
  EXPECT_FALSE(fs::exists(Persistent() / "ZipDataMasterLevels"));
}

TEST_F(LevelPackCloudTest, TheDownloadingPopupClosesFromItsButton) {
  GameObject* popup = w_->stack->SpawnUIScreen(LevelDownloadHandler::kDownloadingPopup, false, true);
  ASSERT_NE(popup, nullptr);
  w_->Advance(1);
  popup->Find("SafeArea/MainContent/btnClose")->GetComponent<Button>()->Invoke();
  w_->Advance(1);
  EXPECT_EQ(w_->Top(), "MainMenu");
}

}  // namespace
}  // namespace pel
