// Parsing of timed input scripts: one command a line, "AT <seconds> <verb> <arguments>":
//   tap <path or x,y>                           down in one frame, up in the next
//   drag <path or x,y> <path or x,y> <seconds>  down, a move each frame, up at the end (an end path has no spaces)
//   carry <path or x,y> <held> <onto> <seconds>  down, then the finger moves so that the object at the
//                                               path <held> (what the finger carries) comes to lie on
//                                               <onto>, followed each frame; up once they meet (paths
//                                               without spaces; <held> may appear only after the press)
//   press <path or x,y> [pointer=N]              a finger goes down and stays down
//   move <path or x,y> <seconds> [pointer=N]     the held finger moves there over the time (0: at once)
//   release [pointer=N]                          the held finger goes up where it is
//   key back | resize WxH | screenshot <file> | dump <file>
//   type <text>                                 the rest of the line typed (UTF-8) into the focused field
//   clock +<seconds> | clock -<seconds>          the device clock jumps (the player sets the time)
//   pause <seconds>                              the game goes to the background for that long: a pause,
//                                               the device clock moved on, the resume in the next frame
// Pure text handling; performing the commands on the engine is ScriptRunner's job.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/base/time.h"

namespace pel {

enum class ScriptVerb { Tap, Drag, Carry, Press, Move, Release, KeyBack, TypeText, Resize, Clock, Pause, Screenshot, Dump };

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
  ScriptPoint to;     // drag end, move target, carry target
  ScriptPoint held;   // carry: the object the finger carries
  Micros duration = 0;  // drag or move length; pause length
  Micros clockJump = 0;  // clock: signed jump of the device clock
  int pointer = 0;    // press, move, release: the finger (0 for the first)
  int width = 0;      // resize
  int height = 0;
  std::string file;   // screenshot, dump
  std::string text;   // type
  int line = 0;       // 1-based line in the script text
};

// Parses a whole script. Blank lines and lines starting with "#" are skipped. Commands come back
// ordered by time; commands of the same time keep their order in the text. Any malformed line
// fails the whole parse with its line number in the message.
Result<std::vector<ScriptCommand>> ParseScript(std::string_view text);

// Parses one command line (no comment handling); for tests and error messages.
Result<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber);

}  // namespace pel
