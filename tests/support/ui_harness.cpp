// Taps, drags, held fingers and reads by object path for tests, going through the UI system's real hit
// testing (the same path lookup and pointer events the timed input script uses).
#include "support/ui_harness.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_system.h"

namespace pel::test {

namespace {
// Turns object paths into screen points and plays pointer events there, one inner vector of events
// per harness frame. Taps, drags and presses by path go through Resolve first, so a missing or
// covered object gives a failure message before any frame is stepped. Tap and Drag play a whole
// gesture in one call, while Finger keeps its position and down state between calls, so a test can
// step other frames while it is held. The reads at the end step nothing.
void Play(EngineHarness& h, const std::vector<std::vector<InputEvent>>& frames) {
  for (const auto& f : frames) h.Step(f);
}

// The object at `path` and its centre when a pointer there hits it (or one of its children).
struct Target {
  GameObject* object = nullptr;
  Vec2 center;
};
::testing::AssertionResult Resolve(EngineHarness& h, std::string_view path, Target& out) {
  GameObject* o = FindByPath(h.engine(), path);
  if (!o) return ::testing::AssertionFailure() << "no object at '" << path << "'";
  out.object = o;
  out.center = ScreenCenterOf(*o);
  UiSystem* ui = UiSystem::Of(&h.engine());
  if (!ui) return ::testing::AssertionFailure() << "no UI system to hit-test '" << path << "'";
  GameObject* hit = ui->HitTest(out.center);
  if (hit == nullptr)
    return ::testing::AssertionFailure() << "nothing is hit at the centre of '" << path << "' (" << out.center.x
                                         << ", " << out.center.y << ")";
  // The hit must lie under the wanted object, not the other way round: a label inside a button
  // counts, a panel covering the button does not.
  if (!hit->IsChildOf(o))
    return ::testing::AssertionFailure() << "'" << hit->Path() << "' takes the hit at the centre of '" << path
                                         << "' (" << out.center.x << ", " << out.center.y << ")";
  return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult HitsObject(EngineHarness& h, std::string_view path) {
  Target t;
  return Resolve(h, path, t);
}

::testing::AssertionResult Tap(EngineHarness& h, std::string_view path, int pointerId) {
  Target t;
  auto hit = Resolve(h, path, t);
  if (!hit) return hit;
  // The centre was worked out before the first frame, so an object that moves during the tap is
  // not followed.
  TapAt(h, t.center, pointerId);
  return ::testing::AssertionSuccess();
}

// No hit test here, so a test can also tap empty space.
void TapAt(EngineHarness& h, Vec2 screenPoint, int pointerId) { Play(h, TapFrames(screenPoint, pointerId)); }

::testing::AssertionResult Drag(EngineHarness& h, std::string_view fromPath, Vec2 to, double seconds) {
  Target t;
  auto hit = Resolve(h, fromPath, t);
  if (!hit) return hit;
  DragFrom(h, t.center, to, seconds);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Drag(EngineHarness& h, std::string_view fromPath, std::string_view toPath,
                                double seconds) {
  // The end only has to exist; it is not hit-tested, and its centre is read once, before the drag
  // starts.
  GameObject* end = FindByPath(h.engine(), toPath);
  if (!end) return ::testing::AssertionFailure() << "no object at '" << toPath << "' to drag onto";
  return Drag(h, fromPath, ScreenCenterOf(*end), seconds);
}

void DragFrom(EngineHarness& h, Vec2 from, Vec2 to, double seconds) {
  Play(h, DragFrames(from, to, seconds, h.fps()));
}

// Lifts a finger still held when a test returns early, so later frames do not see it down. This
// steps a frame, so the harness must outlive the Finger.
Finger::~Finger() {
  if (down_) Release();
}

void Finger::Press(Vec2 at) {
  at_ = at;
  down_ = true;
  h_.Step({InputEvent::PointerDown(id_, at)});
}

::testing::AssertionResult Finger::Press(std::string_view path) {
  Target t;
  auto hit = Resolve(h_, path, t);
  if (!hit) return hit;
  Press(t.center);
  return ::testing::AssertionSuccess();
}

void Finger::MoveTo(Vec2 to, double seconds) {
  const Vec2 from = at_;
  // Rounds up to whole frames, at least one: at 60 fps 0.25 s is 15, 0.26 s (15.6) is 16 and 0 s
  // is 1. The 1e-9 keeps a rounding error just above a whole number from adding a frame.
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds * h_.fps() - 1e-9)));
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    // The last frame uses the target itself, free of rounding; 0 to 100 in four frames gives 25,
    // 50, 75, 100.
    at_ = i == frames ? to : from + (to - from) * t;
    h_.Step({InputEvent::PointerMove(id_, at_)});
  }
}

::testing::AssertionResult Finger::MoveTo(std::string_view path, double seconds) {
  GameObject* o = FindByPath(h_.engine(), path);
  if (!o) return ::testing::AssertionFailure() << "no object at '" << path << "' to move onto";
  MoveTo(ScreenCenterOf(*o), seconds);
  return ::testing::AssertionSuccess();
}

void Finger::Release() {
  // Cleared so that the destructor does not send a second PointerUp.
  down_ = false;
  h_.Step({InputEvent::PointerUp(id_, at_)});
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

::testing::AssertionResult WhollyOnScreen(const UiSystem& ui, const GameObject& object, int screenWidth, int screenHeight) {
  const RectF r = ui.ScreenRect(object);
  // Touching an edge is allowed, with no tolerance beyond it: on a width of 800, x 700 with w 100
  // passes and w 101 fails.
  if (r.x >= 0 && r.y >= 0 && r.x + r.w <= static_cast<float>(screenWidth) && r.y + r.h <= static_cast<float>(screenHeight))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << object.Path() << "' spans (" << r.x << ", " << r.y << ") to (" << r.x + r.w
                                       << ", " << r.y + r.h << ") on a " << screenWidth << "x" << screenHeight << " screen";
}

}  // namespace pel::test
