// The tray layout panel: see bottom_view_setter.h.
#include "editor/scene/bottom_view_setter.h"

#include <cmath>
#include <string>

#include "platform/ui/widgets/slider.h"

#include "editor/board/board_groups.h"
#include "editor/board/tray_layout.h"
#include "editor/files/editor_level_file.h"
#include "editor/scene/editor_art.h"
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

constexpr float kRadToDeg = 57.29578f;

bool Member(const EditorHalf& h, const std::string& key) {
  return h.piece.ColorGroup == key && h.piece.isVisible && !h.piece.isMetal;
}

// A copy of group k's preview in `tray`: "Group_k" (half the group's size) holding "Holder" (the
// group's size, one half-cell copy per member at its in-group position) and, in rotate levels, the
// inactive handle "Rorate" whose child "Rorate" takes the presses.
GameObject* MakeGroupCopy(UiSystem& ui, GameObject* tray, const EditorBoard& b, int k) {
  Engine* engine = tray->engine();
  const std::string& key = b.totalNoOfGroup[static_cast<std::size_t>(k)];
  std::vector<const EditorHalf*> members;
  for (const EditorHalf& h : b.listOfPieces) {
    if (Member(h, key)) members.push_back(&h);
  }
  GameObject* group = engine->CreateObject("Group_" + std::to_string(k), tray);
  const Vector2 size = members.empty() ? Vector2{} : members.front()->piece.groupSize;
  RectTransform::Ensure(group)->SetSizeDelta({size.x * 0.5f, size.y * 0.5f});
  group->AddComponent<Image>()->color = Color{1, 1, 1, 0};
  GameObject* holder = engine->CreateObject("Holder", group);
  RectTransform* hrt = RectTransform::Ensure(holder);
  hrt->SetSizeDelta({size.x, size.y});
  const bool rotate = b.profile.isRotateMode != 0;
  if (rotate) {
    GameObject* handle = engine->CreateObject("Rorate", group);
    RectTransform::Ensure(handle)->SetAnchoredPosition({size.x * 0.25f + 20, size.y * 0.25f + 20});
    GameObject* knob = engine->CreateObject("Rorate", handle);
    RectTransform::Ensure(knob)->SetSizeDelta({44, 44});
    Image* img = knob->AddComponent<Image>();
    img->sprite = TriangleSprite(ui, 0, 1);
    img->color = Color{1.0f, 0.85f, 0.2f, 1.0f};
    handle->SetActive(false);
  }
  float xTotal = 0, yTotal = 0;
  for (const EditorHalf* h : members) {
    const Piece& p = h->piece;
    GameObject* cell = engine->CreateObject(std::to_string(p.pieceId), holder);
    RectTransform* crt = RectTransform::Ensure(cell);
    crt->SetSizeDelta({100, 100});
    crt->SetAnchoredPosition({p.inGroupPosition.x, p.inGroupPosition.y});
    xTotal += p.inGroupPosition.x;
    yTotal += p.inGroupPosition.y;
    if (p.VisibleNo.empty()) continue;
    const int code = p.VisibleNo[0] - '0';
    if (code < 0 || code > 3) continue;
    GameObject* pic = engine->CreateObject("pic", cell);
    RectTransform::Ensure(pic)->SetSizeDelta({100, 100});
    Image* img = pic->AddComponent<Image>();
    const int family = p.spriteNo >= 0 && p.spriteNo < kCircleImgCount ? p.spriteNo : 0;
    img->sprite = TriangleSprite(ui, code, family);
    const int tint = h->image[static_cast<std::size_t>(code)].tint;
    img->color = tint >= 0 && tint < kPaletteSize ? GroupColor()[static_cast<std::size_t>(tint)] : Color::White();
    img->hitCut = p.colId % 2 == 0 ? HalfSquare::UpperLeft : HalfSquare::LowerRight;
  }
  if (rotate && !members.empty() && size.x > 0 && size.y > 0) {
    // The group turns about the mean of its half-cells.
    const float n = static_cast<float>(members.size());
    hrt->SetPivot({xTotal / n / size.x + 0.5f, yTotal / n / size.y + 0.5f});
  }
  group->SetLocalScale({b.groupHolderScale, b.groupHolderScale, b.groupHolderScale});
  holder->SetLocalScale({0.45f, 0.45f, 0.45f});
  return group;
}

GameObject* MakeTray(GameObject* panel, const char* name, Vec2 at, Vec2 size) {
  GameObject* tray = panel->engine()->CreateObject(name, panel);
  RectTransform* rt = RectTransform::Ensure(tray);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  Image* img = tray->AddComponent<Image>();
  img->color = Color{1, 1, 1, 0.06f};
  img->raycastTarget = false;
  auto* grid = tray->AddComponent<GridLayoutGroup>();
  grid->childAlignment = TextAnchor::MiddleCenter;
  return tray;
}

Vec2 ScreenOrigin(UiSystem& ui, const GameObject& o) { return Apply(ui.LocalToScreen(o), Vec2{0, 0}); }

}  // namespace

