// Crash reports: a child process (this test program run again with the sanitizers' own crash handlers
// off) starts the service starter on a consented settings store, lets the readiness check pass, logs
// lines and keys through the service controller and then crashes one of four ways. The parent finds it
// dead by the expected signal and reads the report beside the data folder: the signal, the keys, the
// last 100 lines (not the 101st from the end), the crashing function among the frames and the memory
// map. Without consent, or with a failed readiness check, a crash leaves no crash folder at all.
// In process: the forwarding rules for empty and blank texts and keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/crash_reporter.h"
#include "platform/storage/files.h"
#include "state/config/firebase_controller.h"
#include "state/config/sdk_initializer.h"
#include "support/settings_engine_test.h"
#include "support/temp_folder.h"

namespace pel {
// The ways the child crashes, with external linkage so that the report's frames name them.
namespace crash_child {
void CrashByNullWrite();
void CrashByAbort();
int CrashByStackOverflow(int depth);
void ReadBoard();
void CrashByThrow() noexcept;

inline volatile int g_never = 0;

__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashByNullWrite() {
  int* volatile target = nullptr;
  *target = 42;
}
// Called through a pointer, so the return address stays inside this function (after a call the
// compiler knows never returns, it would point at the next function).
__attribute__((noinline)) void CrashByAbort() {
  void (*volatile abortNow)() = std::abort;
  abortNow();
  g_never = 1;
}
__attribute__((noinline, no_sanitize("address", "undefined"))) int CrashByStackOverflow(int depth) {
  volatile char pad[2048];
  pad[0] = static_cast<char>(depth);
  if (g_never) return pad[0];
  return CrashByStackOverflow(depth + 1) + pad[0];
}
__attribute__((noinline)) void ReadBoard() { throw std::runtime_error("the board file ran out"); }
// An exception nothing catches: it reaches a function that may not throw, and std::terminate runs.
__attribute__((noinline)) void CrashByThrow() noexcept { ReadBoard(); }

}  // namespace crash_child

namespace {
using namespace crash_child;

// ---- The child's side ----

// Runs only as the child: builds a world on the given folder, answers consent (or not), waits past the
// readiness check, leaves 150 lines and two keys and crashes as told. Skipped in a normal run.
TEST(CrashChild, Run) {
  const char* mode = std::getenv("PELMORA_CRASH_CHILD");
  const char* folder = std::getenv("PELMORA_CRASH_FOLDER");
  if (mode == nullptr || folder == nullptr) GTEST_SKIP() << "runs only as the crash tests' child";
  const std::string m = mode;
  Files::SetPersistentDataPath(folder);
  Files::CreateDirectory(folder);
  SettingsStore store(Files::SettingsStorePath());
  if (m != "unconsented") {
    store.SetInt("GDPRPopup", 1);
    store.SetInt("PersonalizeOfferAcceptSet", 1);
  }
  if (m == "unready") SDKInitializer::CheckDependencies = [] { return std::string("UnavailableMissing"); };
  SDKInitializer::crashReportingEnabled = true;
  test::EngineHarness harness;
  harness.engine().SetSettingsStore(&store);
  harness.engine().CreateObject("Services")->AddComponent<SDKInitializer>();
  harness.Advance(3.5);  // past the 0.25 s attempt, the 2.5 s readiness wait and its answer
  for (int i = 0; i < 150; ++i) FirebaseController::LogCrashlyticsLogs("tap line " + std::to_string(i));
  FirebaseController::LogCrashlyticsCustomKeys("CurrentScreen", "MainMenu");
  FirebaseController::LogCrashlyticsCustomKeys("ad_loaded", "rewarded");
  if (m == "abort") CrashByAbort();
  if (m == "overflow") std::exit(CrashByStackOverflow(0));
  if (m == "throw") CrashByThrow();
  CrashByNullWrite();
  std::_Exit(3);  // not reached
}

// ---- The parent's side ----

struct Death {
  bool signalled = false;
  int signal = 0;
};

Death RunChild(const std::string& mode, const std::string& folder) {
  Death d;
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("PELMORA_CRASH_CHILD", mode.c_str(), 1);
    setenv("PELMORA_CRASH_FOLDER", folder.c_str(), 1);
    // The sanitizers keep out of the way: their own handlers off, so the game's reporter is the one
    // that sees the crash (and no leak check at the abnormal end).
    setenv("ASAN_OPTIONS",
           "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:allow_user_segv_handler=1:"
           "detect_leaks=0:use_sigaltstack=0",
           1);
    setenv("UBSAN_OPTIONS", "halt_on_error=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0", 1);
    const std::string out = folder + "-child.log";
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    (void)f;
    (void)dup2(fileno(stdout), fileno(stderr));
    execl("/proc/self/exe", "crash_child", "--gtest_filter=CrashChild.Run", "--gtest_catch_exceptions=0", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status)) {
    d.signalled = true;
    d.signal = WTERMSIG(status);
  }
  return d;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::filesystem::path> Reports(const std::string& crashFolder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(crashFolder, ec))
    if (e.path().filename().string().rfind("report-", 0) == 0) out.push_back(e.path());
  return out;
}

struct CrashCase {
  const char* mode;
  int signal;
  const char* signalLine;
  const char* frame;  // a function that must be among the report's frames
};

TEST(CrashReport, AChildCrashingFourWaysDiesByTheSignalAndLeavesAReport) {
  const CrashCase cases[] = {
      {"null", SIGSEGV, "signal: SIGSEGV (11)", "CrashByNullWrite"},
      {"abort", SIGABRT, "signal: SIGABRT (6)", "CrashByAbort"},
      {"overflow", SIGSEGV, "signal: SIGSEGV (11)", "CrashByStackOverflow"},
      {"throw", SIGABRT, "exception: the board file ran out", "ReadBoard"},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.mode);
    test::TempFolder root("pel-crash-");
    const std::string data = root / "data";
    const Death d = RunChild(c.mode, data);
    EXPECT_TRUE(d.signalled) << ReadAll(data + "-child.log");
    EXPECT_EQ(d.signal, c.signal);
    const std::string crash = data + "-services/crash";
    const auto reports = Reports(crash);
    ASSERT_EQ(reports.size(), 1u) << ReadAll(data + "-child.log");
    const std::string name = reports[0].filename().string();
    EXPECT_NE(name.find("-"), std::string::npos);
    EXPECT_EQ(name.substr(name.size() - 4), ".txt");
    const std::string report = ReadAll(reports[0]);
    EXPECT_NE(report.find(c.signalLine), std::string::npos) << report.substr(0, 400);
    EXPECT_NE(report.find("  CurrentScreen = MainMenu\n"), std::string::npos);
    EXPECT_NE(report.find("  ad_loaded = rewarded\n"), std::string::npos);
    // The ring: the last 100 of the 150 lines, in order.
    EXPECT_NE(report.find("  tap line 50\n"), std::string::npos);
    EXPECT_NE(report.find("  tap line 149\nbacktrace:\n"), std::string::npos);
    EXPECT_EQ(report.find("  tap line 49\n"), std::string::npos);
    const std::size_t frames = report.find("backtrace:\n");
    const std::size_t maps = report.find("maps:\n");
    ASSERT_NE(frames, std::string::npos);
    ASSERT_NE(maps, std::string::npos);
    EXPECT_NE(report.substr(frames, maps - frames).find(c.frame), std::string::npos) << report.substr(frames, maps - frames);
    EXPECT_NE(report.find("[stack]", maps), std::string::npos);  // the memory map for addr2line
    const std::string crumbs = ReadAll(std::filesystem::path(crash) / "breadcrumbs.log");
    EXPECT_EQ(crumbs.rfind("tap line 50\n", 0), 0u);
    EXPECT_NE(crumbs.find("tap line 149\n"), std::string::npos);
  }
}

