// The desktop's device clock: the wall clock read once at start, then advanced by the monotonic
// clock, so changing the computer's time while the game runs does not move it. Only the program
// reads clocks; the game asks through DeviceClock.
#pragma once
#include "state/session/session_manager.h"

namespace pel {

// Installs the anchored clock as the game's device clock (call once, before the game starts).
void InstallDesktopDeviceClock();

}  // namespace pel
