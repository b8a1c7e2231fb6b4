// Template parts shared by the shop and the picker (customise_cells.h).
#include "customise/customise_cells.h"

#include "kit/palette.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/window_parts.h"

namespace pel {
namespace {

using palette::kCell;
using palette::kFrameOff;
using palette::kVideo;
using palette::kBorder;

// A cell template: frames, picture, and the four state buttons (all hidden until a fill shows one).
template <class Cell>
GameObject* AddCellTemplate(GameObject* viewport, const std::string& name, Vec2 size, bool avatar) {
  GameObject* cell = AddBox(viewport, name, size);
  AddImage(cell, kCell);
  Cell* c = cell->AddComponent<Cell>();
  // For a theme cell of 136 by 200 the picture is 112 wide and its centre is at 100 - 12 - 56 =
  // 32, which leaves 12 above it and at each side.
  const float pic = avatar ? size.x - 30 : size.x - 24;
  const float picY = size.y / 2 - 12 - pic / 2;
  // A filled box 12 larger than the picture and added before it, so a rim of 6 shows around the
  // picture.
  GameObject* on = AddBox(cell, "checkOnFrame", {pic + 12, pic + 12}, {0, picY});
  AddImage(on, palette::kGold);
  on->SetActive(false);
  c->checkOnFrame = on;
  // Theme cells keep an empty checkOffFrame handle; CustomiseCell touches that frame for avatars
  // only.
  if (avatar) {
    GameObject* off = AddBox(cell, "checkOffFrame", {pic + 12, pic + 12}, {0, picY});
    AddImage(off, kFrameOff);
    off->SetActive(false);
    c->checkOffFrame = off;
  }
  GameObject* picture = AddBox(cell, avatar ? "avatarImage" : "themeImage", {pic, pic}, {0, picY});
  AddImage(picture, Color::White());
  c->picture = picture;
  const Vec2 buttonSize{size.x - 24, 44};
  // All four state buttons share this spot, so a cell must show one at a time. At 200 high they
  // are centred at -70 and reach from -92 to -48, clear of the picture's lower edge at -24.
  const Vec2 buttonAt{0, -size.y / 2 + 30};
  struct Part {
    const char* name;
    const char* label;
    Color color;
    void (CustomiseCell::*tap)();
    Handle<GameObject> CustomiseCell::*slot;
  };
  // Each row ties a button to its tap handler and to the handle that setData shows it through; a
  // new state needs both.
  const Part parts[] = {{"checkOn", "txt_equipped", palette::kGold, &CustomiseCell::OnCheckOnPressed, &CustomiseCell::checkOn},
                        {"checkOff", "txt_equip", popup::kGo, &CustomiseCell::OnCheckOffPressed, &CustomiseCell::checkOff},
                        {"video", "txt_watchFree", kVideo, &CustomiseCell::OnVideoPressed, &CustomiseCell::video},
                        {"coin", "txt_coinPrice", popup::kGold, &CustomiseCell::OnCoinPressed, &CustomiseCell::coin}};
  for (const Part& p : parts) {
    Button* b = AddButton(cell, p.name, p.label, buttonSize, buttonAt, p.color);
    // The handlers belong to the shared base class, hence the cast from the concrete cell type.
    b->BindTemplate(static_cast<CustomiseCell*>(c), p.tap);
    b->gameObject()->SetActive(false);
    c->*p.slot = b->gameObject();
  }
  // The price differs per entry, so this label becomes a value text that setData fills in.
  if (GameObject* label = c->coin->Find("Text")) {
    MakeValueText(label, "txt_coinPrice");
    c->coinTxt = label;
  }
  if (avatar) {
    GameObject* holder = AddStretchChild(cell, "borderHolder");
    GameObject* left = AddBox(holder, "border (1)", {3, size.y + 14}, {-size.x / 2 - 6, 0});
    GameObject* top = AddBox(holder, "border (2)", {size.x + 14, 3}, {0, size.y / 2 + 6});
    for (GameObject* b : {left, top}) {
      AddImage(b, kBorder);
      b->SetActive(false);
    }
  }
  // The template itself stays hidden for good; BuildList activates only its copies.
  cell->SetActive(false);
  return cell;
}

}  // namespace

// The child names "Scroll View" and "Viewport" form the path by which CellsNamed finds cells, so
// renaming either breaks refreshing them.
GameObject* AddListPanel(GameObject* parent, const std::string& name) {
  GameObject* panel = AddStretchChild(parent, name);
  GameObject* view = AddStretchChild(panel, "Scroll View");
  view->AddComponent<RectMask>();
  GameObject* viewport = view->CreateChild("Viewport");
  RectTransform* vr = RectTransform::Ensure(viewport);
  vr->SetAnchors({0, 1}, {0, 1});
  vr->SetPivot({0, 1});
  vr->SetAnchoredPosition({0, 0});
  // A placeholder size; LayOutGrid replaces it once the cells exist.
  vr->SetSizeDelta({100, 100});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = vr;
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Starts switched off and must be enabled by the owning window, as the picker does a second
  // after setTab.
  scroll->SetEnabled(false);
  return panel;
}

GameObject* AddThemeCellTemplate(GameObject* viewport, const std::string& name, Vec2 size) {
  return AddCellTemplate<S_ThemeItem>(viewport, name, size, false);
}

GameObject* AddAvatarCellTemplate(GameObject* viewport, const std::string& name, Vec2 size) {
  return AddCellTemplate<S_AvatarItem>(viewport, name, size, true);
}

}  // namespace pel
