// Parsing of timed input scripts: one command a line, "AT <seconds> <verb> <arguments>".
// Pure text handling; performing the commands on the engine is ScriptRunner's job.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/base/time.h"

namespace pel {

enum class ScriptVerb { Tap, Drag, KeyBack, Resize, Screenshot, Dump };

// A point given either as an object path (its screen rectangle's centre) or as screen pixels.
struct ScriptPoint {
  std::string path;  // empty when x, y are given
  float x = 0;
  float y = 0;
  bool IsPath() const { return !path.empty(); }
};

struct ScriptCommand {
  Micros at = 0;      // game-run time of the command (real time since the script started)
  ScriptVerb verb = ScriptVerb::Tap;
  ScriptPoint from;   // tap target, drag start
  ScriptPoint to;     // drag end (pixels)
  Micros duration = 0;  // drag length
  int width = 0;      // resize
  int height = 0;
  std::string file;   // screenshot, dump
  int line = 0;       // 1-based line in the script text
};

// Parses a whole script. Blank lines and lines starting with "#" are skipped. Commands come back
// ordered by time; commands of the same time keep their order in the text. Any malformed line
// fails the whole parse with its line number in the message.
Result<std::vector<ScriptCommand>> ParseScript(std::string_view text);

// Parses one command line (no comment handling); for tests and error messages.
Result<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber);

}  // namespace pel
