// A match player's data as the match subsystem hands it over (the opponent's, or the player's own).
#pragma once
#include <memory>
#include <string>

#include "platform/render/image.h"

namespace pel {

struct OtherPlayerData {
  std::string userId;
  std::string nikName;
  int score = 0;
  int aiLevel = 0;
  int UserRank = 0;
  int UserLeauge = 1;  // league 1 to 10
  std::string ShapeAndColor;
  // The picture: a real opponent's (decoded from its properties, within the picture limits) or the
  // computer's avatar; null shows the card's default picture.
  std::shared_ptr<const PixelImage> PlayerDP;
};

}  // namespace pel
