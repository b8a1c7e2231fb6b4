// The tray layout panel: see bottom_view_setter.h.
#include "editor/scene/bottom_view_setter.h"

#include <cmath>
#include <string>

#include "platform/ui/widgets/slider.h"

#include "editor/board/tray_layout.h"
#include "editor/files/editor_level_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/files.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"

namespace pel::editor {
namespace {

// Fills two trays with copies of the editor's group previews, lets the pointer move and turn them,
// and turns the result into layout texts on the board. BuildBottomView has to run before Show,
// which uses both trays and their grids without a check. Show makes the copies and switches the
// grids on; gridsetterOff runs later, switches them off and applies the stored layout. A press
// chooses the copy that drag and release then work on, and the release drops it.
constexpr float kRadToDeg = 57.29578f;

// A copy of a preview in `tray`, with the preview's name and local placement, scaled by the tray
// scale; its "Holder" is drawn at 0.45.
GameObject* CopyPreview(const GameObject& preview, GameObject* tray, float scale) {
  GameObject* copy = tray->engine()->Instantiate(preview, tray, false);
  // The name is the key of the stored layout: gridsetterOff finds the copy by it and the save
  // writes it into each entry.
  copy->SetName(preview.name());
  copy->SetLocalScale({scale, scale, scale});
  if (GameObject* holder = copy->Find("Holder")) holder->SetLocalScale({0.45f, 0.45f, 0.45f});
  return copy;
}

GameObject* MakeTray(GameObject* panel, const char* name, Vec2 at, Vec2 size) {
  GameObject* tray = panel->engine()->CreateObject(name, panel);
  RectTransform* rt = RectTransform::Ensure(tray);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  Image* img = tray->AddComponent<Image>();
  img->color = Color{1, 1, 1, 0.06f};
  // The tray's picture takes no hits, so a press between the copies can reach "bottom View" behind
  // it.
  img->raycastTarget = false;
  auto* grid = tray->AddComponent<GridLayoutGroup>();
  grid->childAlignment = TextAnchor::MiddleCenter;
  return tray;
}

// Maps the object's local origin into screen coordinates, the space of the pointer's position, so
// that an angle between the two can be measured.
Vec2 ScreenOrigin(UiSystem& ui, const GameObject& o) { return Apply(ui.LocalToScreen(o), Vec2{0, 0}); }

}  // namespace

BottomViewSetter* BuildBottomView(GameObject* parent, LevelCreater* editor) {
  Engine* engine = parent->engine();
  GameObject* panel = engine->CreateObject("Bottomview", parent);
  RectTransform* prt = RectTransform::Ensure(panel);
  // Anchors in opposite corners with a zero size delta stretch the panel over its parent's whole
  // rectangle.
  prt->SetAnchorMin({0, 0});
  prt->SetAnchorMax({1, 1});
  prt->SetSizeDelta({0, 0});
  // OnPointerDown compares the hit object's name with this one to recognise a press beside the
  // copies, so both must change together.
  GameObject* bg = engine->CreateObject("bottom View", panel);
  RectTransform* brt = RectTransform::Ensure(bg);
  brt->SetAnchorMin({0, 0});
  brt->SetAnchorMax({1, 1});
  brt->SetSizeDelta({0, 0});
  bg->AddComponent<Image>()->color = Color{0.13f, 0.15f, 0.2f, 1.0f};
  auto* setter = panel->AddComponent<BottomViewSetter>();
  setter->editor = editor;
  setter->groupHolderTransform = MakeTray(panel, "Portrait", {-200, 0}, {620, 200});
  setter->groupHolderTransform_L = MakeTray(panel, "Landscape", {330, 0}, {200, 620});
  return setter;
}

// Does nothing without a live editor and a UI system. Otherwise it starts afresh from the board,
// so moves that were not saved are gone.
void BottomViewSetter::Show() {
  LevelCreater* e = editor.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!e || !ui) return;
  EditorBoard& b = e->board;
  // Set without raising the change event, because the board already holds this value.
  if (Slider* slider = ScaleSlider.Get()) slider->SetValueWithoutNotify(b.groupHolderScale);
  // The inner loop relies on Destroy taking the child out of the tray at once; if the removal were
  // deferred, the count would never fall.
  for (GameObject* tray : {groupHolderTransform, groupHolderTransform_L}) {
    while (tray->childCount() > 0) engine()->Destroy(tray->children().front().get());
  }
  // The previews the editor's last grouping left under its group holder.
  std::vector<const GameObject*> previews;
  if (GameObject* holder = e->groupHolderTransform.Get()) {
    for (const auto& preview : holder->children()) previews.push_back(preview.get());
  }
  // Without a live group holder n is 0: the grids are still set up, but the trays stay empty.
  const int n = static_cast<int>(previews.size());
  const TrayGrid grid = TrayGridFor(n);
  auto* gp = groupHolderTransform->GetComponent<GridLayoutGroup>();
  // The two trays are transposed: with grid.lines = 2 the portrait tray gets two rows and the
  // landscape tray two columns.
  gp->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  gp->constraintCount = grid.lines;
  gp->cellSize = {static_cast<float>(grid.portraitW()), static_cast<float>(grid.portraitH())};
  // An earlier opening left the grid switched off through gridsetterOff, so it has to be enabled
  // again.
  gp->SetEnabled(true);
  auto* gl = groupHolderTransform_L->GetComponent<GridLayoutGroup>();
  gl->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  gl->constraintCount = grid.lines;
  // Fills a column downwards before starting the next, so the sequence runs along this tray's long
  // side.
  gl->startAxis = GridLayoutGroup::Axis::Vertical;
  gl->cellSize = {static_cast<float>(grid.landscapeW()), static_cast<float>(grid.landscapeH())};
  gl->SetEnabled(true);
  std::vector<int> order;
  for (int k = 0; k < n; ++k) order.push_back(k);
  // One shuffled order serves both trays, so a group has the same place in the sequence of each.
  ShuffleGenericList(order, shuffle);
  for (int k : order) {
    const GameObject& preview = *previews[static_cast<std::size_t>(k)];
    CopyPreview(preview, groupHolderTransform, b.groupHolderScale);
    CopyPreview(preview, groupHolderTransform_L, b.groupHolderScale);
  }
  // Until this runs the grids own the positions; stored places applied now would be overwritten by
  // the next layout.
  Invoke("gridsetterOff", 0.1, [this] { gridsetterOff(); });
}

