// Building blocks of window templates: the stretch-anchored root with its own canvas and hit-tester,
// the dimmer "BlackBg", the content "MainContent" (optionally under "SafeArea"), texts set by text id and
// buttons. Every template builder uses these so that the names the window hooks and the stack look up
// are right. Not responsible for what a window does (its component).
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/vec.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace pel {

// A template root filling its parent (anchors 0..1, size delta 0), with a canvas and a hit-tester so the
// stack can switch its pointer input.
std::unique_ptr<GameObject> MakeWindowTemplate(const std::string& name);
// A child filling its parent.
GameObject* AddStretchChild(GameObject* parent, const std::string& name);
// A centred child of the given size at an offset from the parent's centre (canvas units).
GameObject* AddBox(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset = {0, 0});
// The dimmer "BlackBg": a full-window image; `animated` adds the fade animator.
GameObject* AddDimmer(GameObject* window, Color color = {0, 0, 0, 0.7f}, bool animated = true);
// "MainContent" of the given size; `animated` adds the scale animator (the content starts at scale 0).
GameObject* AddMainContent(GameObject* parent, Vec2 size, Color background, bool animated = true);
// The object's anchored position for portrait and landscape, applied by a UIPopup_Position whenever
// the layout orientation changes; returns the object.
GameObject* PlaceByOrientation(GameObject* object, Vec2 portrait, Vec2 landscape);
// Anchor (with the same pivot), position and size for portrait and for landscape, kept by a
// CustomAnchorSetter as the orientation changes; the portrait values apply at once.
void PlaceForOrientations(GameObject* o, Vec2 anchorP, Vec2 posP, Vec2 sizeP, Vec2 anchorL, Vec2 posL, Vec2 sizeL);
// A plain coloured image on the object.
Image* AddImage(GameObject* object, Color color);
// A text child written with the English text of `textId` and carrying a LocaleText_uGUI with that id,
// so every copy shows it by the string-table rules: the table's text, empty for the empty marker "@",
// the written text while the table has no such id; and again on every change of language.
Text* AddTextById(GameObject* parent, const std::string& name, const std::string& textId, Vec2 size, Vec2 offset,
                  int fontSize, Color color = Color::White());
// A button child with a background image and a label by text id.
Button* AddButton(GameObject* parent, const std::string& name, const std::string& labelId, Vec2 size, Vec2 offset,
                  Color background);

// The content of a vertical scrolling list on `view` (which holds the mask): a child stretched across the
// view's top edge that grows downwards with its rows (a vertical layout with `spacing`, rows at their own
// height, sized to fit), and the vertical-only ScrollRect over it, which is returned.
ScrollRect* AddVerticalScrollContent(GameObject* view, const std::string& contentName, float spacing = 0);

// Shows or hides the object while it lives (a destroyed one is left alone).
void ShowObject(const Handle<GameObject>& object, bool on);
// Writes the object's Text while both live.
void SetObjectText(const Handle<GameObject>& object, const std::string& text);

}  // namespace pel
