// The program's window registrations as one table: every feature's (and layer's) registration call, in one
// deliberate order, each taking its window names once. A name asked for twice is refused (the first
// builder stays) and reported, so no window silently replaces another; a stand-in leaves the table when
// its window's own screen joins it. Not responsible for building windows or the scene (program_scene.h).
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "shell/windows/window_templates.h"

namespace pel {

// One row of the table: who owns the windows, and the call that registers them.
struct WindowSource {
  std::string_view owner;
  void (*registerWindows)();
};

// The program's rows, in the order they register.
std::span<const WindowSource> ProgramWindowSources();

// The level window's rows (the level window, the notices and video windows, the power and coin shops,
// the customise windows), in order; the program's table adds them at the level window's place, and the
// level window's test worlds register them alone.
void AddLevelWindowRows();

// Registers `sources` in order into the open table (WindowTemplates::OpenTable), each under its owner.
void AddWindowRows(std::span<const WindowSource> sources);

// Opens a table, adds `sources` and closes it: the refused registrations, each also logged as an error.
// Names registered before the table (a test world's own) are replaced.
std::vector<WindowClaimClash> RegisterWindowTable(std::span<const WindowSource> sources);

}  // namespace pel
