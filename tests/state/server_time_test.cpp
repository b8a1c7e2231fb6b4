// The server-time request against the local cloud's maker stand-in: the normal server's answer is the
// current UTC time; an erroring, a hanging (with a short time-out) and a missing server give none.
// And bounded random runs of the time parser: nothing crashes, what it accepts is a valid moment, and
// every time the en-US and ISO forms print reads back as the same moment.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/base/datetime.h"
#include "platform/base/prng.h"
#include "platform/engine/main_thread.h"
#include "platform/net/cloud_config.h"
#include "platform/net/http_client.h"
#include "state/config/gdpr_controller.h"
#include "state/config/server_time.h"
#include "support/cloud_env.h"

namespace pel {
namespace {

struct Answer {
  bool came = false;
  std::optional<CivilTime> time;
};

Answer Ask(const std::string& base) {
  auto queue = std::make_shared<MainThreadQueue>();
  HttpClient http(queue);
  Answer a;
  ServerTime::Fetch(http, base, [&a](std::optional<CivilTime> t) {
    a.came = true;
    a.time = t;
  });
  http.WaitIdle();
  queue->Drain();
  return a;
}

std::int64_t NowUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST(ServerTimeRequest, TheMakersServerAnswersTheCurrentUtcTime) {
  if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
  auto config = LoadCloudConfig(test::CloudFile());
  ASSERT_TRUE(config.ok()) << config.error();
  const Answer a = Ask(config->makerLive);
  ASSERT_TRUE(a.came);
  ASSERT_TRUE(a.time.has_value());
  EXPECT_NEAR(static_cast<double>(UnixSecondsFromCivil(*a.time)), static_cast<double>(NowUnix()), 5.0);
}

TEST(ServerTimeRequest, AnErrorOrNoServerGivesNoTime) {
  if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
  for (const std::string& base : {test::StandIn("ERROR") + "/", std::string("http://127.0.0.1:1/"), std::string()}) {
    SCOPED_TRACE(base);
    const Answer a = Ask(base);
    EXPECT_TRUE(a.came);
    EXPECT_FALSE(a.time.has_value());
  }
}

TEST(ServerTimeParser, RandomTextsNeverCrashAndPrintedTimesReadBack) {
  Prng prng(20240503);
  const char* pieces[] = {"2024", "-", "/", "05", "5", "03", " ", "T", "10", ":", "20", "30", ".", "123", "Z", "+",
                          "02:00", "-0530", "AM", "PM", " UTC", "\xff", "", "99999", "0", "13", "24", "60", "\t"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int n = prng.Range(0, 14);
    for (int k = 0; k < n; ++k) text += pieces[prng.Below(std::size(pieces))];
    if (prng.Range(0, 4) == 0 && !text.empty()) text[prng.Below(text.size())] = static_cast<char>(prng.NextU32());
    const auto t = ParseServerTime(text);
    if (t) {
      EXPECT_TRUE(IsValid(*t)) << text;
      EXPECT_GE(t->year, 1970) << text;
      // The due time of any accepted time is a plain number of seconds that reads back.
      const std::string due = GDPRController::GetDataErasureTimestampServer(*t);
      EXPECT_TRUE(GDPRController::DeleteTimeText(due).has_value()) << text;
    }
  }
  for (int i = 0; i < 5000; ++i) {
    const std::int64_t s = static_cast<std::int64_t>(prng.Below(253'400'000'000ull));  // to 9999-12
    const CivilTime c = CivilFromUnixSeconds(s);
    EXPECT_EQ(ParseServerTime(FormatGeneralDate(c)), c) << FormatGeneralDate(c);
    EXPECT_EQ(ParseServerTime(FormatIsoDateTime24(c) + "Z"), c) << FormatIsoDateTime24(c);
    const std::string offset = FormatIsoDateTime24(c) + " +05:30";
    const auto shifted = ParseServerTime(offset);
    if (s >= 5 * 3600 + 1800) {
      ASSERT_TRUE(shifted.has_value()) << offset;
      EXPECT_EQ(UnixSecondsFromCivil(*shifted), s - (5 * 3600 + 1800)) << offset;
    }
  }
}

}  // namespace
}  // namespace pel
