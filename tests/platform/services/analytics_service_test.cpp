// The simulated analytics service: one JSON line per call appended to its log (its folder made on the
// first write), nothing while collection is off, and a log that cannot be written — a full disk, a
// folder that cannot be made, a file that is read-only — drops the calls and says so once, without
// the caller waiting or being told; the log is used again once it can be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/services/analytics_service.h"
#include "support/file_modes_apply.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

std::vector<nlohmann::json> Lines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
  return out;
}

int Count(const LogCapture& log, std::string_view text) {
  int n = 0;
  for (const LogLine& l : log.lines()) n += l.message.find(text) != std::string::npos;
  return n;
}

TEST(SimulatedAnalyticsService, AppendsOneJsonLinePerCallInOrder) {
  test::TempFolder dir;
  const std::string path = dir / "services/analytics.jsonl";  // the folder does not exist yet
  {
    SimulatedAnalyticsService s(path);
    s.SetAnalyticsCollectionEnabled(true);
    s.LogEvent("level_started", {{"classic", std::string("level-12")}});
    s.LogEvent("adfailinfo_video", {{"domain", std::string("net \"x\"\n")}, {"code", std::int64_t{-3}}, {"", std::string()}});
    s.SetUserProperty("Ads_UserType", "Personalize");
    s.SetUserId("abc-123");
    s.SetSessionTimeoutDuration(14400);
    s.LogEvent("bad \xff utf8", {});
    s.Flush();
    EXPECT_EQ(s.linesWritten(), 7);
    s.LogEvent("written at the end", {});
  }  // the destructor writes what is still queued
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 8u);
  for (const auto& l : lines) EXPECT_FALSE(l.is_discarded());
  EXPECT_EQ(lines[0], nlohmann::json({{"collection_enabled", true}}));
  EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"event":"level_started","params":{"classic":"level-12"}})"));
  EXPECT_EQ(lines[2]["params"]["domain"], "net \"x\"\n");
  EXPECT_EQ(lines[2]["params"]["code"], -3);
  EXPECT_EQ(lines[2]["params"][""], "");
  EXPECT_EQ(lines[3], nlohmann::json::parse(R"({"user_property":"Ads_UserType","value":"Personalize"})"));
  EXPECT_EQ(lines[4], nlohmann::json({{"user_id", "abc-123"}}));
  EXPECT_EQ(lines[5], nlohmann::json({{"session_timeout_seconds", 14400}}));
  EXPECT_EQ(lines[7]["event"], "written at the end");
  // A second service on the same log appends after what is there.
  {
    SimulatedAnalyticsService s(path);
    s.LogEvent("next run", {});
  }
  EXPECT_EQ(Lines(path).size(), 9u);
}

TEST(SimulatedAnalyticsService, CollectionOffDropsCallsUntilSwitchedOn) {
  test::TempFolder dir;
  const std::string path = dir / "analytics.jsonl";
  SimulatedAnalyticsService s(path);
  s.SetAnalyticsCollectionEnabled(false);
  s.LogEvent("dropped", {});
  s.SetUserProperty("Levelcomplete", "3");
  s.SetAnalyticsCollectionEnabled(true);
  s.LogEvent("kept", {});
  s.Flush();
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["collection_enabled"], false);
  EXPECT_EQ(lines[1]["collection_enabled"], true);
  EXPECT_EQ(lines[2]["event"], "kept");
}

// Logs that cannot be written: every call is dropped, the warning comes once, the caller goes on.
TEST(SimulatedAnalyticsService, AnUnwritableLogDropsTheEventsAndSaysSoOnce) {
  test::TempFolder dir;
  std::ofstream(dir / "a-file") << "x";
  ASSERT_EQ(::mkdir((dir / "read-only").c_str(), 0755), 0);
  std::ofstream(dir / "read-only/analytics.jsonl") << "";
  ASSERT_EQ(::chmod((dir / "read-only/analytics.jsonl").c_str(), 0444), 0);
  FileModesApply modes;  // root obeys the read-only mode too (the writer thread inherits it)
  ASSERT_TRUE(modes.ok());
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"full disk", "/dev/full"},
      {"folder cannot be made", dir / "a-file/services/analytics.jsonl"},
      {"read-only file", dir / "read-only/analytics.jsonl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    SimulatedAnalyticsService s(c.path);
    for (int i = 0; i < 3; ++i) {
      s.LogEvent("level_started", {{"classic", std::string("level-1")}});
      s.Flush();  // separate batches: each write fails on its own
    }
    EXPECT_EQ(s.linesWritten(), 0);
    EXPECT_EQ(s.linesDropped(), 3);
    EXPECT_EQ(Count(log, "analytics events are dropped"), 1);
  }
}

TEST(SimulatedAnalyticsService, ALogThatCanBeWrittenAgainIsUsedAgain) {
  test::TempFolder dir;
  std::ofstream(dir / "services") << "x";  // a file where the folder should be
  const std::string path = dir / "services/analytics.jsonl";
  LogCapture log;
  SimulatedAnalyticsService s(path);
  s.LogEvent("lost", {});
  s.Flush();
  std::filesystem::remove(dir / "services");
  s.LogEvent("kept", {});
  s.Flush();
  EXPECT_EQ(s.linesDropped(), 1);
  EXPECT_EQ(s.linesWritten(), 1);
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "kept");
  EXPECT_TRUE(log.Contains("is written again"));
}

}  // namespace
}  // namespace pel
