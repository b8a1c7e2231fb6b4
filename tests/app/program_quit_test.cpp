// The built program as a desktop session ends it: SIGTERM and SIGINT quit the way closing the window does
// (exit 0, settings committed, the session's close time saved); a second copy on the same data folder is
// refused while the first keeps running; a dump or screenshot never replaces one of the game's own files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "support/consented_data.h"

extern char** environ;

namespace pel {
namespace {

namespace fs = std::filesystem;

class ProgramQuit : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pel-quit-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    data_ = dir_ + "/data";
    // A player who has answered the consent questions: the runs start at the main menu.
    test::WriteConsentedFixture(data_);
  }
  void TearDown() override {
    for (pid_t pid : running_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Starts the game headless on the data folder for a very long run; output goes to `log`.
  pid_t Start(const std::string& log, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {PELMORA_PROGRAM, "--headless", "--seconds", "100000", "--data-dir", data_};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = dir_ + "/" + log;
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, PELMORA_PROGRAM, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    running_.push_back(pid);
    return pid;
  }
  // The exit status, or -1 when it ended by a signal (or did not end within the time).
  int Wait(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) return -2;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::erase(running_, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int SessionCount() {
    if (!Files::FileExists(data_ + "-settings.sqlite3")) return 0;
    SettingsStore s(data_ + "-settings.sqlite3");
    return s.GetInt("currentSessionCount", 0);
  }
  // True once the running game has committed a session beyond `before` to the settings store.
  bool WaitUntilSessionStarted(pid_t pid, int before = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid, nullptr, WNOHANG) != 0) return false;  // it ended early
      if (SessionCount() > before) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string Text(const std::string& name) {
    auto t = Files::ReadBytes(dir_ + "/" + name);
    return t ? *t : std::string();
  }
  std::string dir_, data_;
  std::vector<pid_t> running_;
};

TEST_F(ProgramQuit, TermAndInterruptRunTheWindowCloseQuitPath) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    data_ = dir_ + "/data" + std::to_string(sig);  // a first start each time
    const pid_t pid = Start("run.log");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilSessionStarted(pid)) << Text("run.log");
    {
      SettingsStore s(data_ + "-settings.sqlite3");
      EXPECT_FALSE(s.HasKey("SessionLastClosedTime")) << "not saved before the end";
    }
    ASSERT_EQ(::kill(pid, sig), 0);
    EXPECT_EQ(Wait(pid), 0) << Text("run.log");
    SettingsStore s(data_ + "-settings.sqlite3");
    EXPECT_TRUE(s.HasKey("SessionLastClosedTime")) << "the session's close time is saved";
    EXPECT_NE(s.GetString("SessionLastClosedTime"), "");
    EXPECT_TRUE(Files::FileExists(data_ + "/UserData.xml"));
  }
}

TEST_F(ProgramQuit, SecondCopyOnTheSameFolderIsRefused) {
  const pid_t first = Start("first.log");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitUntilSessionStarted(first)) << Text("first.log");
  const pid_t second = Start("second.log");
  ASSERT_GT(second, 0);
  EXPECT_EQ(Wait(second), 1);
  EXPECT_NE(Text("second.log").find("another copy of the game is already running"), std::string::npos)
      << Text("second.log");
  EXPECT_NE(Text("second.log").find(std::to_string(first)), std::string::npos) << "names the running copy";
  // Another name of the same folder (a symbolic link to it) is the same folder: refused as well, and no
  // second settings store is made beside the link.
  const std::string real = data_;
  ASSERT_EQ(::symlink(real.c_str(), (dir_ + "/alias").c_str()), 0);
  data_ = dir_ + "/alias";
  const pid_t throughLink = Start("alias.log");
  ASSERT_GT(throughLink, 0);
  EXPECT_EQ(Wait(throughLink), 1) << Text("alias.log");
  EXPECT_NE(Text("alias.log").find("another copy of the game is already running"), std::string::npos)
      << Text("alias.log");
  EXPECT_FALSE(fs::exists(dir_ + "/alias-settings.sqlite3"));
  EXPECT_FALSE(fs::exists(dir_ + "/alias.lock"));
  data_ = real;
  // The first copy is untouched by the attempt and ends normally.
  EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first copy still runs";
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(Wait(first), 0) << Text("first.log");
  // Once it has ended, the folder is free again (a killed copy frees it too).
  int sessions = SessionCount();
  const pid_t third = Start("third.log");
  ASSERT_TRUE(WaitUntilSessionStarted(third, sessions)) << Text("third.log");
  ::kill(third, SIGKILL);
  Wait(third);
  sessions = SessionCount();
  const pid_t fourth = Start("fourth.log");
  ASSERT_TRUE(WaitUntilSessionStarted(fourth, sessions)) << Text("fourth.log");
  ::kill(fourth, SIGTERM);
  EXPECT_EQ(Wait(fourth), 0);
}

