#include "state/levels/level_download_handler.h"

namespace pel {

void LevelDownloadHandler::CheckForRuntimeLevels(GameModes modeToCheck) {
  (void)modeToCheck;
  ++checks;
}

}  // namespace pel
