// Holding and releasing the level clock while a pausing popup is open. One place, so the clock's own
// pause and resume steps are what the pause popup calls.
#pragma once

namespace pel {

// Holds the level clock (it does not count while held).
void PauseLevelClock();
// Lets the level clock count again.
void ResumeLevelClock();

}  // namespace pel
