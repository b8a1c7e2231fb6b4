// Runs the built game program as a user or a CI job would: headless for a few seconds with a screenshot and a
// dump, with a script, and in an offscreen SDL window; checks the files it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/datetime.h"
#include "platform/net/cloud_config.h"
#include "platform/render/image.h"
#include "platform/storage/settings_store.h"
#include "state/profile/data_encryptor.h"
#include "support/cloud_env.h"
#include "support/consented_data.h"
#include "support/golden.h"
#include "support/run_folder.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  // One folder per test made by mkdtemp (support/run_folder.h), kept when the test fails.
  void SetUp() override {
    folder = std::make_unique<test::RunFolder>(test::RunFolder::CurrentTestName());
    dir = folder->path();
    // A player who has answered the consent questions: the runs start at the main menu.
    test::WriteConsentedFixture(dir / "data");
  }
  int Run(const std::string& args, const std::string& env = "") {
    std::string cmd = "cd '" + dir.string() + "' && " + env + " '" + PELMORA_PROGRAM + "' --data-dir '" +
                      (dir / "data").string() + "' " + args + " > run.log 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  nlohmann::json Json(const std::string& name) {
    std::ifstream in(dir / name);
    return nlohmann::json::parse(in, nullptr, false);
  }
  std::string Log() {
    std::ifstream in(dir / "run.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::unique_ptr<test::RunFolder> folder;
  fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunWritesScreenshotAndDump) {
  ASSERT_EQ(Run("--headless --seconds 3 --screenshot out.png --dump out.json"), 0) << Log();
  EXPECT_TRUE(fs::is_directory(dir / "data")) << "the program creates its data folder";
  auto png = LoadImageFile((dir / "out.png").string());
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png->width, 540);
  EXPECT_EQ(png->height, 960);
  int distinct = 0;
  Rgba8 first = png->At(0, 0);
  for (int y = 0; y < png->height; y += 7)
    for (int x = 0; x < png->width; x += 7) distinct += png->At(x, y) == first ? 0 : 1;
  EXPECT_GT(distinct, 100) << "the frame is one flat colour";
  nlohmann::json d = Json("out.json");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["frame"], 180);
  EXPECT_DOUBLE_EQ(d["time"].get<double>(), 3.0);
  EXPECT_EQ(d["screen"], nlohmann::json({540, 960}));
  EXPECT_EQ(d["topWindow"], "MainMenu");
  ASSERT_FALSE(d["windows"].empty());
  EXPECT_EQ(d["windows"][0]["name"], "MainMenu");
  ASSERT_FALSE(d["objects"].empty());
  // Somewhere in the tree: an object with a screen rectangle and a text.
  bool textWithRect = false;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (o.contains("text") && o.contains("rect") && o["rect"].size() == 4) textWithRect = true;
    for (const auto& c : o["children"]) walk(c);
  };
  for (const auto& o : d["objects"]) walk(o);
  EXPECT_TRUE(textWithRect);
}

TEST_F(ProgramTest, SizeFlagGivesALandscapeFrame) {
  ASSERT_EQ(Run("--headless --seconds 0.5 --size 960x540 --screenshot wide.png"), 0) << Log();
  auto png = LoadImageFile((dir / "wide.png").string());
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png->width, 960);
  EXPECT_EQ(png->height, 540);
}

TEST_F(ProgramTest, ScriptedBackKeyOpensTheQuitPopup) {
  // The main menu is up once the loading screen has loaded the main scene (after 1.5 s).
  std::ofstream(dir / "s.txt") << "AT 2.5 key back\nAT 3.5 dump mid.json\nAT 3.5 screenshot mid.png\n";
  ASSERT_EQ(Run("--headless --script s.txt --dump end.json"), 0) << Log();
  nlohmann::json mid = Json("mid.json");
  ASSERT_FALSE(mid.is_discarded());
  EXPECT_EQ(mid["topWindow"], "QuitGamePopup");
  EXPECT_TRUE(fs::exists(dir / "mid.png"));
  EXPECT_TRUE(fs::exists(dir / "end.json"));
}

TEST_F(ProgramTest, ScriptedTapByPathReachesTheButton) {
  std::ofstream(dir / "tap.txt") << "AT 2.7 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\nAT 3.5 dump tap.json\n"
                                    "AT 3.6 tap UICanvas/NoSuchObject\n";
  EXPECT_EQ(Run("--headless --script tap.txt"), 3) << "a missing path is reported with exit code 3";
  nlohmann::json d = Json("tap.json");
  ASSERT_FALSE(d.is_discarded()) << Log();
  EXPECT_EQ(d["topWindow"], "Gameplay");
  EXPECT_NE(Log().find("NoSuchObject"), std::string::npos) << Log();
}