void BottomViewSetter::gridsetterOff() {
  LevelCreater* e = editor.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!e || !ui) return;
  ui->LayoutNow();  // the grids' places are what the copies keep
  // Must come before the stored places are set, since an enabled grid would pull the copies back
  // into its cells.
  groupHolderTransform->GetComponent<GridLayoutGroup>()->SetEnabled(false);
  groupHolderTransform_L->GetComponent<GridLayoutGroup>()->SetEnabled(false);
  const EditorBoard& b = e->board;
  auto place = [](GameObject* tray, const std::string& text) {
    // An entry that names no copy is skipped, and a copy without an entry keeps the place its grid
    // gave it.
    for (const LayoutEntry& entry : ParseLayoutText(text, true)) {
      if (GameObject* copy = tray->Find(entry.name)) RectTransform::Ensure(copy)->SetAnchoredPosition({entry.x, entry.y});
    }
  };
  // In a rotation text the angle in degrees sits in the entry's x; y is not used.
  auto turn = [](GameObject* tray, const std::string& text) {
    for (const LayoutEntry& entry : ParseLayoutText(text, false)) {
      if (GameObject* copy = tray->Find(entry.name)) {
        if (GameObject* holder = copy->Find("Holder")) holder->SetLocalRotationZ(entry.x);
      }
    }
  };
  place(groupHolderTransform, b.GroupPos_P);
  place(groupHolderTransform_L, b.GroupPos_L);
  turn(groupHolderTransform, b.GroupRotate_P);
  turn(groupHolderTransform_L, b.GroupRotate_L);
}

// Rescales the copies in both trays at once and keeps the value for the next Show and save.
// "Holder" keeps its own 0.45, so with vol = 0.8 its content is drawn at 0.8 * 0.45 = 0.36.
void BottomViewSetter::MainVolumeControl(float vol) {
  LevelCreater* e = editor.Get();
  if (!e) return;
  for (GameObject* tray : {groupHolderTransform, groupHolderTransform_L}) {
    for (const auto& copy : tray->children()) copy->SetLocalScale({vol, vol, vol});
  }
  e->board.groupHolderScale = vol;
}

bool BottomViewSetter::OnSaveGroupPositionButtonPressed() {
  LevelCreater* e = editor.Get();
  if (!e) return false;
  EditorBoard& b = e->board;
  auto texts = [](GameObject* tray, std::string& pos, std::string& rot) {
    std::vector<LayoutEntry> p, r;
    for (const auto& copy : tray->children()) {
      const Vec2 at = RectTransform::Ensure(copy.get())->anchoredPosition();
      p.push_back({copy->name(), at.x, at.y});
      GameObject* holder = copy->Find("Holder");
      // The angle goes into x, where gridsetterOff reads it; a copy without a "Holder" is stored
      // as 0.
      r.push_back({copy->name(), holder ? holder->localRotationZ() : 0.0f, 0});
    }
    pos = PositionText(p);
    rot = RotationText(r);
  };
  texts(groupHolderTransform, b.GroupPos_P, b.GroupRotate_P);
  texts(groupHolderTransform_L, b.GroupPos_L, b.GroupRotate_L);
  // Having no file counts as success: the texts are already on the board. They also stay there
  // when the file save below fails.
  if (levelFile.empty() || !Files::FileExists(levelFile)) return true;
  if (Status s = SaveTrayLayoutToFile(levelFile, b.groupHolderScale, b); !s) {
    b.message = "Not saved: " + s.error();
    return false;
  }
  return true;
}

