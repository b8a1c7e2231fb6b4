// Bounded random input for what an opponent can put in its player properties and its room: random and
// mutated values under every key the game reads (texts with any bytes, numbers of every kind and size,
// pictures that are mutated PNGs), through the property reader and the rounds reader. Under the
// sanitizers nothing may crash, and whatever is read stays in range: a name of at most 24 characters with
// no control character, rank >= 0, league 1-10, a picture within 256x256, 1-10 rounds of match folders.
#include <gtest/gtest.h>

#include "multiplayer/opponent_properties.h"
#include "platform/base/prng.h"
#include "platform/render/image.h"
#include "state/profile/my_serializer.h"

namespace pel {
namespace {

std::vector<std::uint8_t> Mutated(std::vector<std::uint8_t> b, Prng& prng) {
  const int edits = prng.Range(0, 6);
  for (int i = 0; i < edits && !b.empty(); ++i) {
    const std::size_t at = static_cast<std::size_t>(prng.Below(b.size()));
    switch (prng.Range(0, 4)) {
      case 0: b[at] = static_cast<std::uint8_t>(prng.NextU32()); break;
      case 1: b.resize(at); break;
      case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(prng.NextU32())); break;
      default: b.erase(b.begin() + static_cast<std::ptrdiff_t>(at)); break;
    }
  }
  return b;
}

std::string RandomText(Prng& prng) {
  std::string s(static_cast<std::size_t>(prng.Range(0, 80)), '\0');
  for (char& c : s) c = static_cast<char>(prng.NextU32());
  return s;
}

RelayValue RandomValue(Prng& prng, const std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& record) {
  switch (prng.Range(0, 10)) {
    case 0: return RelayValue();
    case 1: return RelayValue::Bool(prng.Range(0, 2) == 1);
    case 2: return RelayValue::Byte(static_cast<std::uint8_t>(prng.NextU32()));
    case 3: return RelayValue::Int(static_cast<std::int32_t>(prng.NextU32()));
    case 4: return RelayValue::Long(static_cast<std::int64_t>(prng.NextU64()));
    case 5: return RelayValue::Double(static_cast<double>(static_cast<std::int64_t>(prng.NextU64())) / 7.0);
    case 6: return RelayValue::Text(RandomText(prng));
    case 7: return RelayValue::Bytes(Mutated(png, prng));
    case 8: return RelayValue::Bytes(Mutated(record, prng));
    default: return RelayValue::Text(std::to_string(static_cast<std::int32_t>(prng.NextU32()) % 100));
  }
}

std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(OpponentPropertiesFuzz, WhateverAPeerSendsIsReadWithinRange) {
  Prng prng(20261228);
  const std::vector<std::uint8_t> png = EncodePng(PixelImage(48, 40, Rgba8{1, 2, 3, 255}));
  const std::string rec = MySerializer::GetDataBytes(SendMultiplayerLevelData{"Multiplayer/Easy", 3});
  const std::vector<std::uint8_t> record(rec.begin(), rec.end());
  const char* keys[] = {"UserRank", "UserLeauge", "UserName", "UserNickName", "PlayerDP", "ShapeAndColor",
                        "currentRoundNo", "MultiPlayerCsvFileParameter0", "MultiPlayerCsvFileParameter1", "Other"};
  int pictures = 0, roundsRead = 0;
  for (int i = 0; i < 3000; ++i) {
    RelayTable t;
    // Every tenth room is well formed under the random player properties.
    const bool wellFormed = i % 10 == 0;
    if (wellFormed) {
      t.Set("currentRoundNo", RelayValue::Int(1));
      t.Set("MultiPlayerCsvFileParameter0", RelayValue::Bytes(record));
    }
    const int n = prng.Range(0, 12);
    for (int k = 0; k < n; ++k)
      t.Set(keys[prng.Below(wellFormed ? 6 : std::size(keys))], RandomValue(prng, png, record));
    const OtherPlayerData d = ReadOpponentProperties(t);
    EXPECT_LE(CodePoints(d.nikName), OpponentLimits::kMaxNameCharacters);
    for (unsigned char c : d.nikName) EXPECT_FALSE(c < 0x20 || c == 0x7F) << i;
    EXPECT_GE(d.UserRank, 0);
    EXPECT_GE(d.UserLeauge, 1);
    EXPECT_LE(d.UserLeauge, 10);
    if (d.PlayerDP) {
      ++pictures;
      EXPECT_LE(d.PlayerDP->width, OpponentLimits::kMaxPictureSide);
      EXPECT_LE(d.PlayerDP->height, OpponentLimits::kMaxPictureSide);
    }
    auto rounds = ReadRoomRounds(t, [](const SendMultiplayerLevelData& r) { return r.LevelNo <= 50; });
    if (rounds) {
      ++roundsRead;
      EXPECT_GE(rounds->size(), 1u);
      EXPECT_LE(rounds->size(), static_cast<std::size_t>(OpponentLimits::kMaxRounds));
      for (const auto& r : *rounds) EXPECT_TRUE(IsMatchFolder(r.CategoryName));
    }
  }
  EXPECT_GT(pictures, 0) << "some unmutated pictures decode";
  EXPECT_GT(roundsRead, 0) << "some rooms read";
}

}  // namespace
}  // namespace pel
