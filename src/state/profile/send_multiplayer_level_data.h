// One round's level reference of a match: the level folder and the level number. The match subsystem
// owns the type; this small definition serves the profile until that subsystem is built.
#pragma once
#include <cstdint>
#include <string>

namespace pel {

struct SendMultiplayerLevelData {
  std::string CategoryName;  // "Multiplayer/Easy", "Multiplayer/Medium" or "Multiplayer/Hard"
  std::int32_t LevelNo = 1;

  friend bool operator==(const SendMultiplayerLevelData&, const SendMultiplayerLevelData&) = default;
};

}  // namespace pel