// --developer shows the dynamic-difficulty aids: the main menu's tuning-panel button opens the panel, and
// the overlay shows the recorded values from 3 s (+1 s for its first refresh) after the main scene; without
// the flag the button does not exist.
TEST_F(ProgramTest, DeveloperFlagShowsTheDifficultyAids) {
  std::ofstream(dir / "dd.txt") << "AT 2.5 tap UICanvas/MainMenu/SafeArea/btnDD\nAT 3.5 dump panel.json\n"
                                   "AT 6.5 dump overlay.json\n";
  ASSERT_EQ(Run("--headless --developer --script dd.txt"), 0) << Log();
  nlohmann::json panel = Json("panel.json");
  ASSERT_FALSE(panel.is_discarded()) << Log();
  EXPECT_EQ(panel["topWindow"], "Dynamic_Difficulty");
  nlohmann::json overlay = Json("overlay.json");
  ASSERT_FALSE(overlay.is_discarded());
  std::string ddText;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (o.value("name", "") == "DDText" && o.contains("text")) ddText = o["text"].get<std::string>();
    for (const auto& c : o["children"]) walk(c);
  };
  for (const auto& o : overlay["objects"]) walk(o);
  EXPECT_NE(ddText.find(" : Normal | Curr- 0 | Prev- 0 |  Total: 25 |  "), std::string::npos) << ddText;

  std::ofstream(dir / "plain.txt") << "AT 2.5 tap UICanvas/MainMenu/SafeArea/btnDD\n";
  EXPECT_EQ(Run("--headless --script plain.txt"), 3) << "no developer button without --developer";
}

TEST_F(ProgramTest, BadArgumentsAndMissingScriptFail) {
  EXPECT_EQ(Run("--size 12"), 2);
  EXPECT_EQ(Run("--headless --script missing.txt"), 1);
  // Only a regular file of a bounded size is read as a script: not a device, not a folder (it is not run
  // as an empty script), not a file of gigabytes.
  EXPECT_EQ(Run("--headless --script /dev/zero"), 1);
  EXPECT_NE(Log().find("a regular file is needed"), std::string::npos) << Log();
  EXPECT_EQ(Run("--headless --script /tmp"), 1);
  {
    std::ofstream huge(dir / "huge.txt");
    huge << "AT 0.1 back\n";
  }
  ASSERT_EQ(::truncate((dir / "huge.txt").c_str(), 3LL << 30), 0);
  EXPECT_EQ(Run("--headless --script huge.txt"), 1);
  EXPECT_NE(Log().find("is larger than"), std::string::npos) << Log();
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Log().find("--seconds S"), std::string::npos);
}

TEST_F(ProgramTest, OffscreenWindowRunReadsTheFrameBack) {
  // The GL driver behind SDL's offscreen video keeps allocations past exit; leak checks are off for this run.
  ASSERT_EQ(Run("--seconds 2.5 --screenshot win.png --dump win.json --stats",
                "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0"),
            0)
      << Log();
  // The stats line: 151 steps (0 to 2.5 s at 60 a second); the first frame is presented whole and frames
  // that change nothing are not presented.
  const std::string log = Log();
  long long steps = 0, frames = 0, whole = 0;
  const std::size_t at = log.rfind("stats: ");  // the last line: the whole run
  ASSERT_NE(at, std::string::npos) << log;
  ASSERT_EQ(std::sscanf(log.c_str() + at, "stats: %lld steps", &steps), 1) << log;
  const std::size_t presented = log.find(" frames presented (", at);
  ASSERT_NE(presented, std::string::npos) << log;
  const std::size_t comma = log.rfind(", ", presented);
  ASSERT_EQ(std::sscanf(log.c_str() + comma, ", %lld frames presented (%lld whole)", &frames, &whole), 2) << log;
  EXPECT_EQ(steps, 151);
  EXPECT_GE(whole, 1);
  EXPECT_LE(whole, frames);
  EXPECT_LT(frames, steps) << "frames without change are not presented";
  auto png = LoadImageFile((dir / "win.png").string());
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png->width, 540);
  EXPECT_EQ(png->height, 960);
  EXPECT_EQ(Json("win.json")["topWindow"], "MainMenu");
}

