// Runs the built game program as a user or a CI job would: headless for a few seconds with a screenshot and a
// dump, with a script, and in an offscreen SDL window; checks the files it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/render/image.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(PELMORA_BINARY_DIR) / "program_test" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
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
  std::ofstream(dir / "tap.txt") << "AT 2.5 tap UICanvas/MainMenu/SafeArea/btnPlay\nAT 3.5 dump tap.json\n"
                                    "AT 3.6 tap UICanvas/NoSuchObject\n";
  EXPECT_EQ(Run("--headless --script tap.txt"), 3) << "a missing path is reported with exit code 3";
  nlohmann::json d = Json("tap.json");
  ASSERT_FALSE(d.is_discarded()) << Log();
  EXPECT_EQ(d["topWindow"], "Gameplay");
  EXPECT_NE(Log().find("NoSuchObject"), std::string::npos) << Log();
}

TEST_F(ProgramTest, BadArgumentsAndMissingScriptFail) {
  EXPECT_EQ(Run("--size 12"), 2);
  EXPECT_EQ(Run("--headless --script missing.txt"), 1);
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Log().find("--seconds S"), std::string::npos);
}

TEST_F(ProgramTest, OffscreenWindowRunReadsTheFrameBack) {
  // The GL driver behind SDL's offscreen video keeps allocations past exit; leak checks are off for this run.
  ASSERT_EQ(Run("--seconds 2.5 --screenshot win.png --dump win.json",
                "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0"),
            0)
      << Log();
  auto png = LoadImageFile((dir / "win.png").string());
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png->width, 540);
  EXPECT_EQ(png->height, 960);
  EXPECT_EQ(Json("win.json")["topWindow"], "MainMenu");
}

}  // namespace
}  // namespace pel