BottomViewSetter* BuildBottomView(GameObject* parent, LevelCreater* editor) {
  Engine* engine = parent->engine();
  GameObject* panel = engine->CreateObject("Bottomview", parent);
  RectTransform* prt = RectTransform::Ensure(panel);
  prt->SetAnchorMin({0, 0});
  prt->SetAnchorMax({1, 1});
  prt->SetSizeDelta({0, 0});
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

void BottomViewSetter::Show() {
  LevelCreater* e = editor.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!e || !ui) return;
  EditorBoard& b = e->board;
  if (Slider* slider = ScaleSlider.Get()) slider->SetValueWithoutNotify(b.groupHolderScale);
  // Metal is normalised first, so the groups numbered here are the game's.
  NormaliseMetal(b);
  OnGroupGenerate(b);
  for (GameObject* tray : {groupHolderTransform, groupHolderTransform_L}) {
    while (tray->childCount() > 0) engine()->Destroy(tray->children().front().get());
  }
  const int n = static_cast<int>(b.totalNoOfGroup.size());
  const TrayGrid grid = TrayGridFor(n);
  auto* gp = groupHolderTransform->GetComponent<GridLayoutGroup>();
  gp->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  gp->constraintCount = grid.lines;
  gp->cellSize = {static_cast<float>(grid.portraitW()), static_cast<float>(grid.portraitH())};
  gp->SetEnabled(true);
  auto* gl = groupHolderTransform_L->GetComponent<GridLayoutGroup>();
  gl->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  gl->constraintCount = grid.lines;
  gl->startAxis = GridLayoutGroup::Axis::Vertical;
  gl->cellSize = {static_cast<float>(grid.landscapeW()), static_cast<float>(grid.landscapeH())};
  gl->SetEnabled(true);
  std::vector<int> order;
  for (int k = 0; k < n; ++k) order.push_back(k);
  ShuffleGenericList(order, shuffle);
  for (int k : order) {
    MakeGroupCopy(*ui, groupHolderTransform, b, k);
    MakeGroupCopy(*ui, groupHolderTransform_L, b, k);
  }
  Invoke("gridsetterOff", 0.1, [this] { gridsetterOff(); });
}

void BottomViewSetter::gridsetterOff() {
  LevelCreater* e = editor.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!e || !ui) return;
  ui->LayoutNow();  // the grids' places are what the copies keep
  groupHolderTransform->GetComponent<GridLayoutGroup>()->SetEnabled(false);
  groupHolderTransform_L->GetComponent<GridLayoutGroup>()->SetEnabled(false);
  const EditorBoard& b = e->board;
  auto place = [](GameObject* tray, const std::string& text) {
    for (const LayoutEntry& entry : ParseLayoutText(text, true)) {
      if (GameObject* copy = tray->Find(entry.name)) RectTransform::Ensure(copy)->SetAnchoredPosition({entry.x, entry.y});
    }
  };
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
      r.push_back({copy->name(), holder ? holder->localRotationZ() : 0.0f, 0});
    }
    pos = PositionText(p);
    rot = RotationText(r);
  };
  texts(groupHolderTransform, b.GroupPos_P, b.GroupRotate_P);
  texts(groupHolderTransform_L, b.GroupPos_L, b.GroupRotate_L);
  if (levelFile.empty() || !Files::FileExists(levelFile)) return true;
  if (Status s = SaveTrayLayoutToFile(levelFile, b.groupHolderScale, b); !s) {
    b.message = "Not saved: " + s.error();
    return false;
  }
  return true;
}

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
    RotateAngles = RotateAnglesFor(mode, RotateAngles);
  } else {
    RotateImgOff();
    GameObject* third = hit->parent() && hit->parent()->parent() ? hit->parent()->parent()->parent() : nullptr;
    if (third && third->name().find("Group_") != std::string::npos) candidate = third;
  }
  if (!candidate || candidate->name().find("Group_") == std::string::npos) return;
  pickObjRectTrans = candidate;
  if (RotationApply) {
    UiSystem* ui = UiSystem::Of(engine());
    GameObject* holder = candidate->Find("Holder");
    if (ui && holder) {
      const Vec2 h = ScreenOrigin(*ui, *holder);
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
    AngleRad = std::atan2(h.y - e.position.y, h.x - e.position.x) * kRadToDeg - offSetAngleRad;
    holder->SetLocalRotationZ(AngleRad);
  } else if (callBeginDragFlag && picked->parent()) {
    // The copy follows the pointer: the pointer's move in the tray's own units.
    auto inv = Invert(ui->LocalToScreen(*picked->parent()));
    if (!inv) return;
    const Vec2 now = Apply(*inv, e.position);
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
        AngleRad = SnapAngle(RotateAngles, holder->localRotationZ());
        holder->SetLocalRotationZ(AngleRad);
      }
    } else if (GameObject* handle = picked->Find("Rorate")) {
      handle->SetActive(true);
    }
  }
  pickObjRectTrans = Handle<GameObject>();
}

}  // namespace pel::editor
