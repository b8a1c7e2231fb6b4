// Parsing of timed input scripts (see script_parser.h). Numbers are read in the fixed en-US form.
#include "shell/script/script_parser.h"

#include <algorithm>
#include <cmath>
#include <cctype>

#include "platform/base/numtext.h"

namespace pel {
namespace {

// Turns script text into a list of commands ordered by time. ParseScript cuts the text into lines
// and hands each one to ParseScriptLine, which eats words from the front for the time and the verb
// and, where a path may contain spaces, from the back for the other arguments. The helpers share
// one view that shrinks as words are taken, so the order of the calls decides which word each one
// sees. Failures travel back as results carrying the line number, and the first one ends the whole
// parse.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits off the first white-space separated word; the rest is trimmed.
std::string_view TakeWord(std::string_view& s) {
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
  // The views point into the caller's text and copy nothing, so that text must outlive them; with
  // no word left, the result is empty.
  std::string_view word = s.substr(0, end);
  s = Trim(s.substr(end));
  return word;
}

// Splits off the last white-space separated word; the rest is trimmed.
std::string_view TakeLastWord(std::string_view& s) {
  s = Trim(s);
  size_t start = s.size();
  while (start > 0 && !std::isspace(static_cast<unsigned char>(s[start - 1]))) --start;
  std::string_view word = s.substr(start);
  s = Trim(s.substr(0, start));
  return word;
}

std::optional<float> Coordinate(std::string_view text) {
  // ParsePoint splits at the first comma, so a second one ends up in the y part and is refused
  // here: "1,2,3" leaves "2,3" and is not a point.
  if (text.empty() || text.find(',') != std::string_view::npos) return std::nullopt;
  return ParseFloat(text);
}

// "x,y" in pixels, or nothing when the text is not exactly two numbers joined by one comma.
std::optional<ScriptPoint> ParsePoint(std::string_view text) {
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto x = Coordinate(text.substr(0, comma));
  auto y = Coordinate(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  ScriptPoint p;
  p.x = *x;
  p.y = *y;
  return p;
}

std::optional<Micros> ParseSeconds(std::string_view text) {
  if (text.find(',') != std::string_view::npos) return std::nullopt;
  auto v = ParseDouble(text);
  // Refuses negative, non-finite and huge values before the conversion to integer time; callers
  // that need a sign, such as clock, take it off first.
  if (!v || *v < 0 || !std::isfinite(*v) || *v > 1e9) return std::nullopt;
  return SecondsToMicros(*v);
}

// A trailing "pointer=N" (0..9) taken off the text into `pointer`; false when it is there but bad.
bool TakePointer(std::string_view& rest, int& pointer) {
  // Works on a copy, so a last word that is not a pointer leaves the caller's text as it was for
  // the next argument.
  std::string_view probe = rest;
  std::string_view last = TakeLastWord(probe);
  if (last.rfind("pointer=", 0) != 0) return true;
  auto id = ParseInt32(last.substr(8));
  if (!id || *id < 0 || *id > 9) return false;
  pointer = *id;
  rest = probe;
  return true;
}

// An object path or x,y.
ScriptPoint PointOrPath(std::string_view text) {
  // Whatever does not parse as a point becomes a path, so a mistyped pair such as "12,abc" passes
  // here and only fails when the runner looks up the object.
  if (auto p = ParsePoint(text)) return *p;
  ScriptPoint p;
  p.path = std::string(text);
  return p;
}

Result<ScriptCommand> Fail(int line, std::string_view why) {
  return Result<ScriptCommand>::Fail("script line " + std::to_string(line) + ": " + std::string(why));
}

}  // namespace

Result<ScriptCommand> ParseScriptLine(std::string_view text, int lineNumber) {
  std::string_view rest = text;
  ScriptCommand cmd;
  cmd.line = lineNumber;
  if (TakeWord(rest) != "AT") return Fail(lineNumber, "expected AT <seconds> <command>");
  auto at = ParseSeconds(TakeWord(rest));
  if (!at) return Fail(lineNumber, "bad time");
  cmd.at = *at;
  std::string_view verb = TakeWord(rest);
  if (verb == "tap") {
    if (rest.empty()) return Fail(lineNumber, "tap needs an object path or x,y");
    cmd.verb = ScriptVerb::Tap;
    cmd.from = PointOrPath(rest);
  } else if (verb == "drag") {
    cmd.verb = ScriptVerb::Drag;
    // Read from the end because only the start may contain spaces: "Main Canvas/Button 10,20 0.5"
    // gives 0.5 seconds, then the end 10,20, and leaves "Main Canvas/Button" as the start.
    auto seconds = ParseSeconds(TakeLastWord(rest));
    if (!seconds) return Fail(lineNumber, "drag needs a duration in seconds");
    std::string_view to = TakeLastWord(rest);
    if (to.empty()) return Fail(lineNumber, "drag needs an end (object path or x,y)");
    if (rest.empty()) return Fail(lineNumber, "drag needs a start (object path or x,y)");
    cmd.from = PointOrPath(rest);
    cmd.to = PointOrPath(to);
    cmd.duration = *seconds;
  } else if (verb == "carry") {
    cmd.verb = ScriptVerb::Carry;
    auto seconds = ParseSeconds(TakeLastWord(rest));
    if (!seconds) return Fail(lineNumber, "carry needs a duration in seconds");
    std::string_view onto = TakeLastWord(rest);
    // Taken after the target because the words come off back to front; swapping these two calls
    // would swap the two objects.
    std::string_view held = TakeLastWord(rest);
    if (onto.empty() || held.empty() || rest.empty())
      return Fail(lineNumber, "carry needs a start, the carried object's path and the object to bring it onto");
    // The runner measures where this object is in each frame, which fixed pixels could not tell
    // it.
    if (ParsePoint(held)) return Fail(lineNumber, "carry needs the carried object as an object path");
    cmd.from = PointOrPath(rest);
    cmd.held.path = std::string(held);
    cmd.to = PointOrPath(onto);
    cmd.duration = *seconds;
  } else if (verb == "press" || verb == "move" || verb == "release") {
    // The optional finger is the last word, so it has to go before move reads its duration:
    // "100,200 0.5 pointer=1" must first become "100,200 0.5".
    if (!TakePointer(rest, cmd.pointer)) return Fail(lineNumber, "pointer=N takes a finger 0..9");
    if (verb == "release") {
      if (!rest.empty()) return Fail(lineNumber, "release takes only pointer=N");
      cmd.verb = ScriptVerb::Release;
    } else if (verb == "press") {
      if (rest.empty()) return Fail(lineNumber, "press needs an object path or x,y");
      cmd.verb = ScriptVerb::Press;
      cmd.from = PointOrPath(rest);
    } else {
      auto seconds = ParseSeconds(TakeLastWord(rest));
      if (!seconds) return Fail(lineNumber, "move needs a duration in seconds");
      if (rest.empty()) return Fail(lineNumber, "move needs an object path or x,y");
      cmd.verb = ScriptVerb::Move;
      cmd.to = PointOrPath(rest);
      cmd.duration = *seconds;
    }
  } else if (verb == "key") {
    if (TakeWord(rest) != "back" || !rest.empty()) return Fail(lineNumber, "only 'key back' is known");
    cmd.verb = ScriptVerb::KeyBack;
  } else if (verb == "type") {
    if (rest.empty()) return Fail(lineNumber, "type needs the text to type");
    cmd.verb = ScriptVerb::TypeText;
    cmd.text = std::string(rest);
  } else if (verb == "resize") {
    std::string_view size = TakeWord(rest);
    size_t x = size.find('x');
    // A leftover word after the size fails too, so "640 x 360" is refused while "640x360" is read
    // as 640 and 360.
    if (x == std::string_view::npos || !rest.empty()) return Fail(lineNumber, "resize needs WxH");
    auto w = ParseInt32(size.substr(0, x));
    auto h = ParseInt32(size.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384) return Fail(lineNumber, "bad size");
    cmd.verb = ScriptVerb::Resize;
    cmd.width = *w;
    cmd.height = *h;
  } else if (verb == "clock") {
    std::string_view jump = TakeWord(rest);
    // At least two characters are needed, so a lone sign fails here and front() is never called on
    // an empty word.
    if (jump.size() < 2 || (jump.front() != '+' && jump.front() != '-') || !rest.empty())
      return Fail(lineNumber, "clock needs +<seconds> or -<seconds>");
    auto seconds = ParseSeconds(jump.substr(1));
    if (!seconds) return Fail(lineNumber, "clock needs +<seconds> or -<seconds>");
    cmd.verb = ScriptVerb::Clock;
    // The sign is applied after parsing the bare number: "-90" is read as 90 seconds and negated,
    // while "+-5" fails because ParseSeconds refuses negatives.
    cmd.clockJump = jump.front() == '-' ? -*seconds : *seconds;
  } else if (verb == "pause") {
    auto seconds = ParseSeconds(TakeWord(rest));
    if (!seconds || !rest.empty()) return Fail(lineNumber, "pause needs a length in seconds");
    cmd.verb = ScriptVerb::Pause;
    cmd.duration = *seconds;
  } else if (verb == "screenshot" || verb == "dump") {
    if (rest.empty()) return Fail(lineNumber, "a file name is needed");
    cmd.verb = verb == "dump" ? ScriptVerb::Dump : ScriptVerb::Screenshot;
    cmd.file = std::string(rest);
  } else {
    return Fail(lineNumber, "unknown command '" + std::string(verb) + "'");
  }
  return cmd;
}

Result<std::vector<ScriptCommand>> ParseScript(std::string_view text) {
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<ScriptCommand> out;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    // Counted before blank lines and comments are skipped, so messages give the line number an
    // editor shows.
    ++lineNumber;
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    // Trimming also removes the carriage return of a Windows line ending, which would otherwise
    // stick to the last argument.
    std::string_view line = Trim(text.substr(pos, nl - pos));
    // For a last line without a newline this goes one past the end of the text, which ends the
    // loop.
    pos = nl + 1;
    if (line.empty() || line.front() == '#') continue;
    auto cmd = ParseScriptLine(line, lineNumber);
    if (!cmd) return Result<std::vector<ScriptCommand>>::Fail(cmd.error());
    out.push_back(std::move(*cmd));
  }
  // The runner stops at the first command that is not yet due, so an earlier one placed after it
  // would come late; the stable sort keeps a press before a release written for the same time.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return out;
}

}  // namespace pel
