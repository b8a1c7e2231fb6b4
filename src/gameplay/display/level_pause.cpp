// Level clock hold (level_pause.h).
#include "gameplay/display/level_pause.h"

#include "gameplay/window/gameplay.h"

namespace pel {

void PauseLevelClock() { Gameplay::PauseGame(); }
void ResumeLevelClock() { Gameplay::ResumeGame(); }

}  // namespace pel