// The real windows, built from the game's templates and drawn with its font, in both orientations: the main
// menu, the quit popup over it, the level window with the first level's drag lesson and its pause popup. Each screenshot is taken when its window
// is on top (checked in the dump of the same moment), after the opening animations have ended.
class ProgramGolden : public ProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProgramGolden, WindowsMatchTheirGoldens) {
  const std::string size = GetParam();
  const std::string orientation = size == "540x960" ? "portrait" : "landscape";
  std::ofstream(dir / "g.txt") << "AT 3.8 screenshot menu.png\nAT 3.8 dump menu.json\n"
                                  "AT 3.9 key back\n"
                                  "AT 4.9 screenshot quit.png\nAT 4.9 dump quit.json\n"
                                  "AT 5 key back\n"
                                  "AT 6.1 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n"
                                  "AT 9.4 screenshot level.png\nAT 9.4 dump level.json\n"
                                  // The first level's drag lesson covers the pause button with its tap
                                  // layer: the first tap there ends the lesson, the second pauses.
                                  "AT 10.4 tap UICanvas/Gameplay/SafeArea/NormalGamePlay/TopPanel_P/btnPause\n"
                                  "AT 10.7 tap UICanvas/Gameplay/SafeArea/NormalGamePlay/TopPanel_P/btnPause\n"
                                  "AT 12.1 screenshot pause.png\nAT 12.1 dump pause.json\n";
  ASSERT_EQ(Run("--headless --size " + size + " --script g.txt", "LC_ALL= LANG=en_US.UTF-8"), 0) << Log();
  const struct {
    const char* shot;
    const char* top;
    const char* golden;
  } kShots[] = {{"menu", "MainMenu", "main_menu"},
                {"quit", "QuitGamePopup", "quit_game_popup"},
                {"level", "Gameplay", "gameplay"},
                {"pause", "PausePopup", "pause_popup"}};
  for (const auto& s : kShots) {
    SCOPED_TRACE(s.shot);
    EXPECT_EQ(Json(std::string(s.shot) + ".json")["topWindow"], s.top);
    auto png = LoadImageFile((dir / (std::string(s.shot) + ".png")).string());
    ASSERT_TRUE(png.ok()) << png.error();
    test::ExpectGolden(*png, std::string(s.golden) + "_" + orientation, {.drawsText = true});
  }
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, ProgramGolden, ::testing::Values("540x960", "960x540"),
                         [](const auto& info) { return std::string(info.param) == "540x960" ? "Portrait" : "Landscape"; });

