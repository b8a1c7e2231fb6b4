// Reading and driving the UI from outside: objects by path from the scene roots, the text and screen
// rectangle of an object, and the pointer events of a tap or a drag spread over frames. The test harness
// and the timed input script share these, so both go through real hit testing. Not a test framework.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input_event.h"
#include "platform/render/draw_list.h"

namespace pel {

// "Root/Child/Grandchild": the first segment names a root of a loaded scene (or of the survivors); when no
// root has that name, the first object of that name anywhere (pre-order, inactive included) starts the
// path. The rest follows GameObject::Find. Null when any segment is missing or the path is empty.
GameObject* FindByPath(const Engine& engine, std::string_view path);

// The text of the first Text on the object or below it (inactive included); empty when none.
std::string TextOf(const GameObject& object);

// The centre of an object's screen rectangle (pixels, origin bottom-left).
Vec2 ScreenCenterOf(const GameObject& object);

// Pointer events, one list per frame: a tap is down in the first frame and up in the next; a drag is
// down at `from`, then a move each frame along the straight line, reaching `to` after `seconds`, then up
// in the following frame.
std::vector<std::vector<InputEvent>> TapFrames(Vec2 at, int pointerId = 0);
std::vector<std::vector<InputEvent>> DragFrames(Vec2 from, Vec2 to, double seconds, int fps = 60, int pointerId = 0);

}  // namespace pel
