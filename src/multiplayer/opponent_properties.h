// What a peer's relay properties may set, read as outside input: the opponent's player properties
// ("UserRank", "UserLeauge", "UserName", "UserNickName", "PlayerDP", "ShapeAndColor") and the match's
// room properties (the round count and one level record per round). Every value is checked where it is
// read: a value out of range keeps its default or is clamped, and each kind of refusal is logged once per
// read. Not responsible for where the values go next (the search window) or for the wire (platform/relay).
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/relay/relay_value.h"
#include "state/profile/other_player_data.h"
#include "state/profile/send_multiplayer_level_data.h"

namespace pel {

struct OpponentLimits {
  static constexpr std::size_t kMaxPictureBytes = 128u * 1024u;
  static constexpr int kMaxPictureSide = 256;
  static constexpr std::size_t kMaxNameCharacters = 24;
  static constexpr int kMinLeague = 1, kMaxLeague = 10;
  static constexpr int kMaxRounds = 10;
  static constexpr std::size_t kMaxShapeAndColorBytes = 16;
};

// A display name from a peer: control characters (C0, DEL, C1) and broken UTF-8 dropped, cut to
// kMaxNameCharacters code points, spaces trimmed. Empty when nothing printable is left.
std::string CleanPeerName(std::string_view raw);

// The opponent's record from its player properties, in the table's own order (so of "UserName" and
// "UserNickName" the later one wins; "UserNickName" is skipped when it is "NA" or empty). Rank and league
// take the number (default 1 when not a number), rank at least 0, league 1..10; the picture is decoded
// only when it is at most 128 KiB and 256x256, else the record keeps the default (null) picture.
OtherPlayerData ReadOpponentProperties(const RelayTable& properties);

// The rounds a room announces: "currentRoundNo" 1..kMaxRounds and, for every round below it, a level
// record ("MultiPlayerCsvFileParameter" + i) in the match folders of a level that exists. Anything else
// (a missing or cleared key, a folder outside the match folders, a level that is not there) is an error:
// the match cannot start on it.
Result<std::vector<SendMultiplayerLevelData>> ReadRoomRounds(
    const RelayTable& room, const std::function<bool(const SendMultiplayerLevelData&)>& levelExists);

inline constexpr std::string_view kRoundLevelKeyPrefix = "MultiPlayerCsvFileParameter";
std::string RoundLevelKey(int round);
bool IsMatchFolder(std::string_view folder);

}  // namespace pel
