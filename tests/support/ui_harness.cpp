// Taps, drags and reads by object path for tests, going through the UI system's real hit testing
// (the same path lookup and pointer events the timed input script uses).
#include "support/ui_harness.h"

#include "platform/ui/ui_system.h"

namespace pel::test {

namespace {
void Play(EngineHarness& h, const std::vector<std::vector<InputEvent>>& frames) {
  for (const auto& f : frames) h.Step(f);
}
}  // namespace

bool Tap(EngineHarness& h, std::string_view path) {
  GameObject* o = FindByPath(h.engine(), path);
  if (!o) return false;
  TapAt(h, ScreenCenterOf(*o));
  return true;
}

void TapAt(EngineHarness& h, Vec2 screenPoint) { Play(h, TapFrames(screenPoint)); }

bool Drag(EngineHarness& h, std::string_view fromPath, Vec2 to, double seconds) {
  GameObject* o = FindByPath(h.engine(), fromPath);
  if (!o) return false;
  DragFrom(h, ScreenCenterOf(*o), to, seconds);
  return true;
}

void DragFrom(EngineHarness& h, Vec2 from, Vec2 to, double seconds) {
  Play(h, DragFrames(from, to, seconds, h.fps()));
}

void PressBack(EngineHarness& h) { h.Step({InputEvent::Of(InputEventType::BackKey)}); }

std::optional<std::string> TextAt(EngineHarness& h, std::string_view path) {
  GameObject* o = FindByPath(h.engine(), path);
  if (!o) return std::nullopt;
  return TextOf(*o);
}

std::optional<RectF> RectAt(EngineHarness& h, std::string_view path) {
  GameObject* o = FindByPath(h.engine(), path);
  const UiSystem* ui = UiSystem::Of(&h.engine());
  if (!o || !ui) return std::nullopt;
  return ui->ScreenRect(*o);
}

}  // namespace pel::test
