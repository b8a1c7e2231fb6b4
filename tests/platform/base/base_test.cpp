// Number text, the PRNG and logging of platform/base.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <set>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/base/prng.h"
#include "platform/base/time.h"

namespace pel {
namespace {

TEST(NumText, IntegerParsing) {
  struct Case {
    const char* text;
    std::optional<int> want;
  } cases[] = {
      {"12", 12},        {" -7 ", -7},        {"+3", 3},       {"", std::nullopt},
      {"abc", std::nullopt}, {"1,000", std::nullopt}, {"1.5", std::nullopt}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt}, {"-", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.want) << c.text;
}

TEST(NumText, DecimalParsingIgnoresProcessLocale) {
  // A decimal-comma locale must not change how "0.5" reads.
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  // Without the locale the test would run under "C" and prove nothing (scripts/setup.sh installs it).
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale in force does not use a decimal comma";
  ASSERT_EQ(std::strtod("0,5", nullptr), 0.5) << "the C library reads with the decimal comma";
  EXPECT_EQ(ParseDouble("0.5"), 0.5);
  EXPECT_EQ(ParseFloat("-1.25"), -1.25f);
  EXPECT_EQ(ParseDouble("1,234.5"), 1234.5);
  EXPECT_EQ(ParseDouble("1E+07"), 1e7);
  EXPECT_EQ(ParseDouble("0,5"), 5.0);  // "," is a thousands separator in en-US
  EXPECT_FALSE(ParseDouble("1.2.3"));
  EXPECT_FALSE(ParseDouble("NaN"));
  EXPECT_FALSE(ParseDouble("1e999"));
  EXPECT_FALSE(ParseDouble("."));
  EXPECT_FALSE(ParseDouble("1e"));
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumText, Printing) {
  EXPECT_EQ(FormatGeneral(0.1f, 7), "0.1");
  EXPECT_EQ(FormatGeneral(1.0f / 3.0f, 7), "0.3333333");
  EXPECT_EQ(FormatGeneral(1e7, 7), "1E+07");
  EXPECT_EQ(FormatGeneral(0.00001, 7), "1E-05");
  EXPECT_EQ(FormatGeneral(0.0001, 7), "0.0001");
  EXPECT_EQ(FormatGeneral(-2.5, 7), "-2.5");
  EXPECT_EQ(FormatGeneral(123456789.0, 7), "1.234568E+08");
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(16777216.0f), "16777216");
  EXPECT_EQ(FormatFloat(1e7f), "1E+07");
  EXPECT_EQ(FormatFloat(0.75f), "0.75");
  EXPECT_EQ(FormatDouble(100.0), "100");
  EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.30000000000000004");
  // Shortest float text reads back to the same float.
  Prng r(7);
  for (int i = 0; i < 2000; ++i) {
    const float f = r.Range(-1e6f, 1e6f);
    EXPECT_EQ(ParseFloat(FormatFloat(f)), f);
  }
}

TEST(Prng, FixedSeedFixedSequenceAndBounds) {
  Prng a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU64(), b.NextU64());
  Prng r(1);
  std::set<int> seen;
  for (int i = 0; i < 100000; ++i) {
    const int v = r.Range(3, 9);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 9);
    seen.insert(v);
    const float f = r.Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(100000, 1000001) >= 100000, true);
}

TEST(Time, FrameTimesAndConversions) {
  EXPECT_EQ(FrameTime(1), 16666);
  EXPECT_EQ(FrameTime(60), 1'000'000);
  EXPECT_EQ(SecondsToMicros(0.7), 700'000);
  EXPECT_DOUBLE_EQ(MicrosToSeconds(1'500'000), 1.5);
}

TEST(Log, CaptureSeesTaggedLines) {
  LogCapture cap;
  LogWarning("Settings", "store moved aside");
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].tag, "Settings");
  EXPECT_TRUE(cap.Contains("moved aside"));
}

}  // namespace
}  // namespace pel
