// Template building blocks (window_parts.h).
#include "shell/windows/window_parts.h"

#include "platform/ui/canvas.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "shell/layout/custom_anchor_setter.h"
#include "shell/layout/ui_popup_position.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/locale/text_lookup.h"
#include "shell/windows/popup_transitions.h"

namespace pel {

namespace {
// Assembles window templates by nesting objects: a stretched root first, then a dimmer and a
// content box, then texts and buttons inside them. Each helper that adds a child returns the child
// or a component on it, so callers can go on configuring it or use it as the next parent. The root
// comes back as a unique_ptr, so the caller owns the finished template. The last two helpers
// instead work through handles on existing objects.
void Stretch(GameObject* o) {
  RectTransform* rt = RectTransform::Ensure(o);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}
}  // namespace

std::unique_ptr<GameObject> MakeWindowTemplate(const std::string& name) {
  auto root = GameObject::MakeTemplate(name);
  Stretch(root.get());
  HitTester::AddTo(root.get());
  return root;
}

GameObject* AddStretchChild(GameObject* parent, const std::string& name) {
  GameObject* child = parent->CreateChild(name);
  Stretch(child);
  return child;
}

GameObject* AddBox(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset) {
  GameObject* child = parent->CreateChild(name);
  RectTransform* rt = RectTransform::Ensure(child);
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // With both anchors on one point the size delta is the size itself, whereas across the stretched
  // anchors of Stretch a delta of 0 means the parent's size.
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(offset);
  return child;
}

// Moves nothing itself: an offset given to AddBox stays in place until the added component applies
// one of the two positions.
GameObject* PlaceByOrientation(GameObject* object, Vec2 portrait, Vec2 landscape) {
  auto* place = object->AddComponent<UIPopup_Position>();
  place->doUpdatePosition = true;
  place->PortraitPostion = portrait;
  place->LandscapePosition = landscape;
  return object;
}

void PlaceForOrientations(GameObject* o, Vec2 anchorP, Vec2 posP, Vec2 sizeP, Vec2 anchorL, Vec2 posL, Vec2 sizeL) {
  RectTransform* rt = RectTransform::Ensure(o);
  rt->SetAnchors(anchorP, anchorP);
  // Sharing one point between pivot and anchor makes the position an inset: anchor {1, 1} with
  // position {-20, -20} keeps the object's top right corner 20 units inside the parent's.
  rt->SetPivot(anchorP);
  rt->SetSizeDelta(sizeP);
  rt->SetAnchoredPosition(posP);
  CustomAnchorSetter* a = o->AddComponent<CustomAnchorSetter>();
  a->doUpdatePosition = a->doUpdatePivot = a->doUpdateSizeDelta = true;
  a->Anchor_min_P = a->Anchor_max_P = a->Pivot_P = anchorP;
  a->Position_P = posP;
  a->size_P = sizeP;
  a->Anchor_min_L = a->Anchor_max_L = a->Pivot_L = anchorL;
  a->Position_L = posL;
  a->size_L = sizeL;
}

Image* AddImage(GameObject* object, Color color) {
  Image* image = object->AddComponent<Image>();
  image->color = color;
  return image;
}

GameObject* AddDimmer(GameObject* window, Color color, bool animated) {
  GameObject* dimmer = AddStretchChild(window, "BlackBg");
  AddImage(dimmer, color);
  if (animated) dimmer->AddComponent<FadeGameObjectAnim>();
  return dimmer;
}

GameObject* AddMainContent(GameObject* parent, Vec2 size, Color background, bool animated) {
  GameObject* content = AddBox(parent, "MainContent", size);
  AddImage(content, background);
  if (animated) content->AddComponent<ScaleGameObjectAnim>();
  return content;
}

Text* AddTextById(GameObject* parent, const std::string& name, const std::string& textId, Vec2 size, Vec2 offset,
                  int fontSize, Color color) {
  GameObject* o = AddBox(parent, name, size, offset);
  Text* text = o->AddComponent<Text>();
  text->fontSize = fontSize;
  text->color = color;
  text->alignment = TextAnchor::MiddleCenter;
  text->text = BuiltInEnglishText(textId);
  o->AddComponent<LocaleText_uGUI>()->txtID = textId;
  return text;
}

Button* AddButton(GameObject* parent, const std::string& name, const std::string& labelId, Vec2 size, Vec2 offset,
                  Color background) {
  GameObject* o = AddBox(parent, name, size, offset);
  AddImage(o, background);
  Button* button = o->AddComponent<Button>();
  // The label box is as large as the button, so its centred text sits in the middle of the
  // background.
  AddTextById(o, "Text", labelId, size, {0, 0}, 32);
  return button;
}

ScrollRect* AddVerticalScrollContent(GameObject* view, const std::string& contentName, float spacing) {
  GameObject* list = AddBox(view, contentName, {0, 0});
  // Not null, because AddBox has already ensured a RectTransform.
  RectTransform* rt = list->GetComponent<RectTransform>();
  rt->SetAnchors({0, 1}, {1, 1});
  // A pivot on the top edge keeps that edge fixed as the height changes, so growing from 0 to 300
  // moves only the bottom edge down.
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  auto* layout = list->AddComponent<VerticalLayoutGroup>();
  layout->spacing = spacing;
  layout->childForceExpandHeight = false;
  // Takes the height from the layout: three rows of 100 with spacing 10 give 320, plus any
  // padding.
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = rt;
  scroll->horizontal = false;
  return scroll;
}

void ShowObject(const Handle<GameObject>& object, bool on) {
  if (GameObject* o = object.Get()) o->SetActive(on);
}

// For a button from AddButton, pass its "Text" child, which holds the Text. If the object also
// carries a LocaleText_uGUI, the next language change replaces what is written here.
void SetObjectText(const Handle<GameObject>& object, const std::string& text) {
  if (GameObject* o = object.Get())
    if (Text* t = o->GetComponent<Text>()) t->SetText(text);
}

}  // namespace pel
