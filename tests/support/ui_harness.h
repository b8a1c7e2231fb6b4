// UI helpers of the headless harness: tap and drag objects by path through real hit testing, press
// the back key, and read an object's text and screen rectangle by path. Built on the UI layer's
// ui_query.h (shared with the timed input script) and on EngineHarness; the engine needs a UiSystem.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/render/draw_list.h"
#include "platform/ui/ui_query.h"
#include "support/engine_harness.h"

namespace pel::test {

// Taps the centre of the object's screen rectangle: pointer down in the next frame, up in the one after.
// False (and nothing stepped) when the path names no object.
bool Tap(EngineHarness& h, std::string_view path);
void TapAt(EngineHarness& h, Vec2 screenPoint);
// Drags from the object's centre (or from a point) to `to` (pixels, origin bottom-left) over `seconds`,
// one move a frame, then releases in the following frame.
bool Drag(EngineHarness& h, std::string_view fromPath, Vec2 to, double seconds);
void DragFrom(EngineHarness& h, Vec2 from, Vec2 to, double seconds);
// The back key went down in the next frame.
void PressBack(EngineHarness& h);

// The text of the object at `path` (its first Text, itself or below); nothing when the path is missing.
std::optional<std::string> TextAt(EngineHarness& h, std::string_view path);
// Its screen rectangle in pixels, origin bottom-left, as of the last layout.
std::optional<RectF> RectAt(EngineHarness& h, std::string_view path);

}  // namespace pel::test