TEST(CrashReport, NoReportBeforeConsentNorAfterAFailedReadinessCheck) {
  for (const char* mode : {"unconsented", "unready"}) {
    SCOPED_TRACE(mode);
    test::TempFolder root("pel-crash-");
    const std::string data = root / "data";
    const Death d = RunChild(mode, data);
    EXPECT_TRUE(d.signalled) << ReadAll(data + "-child.log");
    EXPECT_EQ(d.signal, SIGSEGV);
    EXPECT_FALSE(std::filesystem::exists(data + "-services/crash"));
  }
}

TEST(CrashReport, ReportsBeyondTheCapAreRemovedAtInstallOldestFirst) {
  test::TempFolder root("pel-crash-");
  const std::string data = root / "data";
  const std::string crash = data + "-services/crash";
  std::filesystem::create_directories(crash);
  for (int i = 0; i < 12; ++i) std::ofstream(crash + "/report-" + std::to_string(1700000000 + i) + "-1.txt") << "old";
  std::ofstream(crash + "/notes.txt") << "kept";
  EXPECT_TRUE(RunChild("abort", data).signalled);
  const auto reports = Reports(crash);
  EXPECT_EQ(reports.size(), static_cast<std::size_t>(CrashReporter::kKeptReports));
  for (int i = 0; i < 3; ++i)  // the three oldest made room
    EXPECT_FALSE(std::filesystem::exists(crash + "/report-" + std::to_string(1700000000 + i) + "-1.txt"));
  EXPECT_TRUE(std::filesystem::exists(crash + "/report-1700000011-1.txt"));
  EXPECT_TRUE(std::filesystem::exists(crash + "/notes.txt"));
}

