// Object paths, texts and screen rectangles for drivers, and the per-frame pointer events of taps
// and drags.
#include "platform/ui/ui_query.h"

#include <cmath>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace pel {

// Finds objects by path, reads their text and screen centre, and builds pointer events frame by
// frame. FindByPath looks for the first segment among the roots, then in a walk through their
// trees, and leaves the rest to GameObject::Find. A point from ScreenCenterOf can serve as the
// position for TapFrames or DragFrames.
GameObject* FindByPath(const Engine& engine, std::string_view path) {
  if (path.empty()) return nullptr;
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  GameObject* start = nullptr;
  engine.ForEachRoot([&](const GameObject& root) {
    if (root.name() == first) start = const_cast<GameObject*>(&root);
    return start == nullptr;
  });
  if (!start) {
    engine.ForEachRoot([&](const GameObject& root) {
      root.WalkPreOrder(true, [&](const GameObject& o) {
        if (o.name() == first) start = const_cast<GameObject*>(&o);
        return start == nullptr;
      });
      return start == nullptr;
    });
  }
  if (!start) return nullptr;
  // "Menu" and "Menu/" both leave rest empty and give the start object itself.
  return rest.empty() ? start : start->Find(rest);
}

std::string TextOf(const GameObject& object) {
  const Text* t = object.GetComponentInChildren<Text>(true);
  return t ? t->text : std::string();
}

// Gives (0, 0) when the engine has no UI system; an object without a rect transform gives its own
// projected position.
Vec2 ScreenCenterOf(const GameObject& object) {
  const UiSystem* ui = UiSystem::Of(object.engine());
  if (!ui) return {0, 0};
  const RectF r = ui->ScreenRect(object);
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

std::vector<std::vector<InputEvent>> TapFrames(Vec2 at, int pointerId) {
  return {{InputEvent::PointerDown(pointerId, at)}, {InputEvent::PointerUp(pointerId, at)}};
}

std::vector<std::vector<InputEvent>> DragFrames(Vec2 from, Vec2 to, double seconds, int fps, int pointerId) {
  std::vector<std::vector<InputEvent>> frames;
  frames.push_back({InputEvent::PointerDown(pointerId, from)});
  // 0.5 seconds at 60 fps makes 30 moves, 32 frames with down and up. The small subtraction keeps
  // a product rounded just above a whole number from adding a move; zero seconds still gives one.
  const int steps = std::max(1, static_cast<int>(std::ceil(seconds * fps - 1e-9)));
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    frames.push_back({InputEvent::PointerMove(pointerId, from + (to - from) * t)});
  }
  frames.push_back({InputEvent::PointerUp(pointerId, to)});
  return frames;
}

}  // namespace pel