TEST_F(ProgramQuit, OutputFilesNeverReplaceTheGamesOwnFiles) {
  // A first run makes the game's files.
  const pid_t pid = Start("first.log");
  ASSERT_TRUE(WaitUntilSessionStarted(pid)) << Text("first.log");
  ::kill(pid, SIGTERM);
  ASSERT_EQ(Wait(pid), 0);
  const auto record = Files::ReadBytes(data_ + "/UserData.xml");
  ASSERT_TRUE(record);
  struct Case {
    const char* flag;
    std::string file;
  } cases[] = {
      {"--dump", data_ + "/UserData.xml"},
      {"--screenshot", data_ + "/UserData.xml"},
      {"--dump", data_ + "/../data/RemoteConfigData.json"},
      {"--dump", data_ + "-settings.sqlite3"},
      {"--screenshot", data_ + "-settings.sqlite3-wal"},
      {"--dump", data_ + ".lock"},
      // Through links: one to the record, one to nowhere inside the data folder, one to a link to nowhere.
      {"--dump", dir_ + "/to-record.json"},
      {"--dump", dir_ + "/dangling.json"},
      {"--screenshot", dir_ + "/twice.png"},
  };
  ASSERT_EQ(::symlink((data_ + "/UserData.xml").c_str(), (dir_ + "/to-record.json").c_str()), 0);
  ASSERT_EQ(::symlink((data_ + "/dumped.json").c_str(), (dir_ + "/dangling.json").c_str()), 0);
  ASSERT_EQ(::symlink("dangling.json", (dir_ + "/twice.png").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " " + c.file);
    const bool existed = Files::FileExists(c.file);
    const auto before = Files::ReadBytes(c.file);
    std::vector<std::string> args = {PELMORA_PROGRAM, "--headless", "--seconds", "0.2", "--data-dir", data_, c.flag,
                                     c.file};
    std::string cmd;
    for (const auto& a : args) cmd += "'" + a + "' ";
    cmd += "> '" + dir_ + "/out.log' 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1) << Text("out.log");
    EXPECT_NE(Text("out.log").find("refusing to write"), std::string::npos) << Text("out.log");
    if (existed && c.file.rfind(data_ + "/", 0) == 0) {
      EXPECT_EQ(Files::ReadBytes(c.file), before) << "left as it was";
    }
  }
  EXPECT_EQ(Files::ReadBytes(data_ + "/UserData.xml"), record);
  EXPECT_FALSE(fs::exists(data_ + "/dumped.json")) << "nothing written through the dangling link";
  // A file elsewhere is written as before.
  const int rc = std::system(("'" + std::string(PELMORA_PROGRAM) + "' --headless --seconds 0.2 --data-dir '" + data_ +
                              "' --dump '" + dir_ + "/fine.json' > /dev/null 2>&1")
                                 .c_str());
  EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0);
  EXPECT_TRUE(Files::FileExists(dir_ + "/fine.json"));
}

}  // namespace
}  // namespace pel
