// A match player's data as the match subsystem hands it over (the opponent's, or the player's own).
// The match subsystem owns the type; this small definition serves the profile until it is built.
#pragma once
#include <string>

namespace pel {

struct OtherPlayerData {
  std::string userId;
  std::string nikName;
  int score = 0;
  int aiLevel = 0;
  int UserRank = 0;
  int UserLeauge = 1;  // league 1 to 10
  std::string ShapeAndColor;
  std::string PlayerDP;  // the picture, by resource name
};

}  // namespace pel
