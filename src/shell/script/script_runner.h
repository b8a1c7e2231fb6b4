// Performs a parsed input script on a running game, frame by frame: taps and drags become pointer
// events, "key back" a back-key event, "resize" a resize event plus the front end's window change,
// and screenshots and dumps are taken after the frame they are due in has been drawn. Shared by the
// game program's --script flag and the test harness. Not responsible for parsing (script_parser.h),
// drawing or writing the files (the host does).
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/base/time.h"
#include "platform/engine/input_event.h"
#include "platform/engine/vec.h"
#include "shell/script/script_parser.h"

namespace pel {

class Engine;

// What the runner needs of the program that runs it.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // The centre of the object at `path` in screen pixels (origin bottom-left); none when no active
  // object has that path.
  virtual std::optional<Vec2> ScreenPointOf(std::string_view path) = 0;
  // Where a finger pressing the object at `path` goes down: a point where the press reaches that object
  // (or something inside it), and when no point does, the centre with the path of what takes the press
  // there instead. The centre unless the host knows better; none when there is no such object.
  struct PressPoint {
    Vec2 point;
    std::string coveredBy;  // empty: the press reaches the object
  };
  virtual std::optional<PressPoint> PressPointOf(std::string_view path) {
    if (auto p = ScreenPointOf(path)) return PressPoint{*p, {}};
    return std::nullopt;
  }
  // The window changes size (the engine hears of it through the resize event the runner sends).
  virtual void Resize(int width, int height) { (void)width; (void)height; }
  // The device clock moves by `delta` (a "clock" line, or the time a "pause" spends in the background);
  // false when this host's clock cannot be moved (the line is reported as failed).
  virtual bool MoveClock(Micros delta) { (void)delta; return false; }
  virtual Status Screenshot(const std::string& file) = 0;
  virtual Status Dump(const std::string& file) = 0;
};

class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptCommand> commands);
  static Result<ScriptRunner> FromText(std::string_view text);

  // The input events of the frame that will reach time `now` (script time); call right before
  // stepping that frame. A tap presses in its frame and releases in the next; a drag presses at its
  // start point, moves every frame along the straight line and releases at the end point in the first
  // frame at or after its end time. Taps and drags use the first pointer and wait until a tap or drag
  // before them has let go; while a press holds that pointer they are reported and skipped.
  // A carry presses at its start and then, each frame, moves the finger by the part of the remaining
  // time that frame covers, towards the point that would bring the carried object onto its target
  // (the target itself while the carried object is not there yet); from its end time on it follows
  // that point until the two meet within half a pixel, for at most kCarrySettle more, and lets go.
  // A press holds its pointer down until its release; a move takes the held pointer along the straight
  // line, one move a frame, reaching its target in the first frame at or after its end time.
  std::vector<InputEvent> BeforeStep(Micros now, ScriptHost& host);
  // Screenshots and dumps due by `now`; call right after stepping that frame.
  void AfterStep(Micros now, ScriptHost& host);

  // Every command performed, no tap or drag under way and no held pointer still moving (a pointer
  // pressed and never released stays down).
  bool finished() const;
  static constexpr Micros kCarrySettle = 500'000;
  // The time of the last command (drag ends included): how long a run needs at least.
  Micros endTime() const;
  // Problems met on the way (an object path that was not found, a file that could not be written);
  // the command is skipped and the run goes on.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  struct ActiveDrag {
    Vec2 from;
    Vec2 to;
    Micros start = 0;
    Micros end = 0;
  };
  std::optional<Vec2> Resolve(const ScriptPoint& p, ScriptHost& host, int line);
  // A point where a finger goes down: a path's press point (ScriptHost::PressPointOf); a press that
  // something in front takes is logged as a warning (and made, as a finger would).
  std::optional<Vec2> ResolvePress(const ScriptPoint& p, ScriptHost& host, int line);
  void Error(int line, const std::string& what);

  std::vector<ScriptCommand> commands_;
  std::size_t nextInput_ = 0;   // next command for BeforeStep
  std::size_t nextOutput_ = 0;  // next command for AfterStep
  std::optional<Vec2> pendingRelease_;
  bool pendingResume_ = false;  // a "pause" sent its pause; the resume goes with the next frame
  std::optional<ActiveDrag> drag_;
  struct ActiveCarry {
    Vec2 at;
    ScriptPoint held, onto;
    Micros last = 0;
    Micros end = 0;
    int line = 0;
  };
  std::optional<ActiveCarry> carry_;
  void StepCarry(Micros now, ScriptHost& host, std::vector<InputEvent>& events);
  struct HeldPointer {
    Vec2 at;
    std::optional<ActiveDrag> move;
  };
  std::map<int, HeldPointer> held_;  // pressed by "press", by pointer id
  std::vector<std::string> errors_;
};

// A host on a running engine: object paths go through the UI layer's path lookup and screen
// rectangles (only objects active in the hierarchy can be tapped); screenshots, dumps and window
// resizing go to the functions the program gives (none: the command is reported as not possible).
class EngineScriptHost : public ScriptHost {
 public:
  explicit EngineScriptHost(Engine& engine) : engine_(engine) {}
  std::optional<Vec2> ScreenPointOf(std::string_view path) override;
  // The centre when a hit test there finds the object or something inside it; otherwise the point of its
  // screen rectangle nearest the centre where one does (a cell shaped as a triangle takes no press at
  // its rectangle's centre); the centre, covered by what the hit test finds there, when no point does.
  std::optional<PressPoint> PressPointOf(std::string_view path) override;
  void Resize(int width, int height) override;
  bool MoveClock(Micros delta) override;
  Status Screenshot(const std::string& file) override;
  Status Dump(const std::string& file) override;

  std::function<void(int, int)> resize;
  std::function<void(Micros)> moveClock;  // none: "clock" and "pause" lines are reported as not possible
  std::function<Status(const std::string&)> screenshot;
  std::function<Status(const std::string&)> dump;

 private:
  Engine& engine_;
};

}  // namespace pel
