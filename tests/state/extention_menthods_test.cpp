// Parsing with a default and the dictionary helpers.
#include "state/core/extention_menthods.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pel {
namespace {

using EM = ExtentionMenthods;

// The text must be a whole int once blanks around it are dropped: "1.5" and "12a" give the default
// instead of being cut to 1 or 12, and "2147483648", one above INT_MAX, gives it instead of
// wrapping. No good text here parses to 25, so a fallback can't pass for a success.
TEST(ExtentionMenthods, TryParseIntGivesTheDefaultForBadText) {
  struct Case {
    std::optional<std::string_view> text;
    int want;
  } cases[] = {
      {"", 25},     {std::nullopt, 25}, {"abc", 25}, {"1,000", 25}, {"12", 12},   {" 12 ", 12},
      {"-7", -7},   {"+3", 3},          {"1.5", 25}, {"12a", 25},   {"2147483648", 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EM::TryParseInt(c.text, 25), c.want) << (c.text ? std::string(*c.text) : "<missing>");
  }
}

TEST(ExtentionMenthods, TryParseDecimalsAndDates) {
  EXPECT_EQ(EM::TryParseDouble("0.125", -1), 0.125);
  EXPECT_EQ(EM::TryParseDouble("1,000", -1), 1000.0);  // decimals accept thousands separators
  EXPECT_EQ(EM::TryParseDouble("x", -1), -1.0);
  EXPECT_EQ(EM::TryParseDouble(std::nullopt, -1), -1.0);
  // A number too large for a float counts as bad text and gives the default, not infinity.
  EXPECT_EQ(EM::TryParseFloat("1e999", 4.0f), 4.0f);
  EXPECT_EQ(EM::TryParseFloat("", 4.0f), 4.0f);

  const CivilTime fallback{2000, 1, 1, 0, 0, 0};
  // The month comes first, so 1/5 is 5 January, and 3 PM becomes hour 15.
  EXPECT_EQ(EM::TryParseDateTime("1/5/2024 3:07:09 PM", fallback), (CivilTime{2024, 1, 5, 15, 7, 9}));
  // With the year first, an hour already on the 24-hour clock keeps its value despite the PM: 23
  // stays 23, with no 12 added.
  EXPECT_EQ(EM::TryParseDateTime("2024/05/03 23:59:00 PM", fallback), (CivilTime{2024, 5, 3, 23, 59, 0}));
  // Month 13 and day 45 fit the pattern but are no date, so the whole fallback comes back, not a
  // clamped or partly read time.
  EXPECT_EQ(EM::TryParseDateTime("13/45/2024 1:00:00 AM", fallback), fallback);
  EXPECT_EQ(EM::TryParseDateTime("not a date", fallback), fallback);
  EXPECT_EQ(EM::TryParseDateTime(std::nullopt, fallback), fallback);
}

// An existing key is overwritten in place and a new one inserted, so two calls leave two entries.
TEST(ExtentionMenthods, AddOrUpdate) {
  std::map<std::string, int> props{{"RoundNo", 1}};
  EM::AddOrUpdate(props, "RoundNo", 2);
  EM::AddOrUpdate(props, std::string("Ready"), 1);
  EXPECT_EQ(props, (std::map<std::string, int>{{"RoundNo", 2}, {"Ready", 1}}));
}

TEST(ExtentionMenthods, AddRangeStopsAtADuplicateKeepingEarlierPairs) {
  std::map<int, std::string> target{{3, "old"}};
  const std::vector<std::pair<int, std::string>> source{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};
  // Pairs go in by source order: 1 and 2 are added, 3 is already there and ends the run with a
  // failed status. The old value of 3 stays and 4 is not reached; there is no rollback.
  Status st = EM::AddRange(target, source);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(target, (std::map<int, std::string>{{1, "a"}, {2, "b"}, {3, "old"}}));

  std::map<int, std::string> empty;
  EXPECT_TRUE(EM::AddRange(empty, source).ok());
  EXPECT_EQ(empty.size(), 4u);
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

// The switch function takes no arguments, so the tests steer it through this flag, set before the
// call under test.
bool g_soundOn = true;
bool SoundSwitchForTest() { return g_soundOn; }

std::shared_ptr<const AudioClip> TestClip(const char* name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = 1000;
  clip->channels = 1;
  clip->bitsPerSample = 16;
  clip->frames = 500;  // half a second
  return clip;
}

TEST(ExtentionMenthodsSound, OneShotFollowsTheSwitchUnlessThePlayerAsked) {
  AudioModel model;
  AudioSource source(&model);
  ExtentionMenthods::soundSwitch = &SoundSwitchForTest;
  struct Case {
    bool soundOn;
    bool fromPlayer;
    bool plays;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
  for (const auto& c : cases) {
    g_soundOn = c.soundOn;
    // The log keeps growing across the cases, so each case is judged by its growth, not its size.
    const auto before = source.OneShotLog().size();
    ExtentionMenthods::audio_playOneShot(&source, TestClip("tap"), c.fromPlayer);
    EXPECT_EQ(source.OneShotLog().size() - before, c.plays ? 1u : 0u) << c.soundOn << c.fromPlayer;
  }
  ExtentionMenthods::audio_playOneShot(&source, nullptr, true);  // no clip: nothing
  ExtentionMenthods::audio_playOneShot(nullptr, TestClip("tap"), true);
  // Three of the four cases play; the calls without a clip or a source add nothing.
  EXPECT_EQ(source.OneShotLog().size(), 3u);
  EXPECT_EQ(source.clip, nullptr);  // a one-shot never becomes the source's clip
  // The switch is static and would otherwise stay installed for later tests.
  ExtentionMenthods::soundSwitch = nullptr;
}

TEST(ExtentionMenthodsSound, PlaySetsTheClipOrReplaysTheCurrentOne) {
  AudioModel model;
  AudioSource source(&model);
  // Sound is off on purpose: the clip must play all the same.
  g_soundOn = false;
  ExtentionMenthods::soundSwitch = &SoundSwitchForTest;  // no switch test for music
  ExtentionMenthods::audio_play(&source, TestClip("menu"));
  EXPECT_EQ(source.PlayingClipName(), "menu");
  EXPECT_EQ(source.PlayCount(), 1);
  ExtentionMenthods::audio_play(&source, nullptr);  // keeps "menu" and starts it again
  EXPECT_EQ(source.clip->name, "menu");
  EXPECT_EQ(source.PlayCount(), 2);
  ExtentionMenthods::soundSwitch = nullptr;
}

}  // namespace
}  // namespace pel
