// The game program's command line: accepted forms and the errors for bad ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_options.h"
#include "device_clock_source.h"
#include "platform/base/datetime.h"

namespace pel {
namespace {

// Turns lists of command-line words into options or a refusal, reads start-time texts into a UTC
// instant with its offset, and drives a clock by hand from such a text. Parse hands the words to
// ParseAppOptions with no program name in front. The tests look at ok() before the fields, because
// a refused line carries an error instead of options. Accepted clock texts are read twice, by
// ParseClockStart directly and through --clock, and both must give the same instant.
Result<AppOptions> Parse(std::vector<std::string> args) { return ParseAppOptions(args); }

TEST(AppOptions, DefaultsArePortraitWithAWindow) {
  auto o = Parse({});
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(o->width, 540);
  EXPECT_EQ(o->height, 960);
  EXPECT_FALSE(o->headless);
  // Having no time limit is accepted here because the run has a window; --headless alone is
  // refused, as Errors checks.
  EXPECT_FALSE(o->seconds.has_value());
  EXPECT_FALSE(o->developer);  // the developer aids stay hidden unless asked for
  EXPECT_FALSE(o->stats);
  EXPECT_EQ(o->ads, "complete");
}

TEST(AppOptions, EveryFlag) {
  // The size is the default with its sides swapped, so a dropped flag or a mix-up of width and
  // height shows.
  auto o = Parse({"--data-dir", "/tmp/d", "--headless", "--size", "960x540", "--seconds", "2.5", "--script", "s.txt",
                  "--screenshot", "a.png", "--dump", "a.json", "--developer", "--cloud", "cloud.json", "--ads", "none", "--stats", "--currency", "EUR"});
  ASSERT_TRUE(o.ok()) << o.error();
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->width, 960);
  EXPECT_EQ(o->height, 540);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_EQ(o->dump, "a.json");
  EXPECT_TRUE(o->developer);
  EXPECT_TRUE(o->stats);
  EXPECT_EQ(o->cloud, "cloud.json");
  EXPECT_EQ(o->ads, "none");
  EXPECT_EQ(o->currency, "EUR");
  // The editor opens landscape unless a size is given.
  auto editor = Parse({"--developer", "--editor"});
  ASSERT_TRUE(editor.ok()) << editor.error();
  EXPECT_TRUE(editor->editor);
  EXPECT_EQ(editor->width, 960);
  EXPECT_EQ(editor->height, 540);
  // Here --editor comes before --developer, so the need for both can be judged only once the whole
  // line is read. The given 1136 also has to win over the editor's own 960.
  auto sized = Parse({"--editor", "--size", "1136x640", "--developer"});
  ASSERT_TRUE(sized.ok());
  EXPECT_EQ(sized->width, 1136);
  EXPECT_FALSE(Parse({})->editor);
  auto match = Parse({"--relay", "https://127.0.0.1:2567", "--realtime", "--remote", "multiplayer_Unlocked=1", "--remote",
                      "JoinAIPlayerRatio=0,0,1", "--remote", "multiplayer_ignoreAI="});
  ASSERT_TRUE(match.ok()) << match.error();
  EXPECT_EQ(match->relay, "https://127.0.0.1:2567");
  EXPECT_TRUE(match->realtime);
  // A repeated --remote adds a pair instead of replacing the last one, and the pairs keep the
  // order given. Commas stay part of the value, and nothing after the equals sign means an empty
  // value, while an empty name such as =1 is refused.
  EXPECT_EQ(match->remote, (std::vector<std::pair<std::string, std::string>>{
                               {"multiplayer_Unlocked", "1"}, {"JoinAIPlayerRatio", "0,0,1"}, {"multiplayer_ignoreAI", ""}}));
  EXPECT_TRUE(Parse({"--help"})->help);
  EXPECT_NE(AppHelpText().find("--developer"), std::string::npos);
  EXPECT_NE(AppHelpText().find("--screenshot FILE"), std::string::npos);
}

TEST(AppOptions, Errors) {
  // Each entry is a whole command line that must fail by itself. A flag that ends the line lacks
  // its value, the --ads words are case-sensitive, and a size takes bare digits on both sides of
  // the x, so one blank or plus sign is enough to refuse it.
  const std::vector<std::vector<std::string>> bad = {
      {"--size"},           {"--size", "540"},      {"--size", "0x960"},     {"--size", "ax960"},
      {"--seconds"},        {"--seconds", "-1"},    {"--seconds", "abc"},    {"--script"},
      {"--frobnicate"},     {"--headless"},         {"--dump"},              {"--data-dir", ""},
      {"--cloud"},          {"--cloud", ""},         {"--currency"},          {"--currency", "EURO"},
      {"--ads"},            {"--ads", "skip"},      {"--ads", "Complete"},
      {"--clock"},          {"--clock", "2026-03-29T01:30:00"},  // no zone
      {"--size", " 540x960"}, {"--size", "540x 960"}, {"--size", "540x960 "}, {"--size", "+540x960"},
      {"--data-dir", "/"},  {"--data-dir", "//"},
      {"--editor"},         {"--editor", "--developer", "--mode", "Classic"},  // a developer's tool; no level with it
      {"--relay"},          {"--relay", "127.0.0.1:2567"}, {"--relay", "file:///etc/passwd"}, {"--remote"},
      {"--remote", "novalue"}, {"--remote", "=1"},  {"--remote", "a b=1"},  {"--remote", "../x=1"},
  };
  for (const auto& args : bad) {
    auto o = Parse(args);
    EXPECT_FALSE(o.ok()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
  EXPECT_TRUE(Parse({"--headless", "--script", "s.txt"}).ok());  // the script says when to stop
}

// The --clock text: the UTC instant and the offset its zone carries; anything malformed is refused.
TEST(ClockStart, ReadsTheInstantAndTheOffsetOfItsZone) {
  const std::int64_t base = UnixMicrosFromCivil(CivilTime{2026, 3, 29, 1, 30, 0, 0});
  struct Case {
    const char* text;
    std::optional<std::int64_t> utc;  // none: refused
    // Seconds east of UTC, so -05:30 is -(5 * 3600 + 30 * 60) = -19800. The instant is the written
    // time minus this: 20:00 on the 28th plus 5:30 is 01:30 on the 29th, which is base. Refused
    // rows never have it compared.
    std::int64_t offset;
  } cases[] = {
      {"2026-03-29T01:30:00Z", base, 0},
      {"2026-03-29T01:30Z", base, 0},
      {"2026-03-29T03:30:00+02:00", base, 7200},
      {"2026-03-28T20:00:00-05:30", base, -19800},
      {"2026-03-29T01:30:00.25Z", base + 250'000, 0},
      {"2026-03-29T01:30:00", std::nullopt, 0},     // no zone
      {"2026-02-30T01:30:00Z", std::nullopt, 0},    // no such day
      {"2026-03-29T24:00:00Z", std::nullopt, 0},
      {"2026-03-29T01:30:60Z", std::nullopt, 0},
      {"2026-03-29T01:30:00+15:00", std::nullopt, 0},  // beyond any zone
      {"2026-03-29T01:30:00+0200", std::nullopt, 0},
      {"2026-03-29 01:30:00Z", std::nullopt, 0},
      {"2026-03-29T01:30:00.Z", std::nullopt, 0},
      {"1969-12-31T23:59:59Z", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = ParseClockStart(c.text);
    // A mismatch ends the test here, so further down s and c.utc are both set and can be
    // dereferenced.
    ASSERT_EQ(s.has_value(), c.utc.has_value());
    if (!s) continue;
    EXPECT_EQ(s->utcMicros, *c.utc);
    EXPECT_EQ(s->utcOffsetSeconds, c.offset);
    auto o = Parse({"--clock", c.text});
    ASSERT_TRUE(o.ok() && o->clock);
    EXPECT_EQ(o->clock->utcMicros, *c.utc);
  }
}

// A fixed-step clock follows game time and the script's moves only, and shows local time in the
// offset it was started with.
TEST(ProgramClock, AFixedStepClockAdvancesWithGameTimeAndMoves) {
  ProgramClock clock(ParseClockStart("2026-03-29T03:30:00+02:00"), true);
  EXPECT_EQ(clock.Now().local, (CivilTime{2026, 3, 29, 3, 30, 0, 0}));
  EXPECT_EQ(clock.Now().utcOffsetSeconds, 7200);
  // 2000.5 s is 33 min 20.5 s, which takes 03:30:00 to 04:03:20.5. Game time is in microseconds,
  // but the last CivilTime field counts units of 100 ns, so the half second is 500'000 here and
  // 5'000'000 below.
  clock.SetGameTime(2'000 * kMicrosPerSecond + 500'000);
  EXPECT_EQ(clock.Now().local, (CivilTime{2026, 3, 29, 4, 3, 20, 5'000'000}));
  clock.Move(-3'600 * kMicrosPerSecond);  // set back an hour
  EXPECT_EQ(clock.Now().local, (CivilTime{2026, 3, 29, 3, 3, 20, 5'000'000}));
  // The move shifts the instant and leaves the offset alone: local 03:03:20.5 less two hours is
  // 01:03:20.5 UTC.
  EXPECT_EQ(clock.UtcMicros(), UnixMicrosFromCivil(CivilTime{2026, 3, 29, 1, 3, 20, 5'000'000}));
}

}  // namespace
}  // namespace pel