// The game run again on the same data folder: after a normal exit and after a SIGKILL mid-run, the language
// chosen on the first run, the session count and the saved record carry over.
class ProgramRestart : public ProgramTest {
 protected:
  // A value of the settings store beside the data folder, read-only so a running game is not disturbed.
  std::optional<std::string> Setting(const std::string& key) {
    sqlite3* db = nullptr;
    const std::string path = (dir / "data").string() + "-settings.sqlite3";
    std::optional<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 1000);
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }
  // The player name in the saved record (decrypted), empty when the record is missing or unreadable.
  std::string RecordedUserName() {
    std::ifstream in(dir / "data" / "UserData.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto plain = DataEncryptor::TryDecrypt(text);
    if (!plain.ok()) return "";
    const auto from = plain->find("<UserName>");
    const auto to = plain->find("</UserName>");
    if (from == std::string::npos || to == std::string::npos || to < from) return "";
    return plain->substr(from + 10, to - from - 10);
  }
  // Starts the game as a child process (its own process, so the kill reaches the game itself).
  pid_t Start(const std::string& args, const std::string& lang) {
    const std::string cmd = "cd '" + dir.string() + "' && LC_ALL= LANG=" + lang + " exec '" + PELMORA_PROGRAM +
                            "' --data-dir '" + (dir / "data").string() + "' " + args + " > run.log 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }
};

TEST_F(ProgramRestart, LanguageSessionsAndRecordCarryOverExitAndKill) {
  // First run: the language comes from the system (Spanish), one session, a new player.
  ASSERT_EQ(Run("--headless --seconds 2.5", "LC_ALL= LANG=es_ES.UTF-8"), 0) << Log();
  EXPECT_EQ(Setting("CurrentLanguage"), "Spanish");
  EXPECT_EQ(Setting("currentSessionCount"), "1");
  const std::string player = RecordedUserName();
  ASSERT_FALSE(player.empty()) << "no readable saved record after the first run";

  // After a normal exit, under another system language: the first choice stays.
  ASSERT_EQ(Run("--headless --seconds 2.5", "LC_ALL= LANG=en_US.UTF-8"), 0) << Log();
  EXPECT_EQ(Setting("CurrentLanguage"), "Spanish");
  EXPECT_EQ(Setting("currentSessionCount"), "2");
  EXPECT_EQ(RecordedUserName(), player);

  // A third run killed once its session is counted (it would run for a day of game time otherwise).
  const pid_t pid = Start("--headless --seconds 86400", "en_US.UTF-8");
  ASSERT_GT(pid, 0);
  bool counted = false;
  for (int waited = 0; waited < 6000 && !counted; ++waited) {
    counted = Setting("currentSessionCount") == std::optional<std::string>("3");
    if (!counted) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(counted) << "the third run never counted its session within 60 s\n" << Log();
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the third run ended before the kill\n" << Log();

  // The run after the kill starts normally and keeps everything.
  ASSERT_EQ(Run("--headless --seconds 2.5", "LC_ALL= LANG=en_US.UTF-8"), 0) << Log();
  EXPECT_EQ(Setting("CurrentLanguage"), "Spanish");
  EXPECT_EQ(Setting("currentSessionCount"), "4");
  EXPECT_EQ(RecordedUserName(), player);
}

// On the local cloud (scripts/test.sh starts it): a player who has answered both consent questions gets a
// cloud identity id, kept in the settings; the next run, offline (no --cloud), keeps it and plays.
TEST_F(ProgramRestart, OnTheLocalCloudAConsentingPlayerGetsAnIdentityTheOfflineRunKeeps) {
  if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
  {
    SettingsStore consent((dir / "data").string() + "-settings.sqlite3");
    consent.SetInt("GDPRPopup", 1);
    consent.SetInt("GDPRPopupNewFlow", 2);
    consent.SetInt("PersonalizeOfferAcceptSet", 1);
  }
  ASSERT_EQ(Run("--headless --seconds 5 --cloud '" + test::CloudFile() + "'"), 0) << Log();
  const std::optional<std::string> id = Setting("UserUniqueId");
  ASSERT_TRUE(id.has_value()) << Log();
  EXPECT_TRUE(IsIdentityIdForm(*id)) << *id;
  ASSERT_EQ(Run("--headless --seconds 2"), 0) << Log();
  EXPECT_EQ(Setting("UserUniqueId"), id);
}

// The lives on the device clock of --clock, which runs with game time: a restart at 3 lives 2,000 s
// after the stamp finds 4, and the panel counts the rest of the interval down with the run (8 s in, about
// 1,592 s are left); a second run with the clock set back before the new stamp earns nothing and counts a
// whole interval from its catch-up. (When the catch-up runs depends on the loading scene, so the panel's
// last second is allowed to differ by one.)
TEST_F(ProgramRestart, TheLivesCatchUpOnTheGivenClockAndASetBackClockEarnsNothing) {
  const std::int64_t start = TicksFromCivil(CivilTime{2026, 3, 28, 12, 0, 0, 0});
  {
    SettingsStore s((dir / "data").string() + "-settings.sqlite3");
    s.SetInt("livesCount", 3);
    s.SetString("lastLifeRefilledTime", std::to_string(ToBinary(start - 2000 * kTicksPerSecond, TimeKind::Local)));
  }
  auto panelShows = [this](std::initializer_list<const char*> texts) {
    std::ifstream in(dir / "end.json");
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* t : texts)
      if (dump.find(std::string("\"Next in ") + t + "\"") != std::string::npos) return true;
    return false;
  };
  ASSERT_EQ(Run("--headless --seconds 8 --clock 2026-03-28T13:00:00+01:00 --dump end.json"), 0) << Log();
  EXPECT_EQ(Setting("livesCount"), "4");
  EXPECT_TRUE(panelShows({"26:31", "26:32", "26:33"})) << "the interval after the one earned";
  ASSERT_EQ(Run("--headless --seconds 8 --clock 2026-03-28T10:00:00Z --dump end.json"), 0) << Log();
  EXPECT_EQ(Setting("livesCount"), "4");
  EXPECT_TRUE(panelShows({"29:54", "29:55", "29:56"})) << "a whole interval from the set-back clock";
}

}  // namespace
}  // namespace pel
