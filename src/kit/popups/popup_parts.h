// What the small popups share: the gated tap of their buttons (accepted only while the input gate is
// open, which it then closes for a while, with the tap or close sound), closing the top window through
// the stack after the common short delay, and showing a text by id with an optional "###" value.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "kit/palette.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/vec.h"
#include "platform/ui/color.h"

namespace pel {

class Text;

namespace popup {
using palette::kPanel;
using palette::kGo;
using palette::kStop;
using palette::kGold;
}  // namespace popup

// False while the input gate is closed; otherwise closes it for `lockSeconds`, plays the tap sound (the
// close sound with `closeSound`) and returns true.
bool AcceptPopupTap(float lockSeconds = 0.7f, bool closeSound = false);
// After the common short delay, closes the top window through the stack's back step (as the back key
// would, without asking the input gate), when `window` is still the top one.
void ClosePopupLater(Component& owner);
// Shows the text of `id` on the object's text (the table's, else the built-in English), with "###"
// replaced by `value`, and records the id so a change of language shows it again.
void ShowTextById(GameObject* textObject, std::string_view id, std::optional<std::string> value = std::nullopt);
// A text child that shows the text of `id` with a value in place of "###" (kept across languages by a
// Locale_FormattedText); ShowTextById gives it its value.
Text* AddValueText(GameObject* parent, const std::string& name, const std::string& id, Vec2 size, Vec2 offset,
                   int fontSize, Color color = Color::White());
// Turns a text written by id (a button's label) into one that keeps a value (AddValueText's kind).
void MakeValueText(GameObject* textObject, const std::string& id);
// Coins flying from `origin` to `target`: `count` copies of the origin (their texts off, the target's size),
// one every 0.04 s, each moving onto the target in 0.35 s and then removed. Ends early when either is gone.
Routine FlyCoins(Handle<GameObject> origin, Handle<GameObject> target, int count);
// An on/off switch (a button): the track "btnOn" (grey), its lit part "btnOn/btnEnable_sliced" and the knob
// "btnOn/btnOn_sliced"; `DrawOnOffSwitch` shows its state.
GameObject* AddOnOffSwitch(GameObject* parent, const std::string& name, Vec2 pos);
// Draws an on/off switch: the knob "btnOn/btnOn_sliced" in its badge colour at x +30 (on) or -30 (off)
// and the track "btnOn/btnEnable_sliced" lit or dark; at once when `seconds` <= 0, else moved and faded
// linearly over `seconds` of unscaled time (a new call replaces a running move).
void DrawOnOffSwitch(GameObject* toggle, bool on, float seconds, Color onBadge, Color offBadge);
// The object's text component, searched from the window by path.
Text* TextAt(GameObject* window, std::string_view path);

}  // namespace pel