// ---- Forwarding rules, in process (no handler installed) ----

class CrashForwarding : public ::testing::Test {
 protected:
  void SetUp() override {
    CrashReporter::ClearForTest();
    FirebaseController::firebaseInitialized = true;
  }
  void TearDown() override {
    FirebaseController::firebaseInitialized = false;
    CrashReporter::ClearForTest();
  }
};

TEST_F(CrashForwarding, EmptyTextsAndKeysAreDroppedBlankOnlyByTheCustomLog) {
  struct Case {
    const char* text;
    bool logKept;     // LogCrashlyticsLogs
    bool customKept;  // SetCustomLog
  };
  const Case cases[] = {{"", false, false}, {"   ", true, false}, {"\t\n", true, false}, {" x ", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    CrashReporter::ClearForTest();
    FirebaseController::LogCrashlyticsLogs(c.text);
    EXPECT_EQ(!CrashReporter::Lines().empty(), c.logKept);
    CrashReporter::ClearForTest();
    FirebaseController::SetCustomLog(c.text);
    EXPECT_EQ(!CrashReporter::Lines().empty(), c.customKept);
  }
  FirebaseController::LogCrashlyticsCustomKeys("CurrentScreen", "");
  FirebaseController::LogCrashlyticsCustomKeys("", "MainMenu");
  EXPECT_EQ(CrashReporter::CustomKey("CurrentScreen"), "");
  FirebaseController::LogCrashlyticsCustomKeys("CurrentScreen", "MainMenu");
  FirebaseController::LogCrashlyticsCustomKeys("CurrentScreen", "Settings");  // replaced, one slot
  EXPECT_EQ(CrashReporter::CustomKey("CurrentScreen"), "Settings");
  // Line breaks inside a line cannot split it in the report.
  CrashReporter::ClearForTest();
  FirebaseController::LogCrashlyticsLogs("one\ntwo");
  EXPECT_EQ(CrashReporter::Lines(), "one two\n");
}

TEST_F(CrashForwarding, NothingIsKeptBeforeTheServiceIsReady) {
  FirebaseController::firebaseInitialized = false;
  FirebaseController::LogCrashlyticsLogs("tap");
  FirebaseController::SetCustomLog("tournament");
  FirebaseController::LogCrashlyticsCustomKeys("CurrentScreen", "GDPRPopup");
  EXPECT_EQ(CrashReporter::Lines(), "");
  EXPECT_EQ(CrashReporter::CustomKey("CurrentScreen"), "");
}

}  // namespace
}  // namespace pel
