// The level-pack loader's entry that the level completion calls: checks whether the next pack of levels
// of a mode must be fetched. Packs are not downloaded yet, so the check finds nothing to do.
#pragma once
#include "state/core/game_modes.h"

namespace pel {

class LevelDownloadHandler {
 public:
  // Nothing to fetch: no pack source exists yet. Counts its calls for the tests of its callers.
  static void CheckForRuntimeLevels(GameModes modeToCheck);
  static inline int checks = 0;
};

}  // namespace pel
