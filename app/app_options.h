// The game program's command line: the flags, their checks and the --help text.
// Not responsible for acting on them (game_app.h does).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "device_clock_source.h"
#include "platform/base/result.h"

namespace pel {

struct AppOptions {
  std::string dataDir;               // --data-dir: the persistent folder (default: the user's data folder)
  bool headless = false;             // --headless: no window, frames drawn by the software rasterizer
  int width = 540, height = 960;     // --size WxH (portrait by default)
  std::optional<double> seconds;     // --seconds: game time to run at a fixed 60 fps step, then exit 0
  std::string script;                // --script FILE: timed input lines
  std::string screenshot;            // --screenshot FILE: PNG of the last frame
  std::string dump;                  // --dump FILE: JSON of the window stack and object tree at the end
  std::string mode;                  // --mode Classic|Expert|Master|Daily: open a level of that mode at once
  std::optional<int> level;          // --level N (the daily challenge's difficulty 1-3 with --mode Daily)
  bool developer = false;            // --developer: the developer aids (dynamic-difficulty panel, overlay, messages)
  bool editor = false;               // --editor (with --developer): start in the level editor, landscape
  bool stats = false;                // --stats: print what the frames cost at the end
  std::string currency;              // --currency CODE: the consent region's test reads it (default: the locale's country's)
  std::string cloud;                 // --cloud FILE: where the cloud services are (none: offline)
  std::string ads = "complete";      // --ads complete|cancel|fail|none: what the simulated videos do
  std::optional<ClockStart> clock;   // --clock: where the device clock starts (none: the wall clock)
  std::string relay;                 // --relay URL: the room service of matches (none: matches meet the computer)
  bool realtime = false;             // --realtime: a headless run's fixed steps paced to the wall clock
  std::vector<std::pair<std::string, std::string>> remote;  // --remote KEY=VALUE: simulated remote values
  bool help = false;                 // --help
};

// Parses the arguments after the program name. Unknown flags, missing values and bad numbers fail.
Result<AppOptions> ParseAppOptions(std::span<const std::string> args);
std::string AppHelpText();

}  // namespace pel
