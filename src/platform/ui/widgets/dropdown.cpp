// Dropdown options and value, the caption, and the open list with its items and blocker.
#include "platform/ui/widgets/dropdown.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pel {

// Keeps the option list and the chosen index, and builds the open list only while it is needed.
// Index changes go through `Set`, which clamps, updates the caption and then optionally raises the
// event. A click switches between `Show` and `Hide`; `Show` creates a blocker and one object per
// option, whose `DropdownItem` components hold a handle back here and call `Hide` or `Choose` when
// clicked. A copy takes the settings, options and index, but starts closed, because `list_` and
// `blocker_` are left empty.
Dropdown::Dropdown(const Dropdown& o)
    : ComponentT<Dropdown>(o), PointerClickHandler(), interactable(o.interactable), captionText(o.captionText),
      onValueChanged(o.onValueChanged), itemHeight(o.itemHeight), itemFontSize(o.itemFontSize),
      listColor(o.listColor), itemColor(o.itemColor), chosenItemColor(o.chosenItemColor),
      itemTextColor(o.itemTextColor), listSortingOrder(o.listSortingOrder), options_(o.options_), value_(o.value_) {}

void Dropdown::RemapReferences(const CloneMap& map) {
  map.Remap(captionText);
  onValueChanged.Remap(map);
  list_ = {};  // an open list is not part of the copy's state
  blocker_ = {};
}

// Appends to the existing options and raises no event; text-only options get a null image.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<Option>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  RefreshShownValue();
}

// The empty case is handled first because `std::clamp` must not get an upper bound of -1. With 5
// options, 7 becomes 4 and -2 becomes 0.
int Dropdown::Clamped(int v) const { return options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1); }

void Dropdown::Set(int v, bool notify) {
  const int c = Clamped(v);
  // Compared after clamping: with 3 options and index 2 chosen, a request for 9 also gives 2, so
  // nothing is raised.
  if (c == value_) return;
  value_ = c;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText.Get();
  if (!caption) return;
  // `value_` can lie beyond the options after they were cleared, so the index is clamped again
  // before it is used.
  const int i = Clamped(value_);
  caption->SetText(options_.empty() ? std::string() : options_[i].text);
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  (void)e;
  if (!interactable || !isActiveAndEnabled()) return;
  if (isExpanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  // The open check keeps a second list from replacing the handle to the first.
  if (isExpanded() || !isActiveAndEnabled() || options_.empty()) return;
  Engine* eng = engine();
  GameObject* self = gameObject();
  const Canvas* own = self->GetComponentInParent<Canvas>();
  Canvas* root = nullptr;
  // The walk goes on after a match, so the topmost root canvas wins, while `own` is the nearest
  // canvas and gives the sorting layer.
  for (GameObject* o = self; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) root = c;
  const std::string layer = own ? own->sortingLayerName : std::string("Default");

  // The blocker: a transparent full-canvas target behind the list that closes it.
  if (root) {
    GameObject* b = eng->CreateObject("Blocker", root->gameObject());
    RectTransform* brt = RectTransform::Ensure(b);
    brt->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0, 0});
    auto* bc = b->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingLayerName = layer;
    bc->sortingOrder = listSortingOrder - 1;
    HitTester::AddTo(b);
    auto* img = b->AddComponent<Image>();
    img->color = Color{0, 0, 0, 0};
    // Its `index` stays at the default -1, which makes a click close the list without choosing.
    auto* item = b->AddComponent<DropdownItem>();
    item->dropdown = Handle<Dropdown>(this);
    blocker_ = Handle<GameObject>(b);
  }

  GameObject* list = eng->CreateObject("Dropdown List", self);
  RectTransform* lrt = RectTransform::Ensure(list);
  lrt->SetPivot({0.5f, 1.0f});
  // Anchored to the dropdown's bottom edge with the pivot at the list's top, so it hangs below; 3
  // options of height 40 make it 120 tall.
  lrt->SetPlacement({0, 0}, {1, 0}, {0, itemHeight * static_cast<float>(options_.size())}, {0, 0, 0});
  auto* lc = list->AddComponent<Canvas>();
  lc->overrideSorting = true;
  lc->sortingLayerName = layer;
  lc->sortingOrder = listSortingOrder;
  HitTester::AddTo(list);
  list->AddComponent<Image>()->color = listColor;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    GameObject* it = eng->CreateObject("Item " + std::to_string(i) + ": " + options_[i].text, list);
    RectTransform* irt = RectTransform::Ensure(it);
    irt->SetPivot({0.5f, 1.0f});
    // Items stack downwards from the list's top edge: with height 40, item 2 sits at -80.
    irt->SetPlacement({0, 1}, {1, 1}, {0, itemHeight}, {0, -itemHeight * static_cast<float>(i), 0});
    it->AddComponent<Image>()->color = static_cast<int>(i) == value_ ? chosenItemColor : itemColor;
    auto* item = it->AddComponent<DropdownItem>();
    item->dropdown = Handle<Dropdown>(this);
    item->index = static_cast<int>(i);
    GameObject* label = eng->CreateObject("Item Label", it);
    RectTransform* trt = RectTransform::Ensure(label);
    trt->SetPlacement({0, 0}, {1, 1}, {-20, 0}, {0, 0, 0});
    auto* text = label->AddComponent<Text>();
    text->SetText(options_[i].text);
    text->fontSize = itemFontSize;
    text->color = itemTextColor;
    text->alignment = TextAnchor::MiddleLeft;
    // Keeps the label from taking the click meant for the item under it.
    text->raycastTarget = false;
  }
  list_ = Handle<GameObject>(list);
}

// Does nothing when already closed. Clearing the handles makes `isExpanded()` false at once.
void Dropdown::Hide() {
  Engine* eng = engine();
  if (GameObject* l = list_.Get(); l && eng) eng->Destroy(l);
  if (GameObject* b = blocker_.Get(); b && eng) eng->Destroy(b);
  list_ = {};
  blocker_ = {};
}

void Dropdown::Choose(int index) {
  // Closing comes first, so listeners of the value event find the list closed; choosing the
  // current option only closes it.
  Hide();
  SetValue(index);
}

void DropdownItem::OnPointerClick(PointerEventData& e) {
  (void)e;
  Dropdown* d = dropdown.Get();
  if (!d) return;
  if (index < 0) d->Hide();
  else d->Choose(index);
}

}  // namespace pel
