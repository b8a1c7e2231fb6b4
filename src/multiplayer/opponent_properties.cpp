// Reading a peer's relay properties (opponent_properties.h).
#include "multiplayer/opponent_properties.h"

#include <algorithm>
#include <memory>
#include <set>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/render/image.h"
#include "state/profile/my_serializer.h"

namespace pel {
namespace {

// Turns relay tables written by another peer into typed records, under two policies. Player
// properties are read leniently: a bad value is clamped or skipped with a log line, and the record
// is still returned. Room rounds are read strictly: the first bad one fails the whole read with a
// message. Both take numbers through IntegerOf, and the player texts that are kept go through
// CleanPeerName. No state outlives a call; the log filter belongs to a single read.
constexpr std::string_view kTag = "OpponentProperties";

// One log line per kind of refusal in one read, so a hostile peer cannot flood the log.
class OnceLog {
 public:
  void Refuse(const std::string& what, const std::string& detail) {
    // insert reports true only the first time `what` is seen, so a second refusal under the same
    // key is dropped even when its detail differs.
    if (seen_.insert(what).second) LogWarning(kTag, what + ": " + detail);
  }

 private:
  std::set<std::string> seen_;
};

// The value's integer: integer kinds as they are, texts parsed (the peer may send either).
std::optional<std::int64_t> IntegerOf(const RelayValue& v) {
  if (auto i = v.AsInteger()) return i;
  if (const std::string* t = v.AsText()) {
    if (auto p = ParseInt64(*t)) return p;
  }
  return std::nullopt;
}

// Length of the UTF-8 sequence starting at s[i], 0 when it is broken.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 0xE,
  // so three. A stray continuation byte such as 0x80 fits no pattern and gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // Must come before the loop reads s[i + k]: a sequence cut off by the end of the text counts as
  // broken.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
  return n;
}

}  // namespace