// Saves nothing: positions and angles changed since the last save are dropped with the copies.
void BottomViewSetter::Closebutton() {
  for (GameObject* tray : {groupHolderTransform, groupHolderTransform_L}) {
    while (tray->childCount() > 0) engine()->Destroy(tray->children().front().get());
  }
  gameObject()->SetActive(false);
}

void BottomViewSetter::RotateImgOff() {
  LevelCreater* e = editor.Get();
  if (!e || e->board.profile.isRotateMode == 0) return;
  for (GameObject* tray : {groupHolderTransform, groupHolderTransform_L}) {
    for (const auto& copy : tray->children()) {
      if (GameObject* handle = copy->Find("Rorate")) handle->SetActive(false);
    }
  }
}

// Decides what the following drag does: a press on a handle turns the group, one elsewhere on a
// copy moves it, and one on the background drops the choice.
void BottomViewSetter::OnPointerDown(PointerEventData& e) {
  GameObject* hit = e.pressHit.Get();
  if (!hit) {
    RotateImgOff();
    return;
  }
  RotationApply = false;
  GameObject* candidate = nullptr;
  if (hit->name() == "bottom View") {
    RotateImgOff();
    pickObjRectTrans = Handle<GameObject>();
    return;
  }
  LevelCreater* ed = editor.Get();
  const int mode = ed ? ed->board.profile.isRotateMode : 0;
  if (hit->name() == "Rorate") {
    RotationApply = true;
    candidate = hit->parent() ? hit->parent()->parent() : nullptr;
    // Refreshed from the level's mode at the press, so that OnPointerUp snaps to the right list.
    RotateAngles = RotateAnglesFor(mode, RotateAngles);
  } else {
    // In rotate levels OnPointerUp shows the handle of the moved copy again, so afterwards it is
    // the only one visible.
    RotateImgOff();
    // The copy in a tray that holds the pressed picture.
    for (GameObject* o = hit; o; o = o->parent()) {
      if (o->parent() == groupHolderTransform || o->parent() == groupHolderTransform_L) {
        candidate = o;
        break;
      }
    }
  }
  if (!candidate || candidate->name().find("Group_") == std::string::npos) return;
  pickObjRectTrans = candidate;
  if (RotationApply) {
    UiSystem* ui = UiSystem::Of(engine());
    GameObject* holder = candidate->Find("Holder");
    if (ui && holder) {
      const Vec2 h = ScreenOrigin(*ui, *holder);
      // Remembers the pointer's angle relative to the holder's, so the turn starts without a jump.
      // With the pointer at 30 and the holder at 90 the offset is -60; dragging to 50 gives 50 +
      // 60 = 110, a turn of 20.
      offSetAngleRad = std::atan2(h.y - e.position.y, h.x - e.position.x) * kRadToDeg - holder->localRotationZ();
    }
  }
}

void BottomViewSetter::OnBeginDrag(PointerEventData&) {
  if (pickObjRectTrans.Get()) callBeginDragFlag = true;
}

void BottomViewSetter::OnDrag(PointerEventData& e) {
  GameObject* picked = pickObjRectTrans.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!picked || !ui) return;
  if (RotationApply) {
    GameObject* holder = picked->Find("Holder");
    if (!holder) return;
    const Vec2 h = ScreenOrigin(*ui, *holder);
    // In degrees, despite the name. Where atan2 passes from 180 to -180 the value jumps by 360,
    // which is the same orientation.
    AngleRad = std::atan2(h.y - e.position.y, h.x - e.position.x) * kRadToDeg - offSetAngleRad;
    holder->SetLocalRotationZ(AngleRad);
  } else if (callBeginDragFlag && picked->parent()) {
    // The copy follows the pointer: the pointer's move in the tray's own units.
    auto inv = Invert(ui->LocalToScreen(*picked->parent()));
    if (!inv) return;
    const Vec2 now = Apply(*inv, e.position);
    // Both points go through the same inverse, so only the move remains: in a tray drawn at twice
    // its size, 10 pixels become 5 units.
    const Vec2 before = Apply(*inv, e.position - e.delta);
    RectTransform* rt = RectTransform::Ensure(picked);
    rt->SetAnchoredPosition(rt->anchoredPosition() + (now - before));
  }
}

void BottomViewSetter::OnEndDrag(PointerEventData&) { callBeginDragFlag = false; }

void BottomViewSetter::OnPointerUp(PointerEventData&) {
  GameObject* picked = pickObjRectTrans.Get();
  if (!picked) return;
  LevelCreater* ed = editor.Get();
  if (ed && ed->board.profile.isRotateMode != 0) {
    if (RotationApply) {
      if (GameObject* holder = picked->Find("Holder")) {
        // With the default list 340 becomes 360, which looks the same as 0.
        AngleRad = SnapAngle(RotateAngles, holder->localRotationZ());
        holder->SetLocalRotationZ(AngleRad);
      }
    } else if (GameObject* handle = picked->Find("Rorate")) {
      handle->SetActive(true);
    }
  }
  // Dropped in every mode, so a later drag cannot act on this copy.
  pickObjRectTrans = Handle<GameObject>();
}

}  // namespace pel::editor
