// Frame-by-frame performance of input scripts (script_runner.h).
#include "shell/script/script_runner.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"

namespace pel {
namespace {
// Plays a list of script commands against a game through a host, one frame at a time. BeforeStep
// first carries on what earlier frames began, then starts the input commands that are due and
// returns the events for the frame; AfterStep takes the screenshots and dumps once the frame has
// run. Both walk the same list with a cursor of their own and skip the other's commands. Gestures
// lasting several frames live in optional members until they end, and a command that fails adds to
// the error list without stopping the run. EngineScriptHost answers the position questions from
// the UI and passes the rest to callbacks.
bool IsInput(ScriptVerb v) { return v != ScriptVerb::Screenshot && v != ScriptVerb::Dump; }
bool IsPointer(ScriptVerb v) { return v == ScriptVerb::Tap || v == ScriptVerb::Drag || v == ScriptVerb::Carry; }
bool IsHeld(ScriptVerb v) { return v == ScriptVerb::Press || v == ScriptVerb::Move || v == ScriptVerb::Release; }
Vec2 Along(Vec2 from, Vec2 to, Micros start, Micros end, Micros now) {
  // A span without length counts as complete, which avoids dividing by zero; from 1 s to 3 s, a
  // time of 1.5 s gives 0.25 of the way.
  const float t = end > start ? static_cast<float>(now - start) / static_cast<float>(end - start) : 1.0f;
  return from + (to - from) * t;
}
constexpr int kPointer = 0;
}  // namespace

// The commands must already be ordered by time, as ParseScript returns them, because both cursors
// stop at the first one that lies in the future.
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

Result<ScriptRunner> ScriptRunner::FromText(std::string_view text) {
  auto parsed = ParseScript(text);
  if (!parsed) return Result<ScriptRunner>::Fail(parsed.error());
  return ScriptRunner(std::move(*parsed));
}

void ScriptRunner::Error(int line, const std::string& what) {
  errors_.push_back("script line " + std::to_string(line) + ": " + what);
}

std::optional<Vec2> ScriptRunner::Resolve(const ScriptPoint& p, ScriptHost& host, int line) {
  if (!p.IsPath()) return Vec2{p.x, p.y};
  auto point = host.ScreenPointOf(p.path);
  if (!point) Error(line, "no active object at '" + p.path + "'");
  return point;
}

std::optional<Vec2> ScriptRunner::ResolvePress(const ScriptPoint& p, ScriptHost& host, int line) {
  if (!p.IsPath()) return Vec2{p.x, p.y};
  auto press = host.PressPointOf(p.path);
  if (!press) {
    Error(line, "no active object at '" + p.path + "'");
    return std::nullopt;
  }
  // Not an error: a script may press where something lies in front on purpose (a tap during loading).
  if (!press->coveredBy.empty())
    LogWarning("script", "line " + std::to_string(line) + ": '" + p.path + "' is covered: the press goes to '" +
                             press->coveredBy + "'");
  return press->point;
}

std::vector<InputEvent> ScriptRunner::BeforeStep(Micros now, ScriptHost& host) {
  std::vector<InputEvent> events;
  // Comes first so that the game is resumed before it receives any other input of this frame.
  if (pendingResume_) {
    events.push_back(InputEvent::Of(InputEventType::Resume));
    pendingResume_ = false;
  }
  if (pendingRelease_) {
    events.push_back(InputEvent::PointerUp(kPointer, *pendingRelease_));
    pendingRelease_.reset();
  }
  if (drag_) {
    const ActiveDrag& d = *drag_;
    if (now >= d.end) {
      // The move onto the end point goes before the release, since the last frame may have left
      // the finger short of it.
      events.push_back(InputEvent::PointerMove(kPointer, d.to));
      events.push_back(InputEvent::PointerUp(kPointer, d.to));
      drag_.reset();
    } else {
      events.push_back(InputEvent::PointerMove(kPointer, Along(d.from, d.to, d.start, d.end, now)));
    }
  }
  if (carry_) StepCarry(now, host, events);
  for (auto& [id, finger] : held_) {
    if (!finger.move) continue;
    const ActiveDrag& m = *finger.move;
    finger.at = now >= m.end ? m.to : Along(m.from, m.to, m.start, m.end, now);
    events.push_back(InputEvent::PointerMove(id, finger.at));
    if (now >= m.end) finger.move.reset();
  }
  // Runs after the gestures above have advanced, so a drag or carry begun below gets its first
  // move in the next frame.
  while (nextInput_ < commands_.size()) {
    const ScriptCommand& c = commands_[nextInput_];
    if (!IsInput(c.verb)) {
      ++nextInput_;
      continue;
    }
    if (c.at > now) break;
    // The first pointer: a tap or drag waits until the previous one (or a held press) has let go in an
    // earlier frame; a press, move or release of it waits for a tap or drag under way.
    const bool releasedNow = std::any_of(events.begin(), events.end(), [](const InputEvent& e) {
      return e.type == InputEventType::PointerUp && e.pointerId == kPointer;
    });
    // Two taps due at the same time therefore take three frames: press, release, then the second
    // press. Breaking without advancing the cursor also holds back every later input command,
    // which keeps the script's order.
    if (IsPointer(c.verb) && (drag_ || carry_ || pendingRelease_ || releasedNow)) break;
    if (IsHeld(c.verb) && c.pointer == kPointer && (drag_ || carry_ || pendingRelease_)) break;
    // Advanced before the command is performed, so one that fails is reported once and not tried
    // again.
    ++nextInput_;
    // Waiting for a held first pointer could wait for ever (its release may come later in the script).
    if (IsPointer(c.verb) && held_.count(kPointer)) {
      Error(c.line, "pointer 0 is held by a press; release it first");
      continue;
    }
    switch (c.verb) {
      case ScriptVerb::Tap:
        if (auto p = ResolvePress(c.from, host, c.line)) {
          events.push_back(InputEvent::PointerDown(kPointer, *p));
          pendingRelease_ = *p;
        }
        break;
      case ScriptVerb::Drag:
        if (auto p = ResolvePress(c.from, host, c.line)) {
          // Both ends are looked up before any event is sent, so a missing end object leaves no
          // finger down.
          if (auto to = Resolve(c.to, host, c.line)) {
            events.push_back(InputEvent::PointerDown(kPointer, *p));
            // Timed from this frame and not from the command's own time, so a drag that had to
            // wait still lasts its full duration.
            drag_ = ActiveDrag{*p, *to, now, now + c.duration};
          }
        }
        break;
      case ScriptVerb::Carry:
        if (auto p = ResolvePress(c.from, host, c.line)) {
          // Only checks that the target exists now; StepCarry looks its position up again in each
          // frame because it may move.
          if (Resolve(c.to, host, c.line)) {
            events.push_back(InputEvent::PointerDown(kPointer, *p));
            carry_ = ActiveCarry{*p, c.held, c.to, now, now + c.duration, c.line};
          }
        }
        break;
      case ScriptVerb::Press:
        if (held_.count(c.pointer)) {
          Error(c.line, "pointer " + std::to_string(c.pointer) + " is already down");
        } else if (auto p = ResolvePress(c.from, host, c.line)) {
          events.push_back(InputEvent::PointerDown(c.pointer, *p));
          held_[c.pointer] = HeldPointer{*p, std::nullopt};
        }
        break;
      case ScriptVerb::Move: {
        auto it = held_.find(c.pointer);
        if (it == held_.end()) {
          Error(c.line, "pointer " + std::to_string(c.pointer) + " is not down");
        } else if (auto p = Resolve(c.to, host, c.line)) {
          if (c.duration == 0) {
            it->second.at = *p;
            // Drops a move still under way, which would otherwise pull the finger off this point
            // in the next frame.
            it->second.move.reset();
            events.push_back(InputEvent::PointerMove(c.pointer, *p));
          } else {
            // Starts from where the finger is now, so a new move can replace an unfinished one
            // without a jump.
            it->second.move = ActiveDrag{it->second.at, *p, now, now + c.duration};
          }
        }
        break;
      }
      case ScriptVerb::Release: {
        auto it = held_.find(c.pointer);
        if (it == held_.end()) {
          Error(c.line, "pointer " + std::to_string(c.pointer) + " is not down");
        } else {
          events.push_back(InputEvent::PointerUp(c.pointer, it->second.at));  // where it is, mid-move or not
          held_.erase(it);
        }
        break;
      }
      case ScriptVerb::KeyBack:
        events.push_back(InputEvent::Of(InputEventType::BackKey));
        break;
      case ScriptVerb::TypeText:
        events.push_back(InputEvent::Typed(c.text));
        break;
      case ScriptVerb::Resize:
        host.Resize(c.width, c.height);
        events.push_back(InputEvent::Resized(c.width, c.height));
        break;
      case ScriptVerb::Clock:
        if (!host.MoveClock(c.clockJump)) Error(c.line, "the device clock cannot be moved in this run");
        break;
      case ScriptVerb::Pause:
        // The background stay: the pause in this frame, the clock moved by the stay, the resume in the
        // next frame (game time does not run in the background).
        if (!host.MoveClock(c.duration)) {
          Error(c.line, "the device clock cannot be moved in this run");
        } else {
          events.push_back(InputEvent::Of(InputEventType::Pause));
          pendingResume_ = true;
        }
        break;
      default:
        break;
    }
  }
  return events;
}

void ScriptRunner::StepCarry(Micros now, ScriptHost& host, std::vector<InputEvent>& events) {
  ActiveCarry& c = *carry_;
  const auto onto = c.onto.IsPath() ? host.ScreenPointOf(c.onto.path) : std::optional<Vec2>(Vec2{c.onto.x, c.onto.y});
  // A target that disappears ends the carry, and the finger is released where it last was so that
  // it does not stay down.
  if (!onto) {
    Error(c.line, "carry: no active object at '" + c.onto.path + "' any more; let go");
    events.push_back(InputEvent::PointerUp(kPointer, c.at));
    carry_.reset();
    return;
  }
  const auto held = host.ScreenPointOf(c.held.path);
  // Shifts the finger by the gap between the two objects, keeping its grip offset: finger
  // (100,100), object (110,130) and target (300,330) give (290,300).
  const Vec2 target = held ? c.at + (*onto - *held) : *onto;
  if (now < c.end) {
    // The share is of the time still left, so a target that stands still is approached evenly:
    // with 1 s in steps of 0.25 s the shares are 1/4, 1/3 and 1/2. The divisor is above zero
    // because last is no later than now, and now is before the end.
    const float part = static_cast<float>(now - c.last) / static_cast<float>(c.end - c.last);
    c.at = c.at + (target - c.at) * part;
    c.last = now;
    events.push_back(InputEvent::PointerMove(kPointer, c.at));
    return;
  }
  c.at = target;
  c.last = now;
  events.push_back(InputEvent::PointerMove(kPointer, c.at));
  // Compares squared distances, 0.25 being half a pixel squared. The positions were read before
  // this frame's move takes effect, so a meeting is noticed one frame after the move that caused
  // it.
  const bool met = held && (*onto - *held).x * (*onto - *held).x + (*onto - *held).y * (*onto - *held).y <= 0.25f;
  // The time limit guarantees the release even when the object never follows the finger; an end at
  // 2 s lets go in the first frame from 2.5 s on.
  if (met || now >= c.end + kCarrySettle) {
    if (!met) Error(c.line, "carry: '" + c.held.path + "' did not reach '" + c.onto.path + "'; let go");
    events.push_back(InputEvent::PointerUp(kPointer, c.at));
    carry_.reset();
  }
}

void ScriptRunner::AfterStep(Micros now, ScriptHost& host) {
  while (nextOutput_ < commands_.size()) {
    const ScriptCommand& c = commands_[nextOutput_];
    if (IsInput(c.verb)) {
      ++nextOutput_;
      continue;
    }
    if (c.at > now) break;
    // Moves on before the file is written, so a failing screenshot or dump is reported once and
    // not repeated in each frame.
    ++nextOutput_;
    Status s = c.verb == ScriptVerb::Screenshot ? host.Screenshot(c.file) : host.Dump(c.file);
    if (!s) Error(c.line, s.error());
  }
}

bool ScriptRunner::finished() const {
  // Looks past the cursor for commands of one kind, since a cursor may rest in front of commands
  // that belong to the other method.
  auto rest = [&](std::size_t from, bool input) {
    for (std::size_t i = from; i < commands_.size(); ++i)
      if (IsInput(commands_[i].verb) == input) return true;
    return false;
  };
  const bool moving = std::any_of(held_.begin(), held_.end(), [](const auto& f) { return f.second.move.has_value(); });
  return !rest(nextInput_, true) && !rest(nextOutput_, false) && !drag_ && !carry_ && !pendingRelease_ &&
         !pendingResume_ && !moving;
}

Micros ScriptRunner::endTime() const {
  Micros end = 0;
  for (const ScriptCommand& c : commands_) {
    // A pause is left out because its length moves the device clock and not the script's time; a
    // drag at 3 s lasting 2 s counts as 5 s.
    const bool lasts = c.verb == ScriptVerb::Drag || c.verb == ScriptVerb::Move || c.verb == ScriptVerb::Carry;
    end = std::max(end, c.at + (lasts ? c.duration : 0));
  }
  return end;
}

std::optional<Vec2> EngineScriptHost::ScreenPointOf(std::string_view path) {
  GameObject* object = FindByPath(engine_, path);
  if (object == nullptr || !object->activeInHierarchy()) return std::nullopt;
  return ScreenCenterOf(*object);
}

std::optional<ScriptHost::PressPoint> EngineScriptHost::PressPointOf(std::string_view path) {
  GameObject* object = FindByPath(engine_, path);
  if (object == nullptr || !object->activeInHierarchy()) return std::nullopt;
  const Vec2 centre = ScreenCenterOf(*object);
  UiSystem* ui = UiSystem::Of(&engine_);
  if (ui == nullptr) return PressPoint{centre, {}};
  auto reaches = [&](Vec2 p) {
    // Climbs from the object hit to its parents, so a press on a label inside a button counts as
    // reaching the button.
    for (GameObject* hit = ui->HitTest(p); hit != nullptr; hit = hit->parent())
      if (hit == object) return true;
    return false;
  };
  if (reaches(centre)) return PressPoint{centre, {}};
  // A grid of points over the object's rectangle, nearest the centre first.
  const RectF r = ui->ScreenRect(*object);
  constexpr int kSteps = 12;
  std::optional<Vec2> best;
  float bestDistance = 0;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j) {
      // Samples the middles of 13 by 13 equal cells, which keeps the points off the rectangle's
      // edges: a width of 130 is tried at 5, 15 and so on up to 125.
      const Vec2 p{r.x + r.w * (0.5f + static_cast<float>(i)) / (kSteps + 1),
                   r.y + r.h * (0.5f + static_cast<float>(j)) / (kSteps + 1)};
      const float d = (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y);
      // The distance is compared first, so the hit test is skipped for points that could not
      // improve on the best one.
      if ((!best || d < bestDistance) && reaches(p)) {
        best = p;
        bestDistance = d;
      }
    }
  if (best) return PressPoint{*best, {}};
  const GameObject* cover = ui->HitTest(centre);
  // Still returns a point, so the runner makes the press and logs the name given here as a
  // warning.
  return PressPoint{centre, cover ? cover->Path() : std::string("nothing that takes presses")};
}

void EngineScriptHost::Resize(int width, int height) {
  if (resize) resize(width, height);
}

bool EngineScriptHost::MoveClock(Micros delta) {
  // Returning false makes the runner report the clock or pause line; for a pause it then sends
  // neither the pause nor the resume.
  if (!moveClock) return false;
  moveClock(delta);
  return true;
}

Status EngineScriptHost::Screenshot(const std::string& file) {
  if (!screenshot) return Status::Fail("screenshots are not possible in this run");
  return screenshot(file);
}

Status EngineScriptHost::Dump(const std::string& file) {
  if (!dump) return Status::Fail("dumps are not possible in this run");
  return dump(file);
}

}  // namespace pel
