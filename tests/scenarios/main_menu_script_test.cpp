// Harness flows driven by timed input scripts through the same runner the game program's --script
// flag uses: the main menu's Classic road (a new player's first tap plays level 1, the menu hidden under
// it), the quit question, and a script's dump of the window stack.
#include <gtest/gtest.h>

#include <cmath>

#include "../shell/shell_world.h"
#include "platform/storage/settings_store.h"
#include "shell/script/script_runner.h"
#include "shell/windows/window_stack_dump.h"
#include "support/temp_folder.h"

namespace pel::test {
namespace {

// Runs `script` on the world until it is finished and `tail` seconds more.
std::vector<std::string> RunScript(ShellWorld& world, const char* script, EngineScriptHost& host, double tail = 0.5) {
  auto runner = ScriptRunner::FromText(script);
  EXPECT_TRUE(runner.ok()) << runner.error();
  // Script times count from the moment of this call, not from the world's own zero, so a world
  // that has already stepped can still be driven. With the last command at 8.5 s and the default
  // tail, the loop runs until the clock is at least 9 s past the start.
  const Micros start = world.h.now();
  const Micros end = start + runner->endTime() + SecondsToMicros(tail);
  while (world.h.now() < end) {
    // The script is asked for input with the time the coming frame will reach, and Step takes that
    // input. AfterStep then gets the time actually reached, so its work sees the frame already
    // run.
    const Micros next = FrameTime(world.h.frame() + 1);
    world.Step(runner->BeforeStep(next - start, host));
    runner->AfterStep(world.h.now() - start, host);
  }
  EXPECT_TRUE(runner->finished());
  return runner->errors();
}

TEST(MainMenuScript, PlayPauseResumeAndQuit) {
  TempFolder folder;
  // Declaration order matters: the engine keeps a pointer to the store, and locals are destroyed
  // in reverse, so the store outlives the world and the folder outlives the database file inside
  // it.
  SettingsStore settings((folder.fs() / "settings.sqlite3").string());
  ShellWorld world;
  world.engine.SetSettingsStore(&settings);
  EngineScriptHost host(world.engine);
  std::vector<std::string> dumps;
  // Keeps each dump in memory as "file:json" instead of writing it, so name, order and window
  // stack are compared together below.
  host.dump = [&](const std::string& file) {
    dumps.push_back(file + ":" + WindowStackJson().dump());
    return Status::Ok();
  };
  auto errors = RunScript(world,
                    "AT 1 tap UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/btnClassicMode\n"
                    "AT 2 dump a.json\n"
                    "AT 2.1 key back\n"
                    "AT 3 dump b.json\n"
                    "AT 3.1 tap UICanvas/PausePopup/SafeArea/MainContent/btnResume\n"
                    "AT 4 dump c.json\n"
                    "AT 4.1 tap UICanvas/Gameplay/SafeArea/btnPause\n"
                    "AT 5.5 tap UICanvas/PausePopup/SafeArea/MainContent/btnHome\n"
                    "AT 6.5 key back\n"
                    "AT 7.5 tap UICanvas/QuitGamePopup/SafeArea/MainContent/btnYes\n"
                    "AT 8.5 dump d.json\n",
                    host);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(dumps.size(), 4u);
  // The top window comes first. A level deactivates the menu beneath it, while the pause popup in
  // the next dump leaves Gameplay active.
  EXPECT_EQ(dumps[0],
            R"(a.json:[{"active":true,"name":"Gameplay"},{"active":false,"name":"MainMenu"}])");
  EXPECT_EQ(dumps[1],
            R"(b.json:[{"active":true,"name":"PausePopup"},{"active":true,"name":"Gameplay"},{"active":false,"name":"MainMenu"}])");
  EXPECT_EQ(dumps[2], R"(c.json:[{"active":true,"name":"Gameplay"},{"active":false,"name":"MainMenu"}])");
  EXPECT_EQ(dumps[3], R"(d.json:[{"active":true,"name":"MainMenu"}])");
  // The counters cover the whole run, so a second call at any step would fail here too.
  EXPECT_EQ(world.activity->homeCalls, 1);
  EXPECT_EQ(world.activity->backgroundCalls, 1);
}

TEST(MainMenuScript, ATapOnAMissingObjectIsReportedAndTheRunGoesOn) {
  TempFolder folder;
  SettingsStore settings((folder.fs() / "settings.sqlite3").string());
  ShellWorld world;
  world.engine.SetSettingsStore(&settings);
  EngineScriptHost host(world.engine);
  auto errors = RunScript(world,
                    "AT 0.5 tap UICanvas/NoSuchWindow/btn\n"
                    "AT 1 key back\n",
                    host);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 1"), std::string::npos);
  // The back key on the script's second line still opened the quit question, which shows that the
  // failed tap did not stop the run.
  EXPECT_EQ(world.stack->PeekScreenName(), "QuitGamePopup");
}

TEST(MainMenuScript, ResizeReachesTheEngineAndTheHost) {
  TempFolder folder;
  SettingsStore settings((folder.fs() / "settings.sqlite3").string());
  ShellWorld world;
  world.engine.SetSettingsStore(&settings);
  EngineScriptHost host(world.engine);
  int w = 0, h = 0;
  host.resize = [&](int width, int height) {
    w = width;
    h = height;
  };
  auto errors = RunScript(world, "AT 0.2 resize 960x540\nAT 0.3 screenshot x.png\n", host);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 540);
  EXPECT_EQ(world.engine.screenWidth(), 960);
  EXPECT_EQ(world.engine.screenHeight(), 540);
  // The resize succeeds, so the single error comes from the screenshot command.
  ASSERT_EQ(errors.size(), 1u) << "no screenshot function was given";
}

}  // namespace
}  // namespace pel::test
