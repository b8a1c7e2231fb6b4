// Frame-by-frame performance of input scripts (script_runner.h).
#include "shell/script/script_runner.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/ui_query.h"

namespace pel {
namespace {
bool IsInput(ScriptVerb v) { return v != ScriptVerb::Screenshot && v != ScriptVerb::Dump; }
bool IsPointer(ScriptVerb v) { return v == ScriptVerb::Tap || v == ScriptVerb::Drag; }
constexpr int kPointer = 0;
}  // namespace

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

std::vector<InputEvent> ScriptRunner::BeforeStep(Micros now, ScriptHost& host) {
  std::vector<InputEvent> events;
  if (pendingRelease_) {
    events.push_back(InputEvent::PointerUp(kPointer, *pendingRelease_));
    pendingRelease_.reset();
  }
  if (drag_) {
    const ActiveDrag& d = *drag_;
    if (now >= d.end) {
      events.push_back(InputEvent::PointerMove(kPointer, d.to));
      events.push_back(InputEvent::PointerUp(kPointer, d.to));
      drag_.reset();
    } else {
      const float t = d.end > d.start ? static_cast<float>(now - d.start) / static_cast<float>(d.end - d.start) : 1.0f;
      events.push_back(InputEvent::PointerMove(kPointer, d.from + (d.to - d.from) * t));
    }
  }
  while (nextInput_ < commands_.size()) {
    const ScriptCommand& c = commands_[nextInput_];
    if (!IsInput(c.verb)) {
      ++nextInput_;
      continue;
    }
    if (c.at > now) break;
    // One pointer: a tap or drag waits until the previous one has let go (in an earlier frame).
    if (IsPointer(c.verb)) {
      const bool releasedNow = std::any_of(events.begin(), events.end(),
                                           [](const InputEvent& e) { return e.type == InputEventType::PointerUp; });
      if (drag_ || pendingRelease_ || releasedNow) break;
    }
    ++nextInput_;
    switch (c.verb) {
      case ScriptVerb::Tap:
        if (auto p = Resolve(c.from, host, c.line)) {
          events.push_back(InputEvent::PointerDown(kPointer, *p));
          pendingRelease_ = *p;
        }
        break;
      case ScriptVerb::Drag:
        if (auto p = Resolve(c.from, host, c.line)) {
          events.push_back(InputEvent::PointerDown(kPointer, *p));
          drag_ = ActiveDrag{*p, Vec2{c.to.x, c.to.y}, now, now + c.duration};
        }
        break;
      case ScriptVerb::KeyBack:
        events.push_back(InputEvent::Of(InputEventType::BackKey));
        break;
      case ScriptVerb::Resize:
        host.Resize(c.width, c.height);
        events.push_back(InputEvent::Resized(c.width, c.height));
        break;
      default:
        break;
    }
  }
  return events;
}

void ScriptRunner::AfterStep(Micros now, ScriptHost& host) {
  while (nextOutput_ < commands_.size()) {
    const ScriptCommand& c = commands_[nextOutput_];
    if (IsInput(c.verb)) {
      ++nextOutput_;
      continue;
    }
    if (c.at > now) break;
    ++nextOutput_;
    Status s = c.verb == ScriptVerb::Screenshot ? host.Screenshot(c.file) : host.Dump(c.file);
    if (!s) Error(c.line, s.error());
  }
}

bool ScriptRunner::finished() const {
  auto rest = [&](std::size_t from, bool input) {
    for (std::size_t i = from; i < commands_.size(); ++i)
      if (IsInput(commands_[i].verb) == input) return true;
    return false;
  };
  return !rest(nextInput_, true) && !rest(nextOutput_, false) && !drag_ && !pendingRelease_;
}

Micros ScriptRunner::endTime() const {
  Micros end = 0;
  for (const ScriptCommand& c : commands_) end = std::max(end, c.at + (c.verb == ScriptVerb::Drag ? c.duration : 0));
  return end;
}

std::optional<Vec2> EngineScriptHost::ScreenPointOf(std::string_view path) {
  GameObject* object = FindByPath(engine_, path);
  if (object == nullptr || !object->activeInHierarchy()) return std::nullopt;
  return ScreenCenterOf(*object);
}

void EngineScriptHost::Resize(int width, int height) {
  if (resize) resize(width, height);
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
