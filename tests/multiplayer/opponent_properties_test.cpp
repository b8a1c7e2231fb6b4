// A peer's properties are outside input: every value is checked where it is read (names cleaned and cut,
// rank and league clamped, pictures only within their limits), and a room's rounds are accepted only as
// a count of 1..10 with a readable record of an existing match level for every round.
#include <gtest/gtest.h>

#include "multiplayer/opponent_properties.h"
#include "platform/render/image.h"
#include "state/profile/my_serializer.h"

namespace pel {
namespace {

// The result is a real encoded picture of one flat colour, so a row built with it can only be
// refused for its size. The decoding check at the end of the table test compares against this same
// colour.
RelayValue Png(int w, int h) {
  PixelImage img(w, h, Rgba8{10, 20, 30, 255});
  return RelayValue::Bytes(EncodePng(img));
}

// Each raw name goes through CleanPeerName alone. The limit counts characters, not bytes: 25
// two-byte characters (50 bytes) come out as 24 (48 bytes). A text with nothing printable comes
// out empty, so whoever uses the result has to expect an empty name.
TEST(OpponentProperties, NamesAreCleanedCutAndNeverEmpty) {
  struct Case {
    const char* raw;
    const char* clean;
  };
  // A \x escape swallows every hex digit after it, so a new row whose next letter is a to f or a
  // digit must split the literal in two, or the bytes change.
  const Case cases[] = {
      {"Rival", "Rival"},
      {"  spaced  ", "spaced"},
      {"bell\x07tab\tnew\nline", "belltabnewline"},
      {"c1\xC2\x85mark", "c1mark"},             // U+0085, a C1 control
      {"broken\xFF\xFEutf8", "brokenutf8"},      // bytes that start no character
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},  // 24 characters
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // 25 -> 24, never split
      {"\x01\x02\x03", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(CleanPeerName(c.raw), c.clean);
  }
}

// The rows also fix the defaults: a missing rank reads as 0 and a missing league as 1, while a
// value that is present but is no number gives 1 for both. Numbers are then held in range, so rank
// -5 becomes 0 and league 99 becomes 10.
TEST(OpponentProperties, EveryValueIsCheckedWhereItIsRead) {
  struct Case {
    const char* what;
    RelayTable props;
    std::string name;
    int rank, league;
    // Only whether a picture was kept; its pixels are checked once, after the loop.
    bool picture;
  };
  // Builds a row's properties in place, so a row lists just the keys it is about and the others
  // stay absent and fall to their defaults.
  auto table = [](std::initializer_list<std::pair<const char*, RelayValue>> kv) {
    RelayTable t;
    for (const auto& [k, v] : kv) t.Set(k, v);
    return t;
  };
  const std::vector<Case> cases = {
      {"a well-formed opponent",
       table({{"UserRank", RelayValue::Int(12)}, {"UserLeauge", RelayValue::Int(3)}, {"UserName", RelayValue::Text("Ana")},
              {"UserNickName", RelayValue::Text("Ana")}, {"PlayerDP", Png(64, 64)}}),
       "Ana", 12, 3, true},
      {"numbers as texts, the later name wins",
       table({{"UserRank", RelayValue::Text("7")}, {"UserLeauge", RelayValue::Text("2")}, {"UserName", RelayValue::Text("First")},
              {"UserNickName", RelayValue::Text("Second")}}),
       "Second", 7, 2, false},
      {"an \"NA\" nickname keeps the user name",
       table({{"UserName", RelayValue::Text("Guest123")}, {"UserNickName", RelayValue::Text("NA")}}), "Guest123", 0, 1, false},
      {"out of range: clamped",
       table({{"UserRank", RelayValue::Int(-5)}, {"UserLeauge", RelayValue::Long(99)}}), "", 0, 10, false},
      {"league below 1", table({{"UserLeauge", RelayValue::Int(0)}}), "", 0, 1, false},
      {"not numbers: 1", table({{"UserRank", RelayValue::Text("lots")}, {"UserLeauge", RelayValue::Bytes({1})}}), "", 1, 1, false},
      {"names that are not texts or nothing printable",
       table({{"UserName", RelayValue::Int(5)}, {"UserNickName", RelayValue::Text("\x1b\x1b")}}), "", 0, 1, false},
      {"a picture over 256x256", table({{"PlayerDP", Png(257, 16)}}), "", 0, 1, false},
      {"a picture over 128 KiB", table({{"PlayerDP", RelayValue::Bytes(std::vector<std::uint8_t>(128 * 1024 + 1, 0x89))}}), "", 0, 1, false},
      {"a picture that is no picture", table({{"PlayerDP", RelayValue::Bytes({0x89, 'P', 'N', 'G', 0, 0})}}), "", 0, 1, false},
      {"a picture as text", table({{"PlayerDP", RelayValue::Text("avatar_3")}}), "", 0, 1, false},
      {"unknown keys are ignored", table({{"Evil", RelayValue::Bytes(std::vector<std::uint8_t>(1000, 1))}}), "", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OtherPlayerData d = ReadOpponentProperties(c.props);
    EXPECT_EQ(d.nikName, c.name);
    EXPECT_EQ(d.UserRank, c.rank);
    EXPECT_EQ(d.UserLeauge, c.league);
    EXPECT_EQ(d.PlayerDP != nullptr, c.picture);
  }
  // The largest picture allowed is decoded whole.
  RelayTable edge;
  // 256 is the last size accepted, next to the 257 refused above. Reading the far corner (255,
  // 255) shows that the decoding reached the last pixel.
  edge.Set("PlayerDP", Png(256, 256));
  const OtherPlayerData d = ReadOpponentProperties(edge);
  ASSERT_TRUE(d.PlayerDP);
  EXPECT_EQ(d.PlayerDP->width, 256);
  EXPECT_EQ(d.PlayerDP->At(255, 255), (Rgba8{10, 20, 30, 255}));
}

// Packs a round with MySerializer and checks nothing itself, so the table can also build
// well-formed records with a bad folder or level.
RelayValue Record(const std::string& folder, int level) {
  const std::string b = MySerializer::GetDataBytes(SendMultiplayerLevelData{folder, level});
  return RelayValue::Bytes(std::vector<std::uint8_t>(b.begin(), b.end()));
}

TEST(OpponentProperties, ARoomsRoundsAreReadOnlyWhenEveryRoundIsAnExistingMatchLevel) {
  // Deliberately loose: it passes level 0 and every folder, so ReadRoomRounds has to refuse those
  // rows by itself. Only the level 21 row is refused through this callback.
  auto exists = [](const SendMultiplayerLevelData& d) { return d.LevelNo <= 20; };
  // The count is independent of the number of records, which lets a row announce 3 rounds and
  // carry 2; the key for index 2 is then absent.
  auto room = [](int count, std::vector<RelayValue> levels) {
    RelayTable t;
    t.Set("C0", RelayValue::Int(0));
    t.Set("currentRoundNo", RelayValue::Int(count));
    for (std::size_t i = 0; i < levels.size(); ++i) t.Set(RoundLevelKey(static_cast<int>(i)), levels[i]);
    return t;
  };
  struct Case {
    const char* what;
    RelayTable room;
    bool ok;
  };
  // The ten and eleven round rows repeat one valid record, so only the count separates them, and
  // repeated levels are allowed.
  const Case cases[] = {
      {"three good rounds", room(3, {Record("Multiplayer/Easy", 1), Record("Multiplayer/Medium", 2), Record("Multiplayer/Hard", 20)}), true},
      {"one round", room(1, {Record("Multiplayer/Easy", 4)}), true},
      {"ten rounds", room(10, std::vector<RelayValue>(10, Record("Multiplayer/Easy", 1))), true},
      {"eleven rounds", room(11, std::vector<RelayValue>(11, Record("Multiplayer/Easy", 1))), false},
      {"no rounds", room(0, {}), false},
      {"a round missing", room(3, {Record("Multiplayer/Easy", 1), Record("Multiplayer/Easy", 2)}), false},
      {"the cleared byte", room(2, {Record("Multiplayer/Easy", 1), RelayValue::Bytes({1})}), false},
      {"a folder outside the match folders", room(1, {Record("../../UserData", 1)}), false},
      {"a classic folder", room(1, {Record("Levels", 1)}), false},
      {"a level that is not there", room(1, {Record("Multiplayer/Easy", 21)}), false},
      {"level 0", room(1, {Record("Multiplayer/Easy", 0)}), false},
      {"a record as text", room(1, {RelayValue::Text("Multiplayer/Easy")}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = ReadRoomRounds(c.room, exists);
    EXPECT_EQ(r.ok(), c.ok) << (r.ok() ? std::string("read") : r.error());
  }
  // The rounds must come back in key order with folder and level intact, not merely be accepted.
  auto r = ReadRoomRounds(room(2, {Record("Multiplayer/Medium", 5), Record("Multiplayer/Hard", 6)}), exists);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (std::vector<SendMultiplayerLevelData>{{"Multiplayer/Medium", 5}, {"Multiplayer/Hard", 6}}));
  // A good record for round 0 is not enough: without currentRoundNo the room is refused, as the
  // count is not worked out from the records.
  RelayTable noCount;
  noCount.Set(RoundLevelKey(0), Record("Multiplayer/Easy", 1));
  EXPECT_FALSE(ReadRoomRounds(noCount, exists).ok());
}

}  // namespace
}  // namespace pel