std::string CleanPeerName(std::string_view raw) {
  std::string out;
  std::size_t chars = 0;
  // The limit counts kept code points, not bytes, so a name of four-byte characters may take 96
  // bytes. Dropped bytes and control characters do not use it up.
  for (std::size_t i = 0; i < raw.size() && chars < OpponentLimits::kMaxNameCharacters;) {
    const std::size_t n = Utf8Length(raw, i);
    if (n == 0) {
      ++i;  // a broken byte is dropped
      continue;
    }
    const auto c = static_cast<unsigned char>(raw[i]);
    // The C1 controls are two bytes in UTF-8, 0xC2 and then 0x80..0x9F; 0xC2 0xA0 lies just past
    // them and is kept.
    const bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                         (n == 2 && c == 0xC2 && static_cast<unsigned char>(raw[i + 1]) < 0xA0);  // U+0080..U+009F
    if (!control) {
      out.append(raw.substr(i, n));
      ++chars;
    }
    i += n;
  }
  // Trimming follows the cut, so a name whose 24 kept characters end in spaces comes out shorter.
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

OtherPlayerData ReadOpponentProperties(const RelayTable& properties) {
  OtherPlayerData d;
  OnceLog log;
  for (const auto& [key, value] : properties) {
    if (key == "UserRank" || key == "UserLeauge") {
      const auto n = IntegerOf(value);
      // The fallback 1 lies inside both ranges below, so a value that is not a number logs one
      // refusal, not two.
      std::int64_t v = n.value_or(1);
      if (!n) log.Refuse(key, "not a number, 1 kept");
      if (key == "UserRank") {
        if (v < 0 || v > INT32_MAX) log.Refuse(key, "out of range, clamped");
        // Clamped in 64 bits before narrowing: 5000000000 becomes INT32_MAX instead of wrapping.
        d.UserRank = static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
      } else {
        if (v < OpponentLimits::kMinLeague || v > OpponentLimits::kMaxLeague) log.Refuse(key, "out of range, clamped");
        d.UserLeauge = static_cast<int>(std::clamp<std::int64_t>(v, OpponentLimits::kMinLeague, OpponentLimits::kMaxLeague));
      }
    } else if (key == "UserName" || key == "UserNickName") {
      const std::string* text = value.AsText();
      if (text == nullptr) {
        log.Refuse(key, "not a text, ignored");
        continue;
      }
      // Skipped without a log line, and a name already read from "UserName" stays in place.
      if (key == "UserNickName" && (text->empty() || *text == "NA")) continue;
      std::string name = CleanPeerName(*text);
      if (name.empty()) {
        log.Refuse(key, "nothing printable, ignored");
        continue;
      }
      if (name != *text) log.Refuse(key, "cleaned (control characters or over the length)");
      d.nikName = std::move(name);
    } else if (key == "ShapeAndColor") {
      const std::string* text = value.AsText();
      // The size is tested in bytes before cleaning, and a longer text is ignored whole, not cut.
      if (text == nullptr || text->size() > OpponentLimits::kMaxShapeAndColorBytes) {
        log.Refuse(key, "not a short text, ignored");
        continue;
      }
      d.ShapeAndColor = CleanPeerName(*text);
    } else if (key == "PlayerDP") {
      const std::vector<std::uint8_t>* bytes = value.AsBytes();
      if (bytes == nullptr) {
        log.Refuse(key, "not bytes, default picture");
        continue;
      }
      auto image = DecodeImage(*bytes, ImageLimits{OpponentLimits::kMaxPictureBytes, OpponentLimits::kMaxPictureSide,
                                                   OpponentLimits::kMaxPictureSide});
      if (!image) {
        log.Refuse(key, image.error() + ", default picture");
        continue;
      }
      d.PlayerDP = std::make_shared<const PixelImage>(std::move(*image));
    }
  }
  return d;
}

std::string RoundLevelKey(int round) { return std::string(kRoundLevelKeyPrefix) + std::to_string(round); }

bool IsMatchFolder(std::string_view folder) {
  // Whole strings are compared, so a longer path such as "Multiplayer/Easy/.." is refused.
  return folder == "Multiplayer/Easy" || folder == "Multiplayer/Medium" || folder == "Multiplayer/Hard";
}

Result<std::vector<SendMultiplayerLevelData>> ReadRoomRounds(
    const RelayTable& room, const std::function<bool(const SendMultiplayerLevelData&)>& levelExists) {
  using R = Result<std::vector<SendMultiplayerLevelData>>;
  const RelayValue* countValue = room.Find("currentRoundNo");
  const auto count = countValue ? IntegerOf(*countValue) : std::nullopt;
  if (!count) return R::Fail("the room names no round count");
  if (*count < 1 || *count > OpponentLimits::kMaxRounds)
    return R::Fail("round count " + std::to_string(*count) + " is outside 1.." + std::to_string(OpponentLimits::kMaxRounds));
  std::vector<SendMultiplayerLevelData> rounds;
  // Rounds count from 0: a count of 2 reads the keys ending in 0 and 1.
  for (int i = 0; i < *count; ++i) {
    const RelayValue* v = room.Find(RoundLevelKey(i));
    const std::vector<std::uint8_t>* bytes = v ? v->AsBytes() : nullptr;
    if (bytes == nullptr) return R::Fail("round " + std::to_string(i) + " has no level record");
    // The view borrows the bytes of the room's table without copying them.
    auto record = MySerializer::GetObjFromBytes(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!record) return R::Fail("round " + std::to_string(i) + ": " + record.error());
    if (!IsMatchFolder(record->CategoryName))
      return R::Fail("round " + std::to_string(i) + " names a folder outside the match folders");
    // An empty `levelExists` counts as a level that is not there, since calling an empty
    // std::function would throw. The callback sees only records that passed the folder and number
    // checks.
    if (record->LevelNo < 1 || !levelExists || !levelExists(*record))
      return R::Fail("round " + std::to_string(i) + " names a level that is not there: " + record->CategoryName + " " +
                     std::to_string(record->LevelNo));
    // Reached only after every check, so rounds[i] is round i and a successful result holds
    // exactly `count` records.
    rounds.push_back(std::move(*record));
  }
  return rounds;
}

}  // namespace pel
