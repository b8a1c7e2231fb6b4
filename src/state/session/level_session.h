// The level being played as the windows around the level window see it: its mode, whether it is the
// hard variant or a replay, and what the level and the windows over it mark (completed, the way home
// taken, the gift reached, the rescue offers made). The level window is the record: it holds these
// fields as its own and installs the lookup, so results, the daily challenge and the map read and mark
// the level here instead of reaching into the window. Current() is null while no level window exists.
#pragma once
#include <functional>
#include <string>

namespace pel {

struct LevelSession {
  std::string ModeType = "easy";  // "hard" for a Classic difficulty-slot level
  bool isHardLevel = false;       // the hard variant is played: the hard tag is shown
  bool isPreviousLevel = false;   // a level below the unlock level is replayed (no rewards)
  bool levelCompleted = false;
  bool homeButtonPressed = false;
  bool isGiftAchieved = false;
  // Openings of the rescue popup in the current level (cleared with the level's data).
  int rescueCall = 0;

  // The open level's record, or null.
  static LevelSession* Current() { return lookup ? lookup() : nullptr; }
  // Installed by the level window when it wakes; unset: no level.
  static inline std::function<LevelSession*()> lookup;
};

}  // namespace pel
