// Lifting, dragging and turning groups, and the return of a group to its tray slot (Gameplay
// members; gameplay.h). A press on a tray group copies it onto the drag layer (the tray slot looks
// empty); a press on a group lying on the board lifts that copy again and frees the board cells it
// covered. The held group follows the finger, raised above it so the finger does not hide it. In levels
// that turn, a press on a group's turn handle turns the group about its centre instead.
#include <cmath>

#include "shell/script/cell_identity.h"
#include "gameplay/handling/collider_handler.h"
#include "gameplay/handling/play_objects.h"
#include "gameplay/handling/play_rules.h"
#include "kit/theme/theme_images_changer.h"
#include "gameplay/window/gameplay.h"
#include "state/profile/user_profile.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/ui_system.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/ui_popup.h"
#include "shell/windows/input_controller.h"

namespace pel {

using play::CellsOf;
using play::ChildNamed;
using play::HolderOf;
using play::IdOf;
using play::ImageOf;

namespace {

bool Landscape(ScreenOrientation o) { return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight; }

void PlayOnce(const std::shared_ptr<const AudioClip>& clip, float delay = 0) {
  UIAudioController* audio = UIAudioController::instance.Get();
  if (!audio || !clip) return;
  if (delay > 0) {
    audio->OnPlayAudioOneShot(clip, delay);
  } else {
    audio->OnPlayAudioOneShot(clip);
  }
}

void DrawAbove(GameObject* group, int order) {
  Canvas* canvas = group->GetComponent<Canvas>();
  if (!canvas) canvas = group->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = order;
}

// A kinematic body on `o` (added when missing); bodies never move anything here.
void EnsureBody(GameObject* o) {
  if (!o) return;
  if (KinematicBody* b = o->GetComponent<KinematicBody>()) {
    b->SetEnabled(true);
  } else {
    o->AddComponent<KinematicBody>();
  }
}

}  // namespace

Camera Gameplay::MainCamera() const {
  UiSystem* ui = UiSystem::Of(engine());
  Camera cam = ui ? ui->camera() : Camera{};
  if (ui) {
    cam.screenWidth = ui->screenWidth();
    cam.screenHeight = ui->screenHeight();
  }
  return cam;
}

Vec3 Gameplay::FingerWorld(Vec2 screen) const {
  return MainCamera().ScreenToWorld({screen.x, screen.y, screenPoint.z});
}

void Gameplay::RotateImgOff(const std::string& ignoreGroup) {
  if (HintPowerUsed) return;
  GameObject* drag = GroupDragDrop.Get();
  if (!drag) return;
  for (const auto& g : drag->children()) {
    if (g->name() == ignoreGroup) continue;
    if (Canvas* canvas = g->GetComponent<Canvas>()) canvas->sortingOrder = 1;
    if (GameObject* handle = ChildNamed(g.get(), "Rorate")) handle->SetActive(false);
  }
}

void Gameplay::OnPointerDown(PointerEventData& eData) {
  // 1. Guards. A press of another finger while a group is held changes nothing (it must not empty
  // the held group's contact records either).
  if (GroupPicked) {
    if (level->isRotateMode != 0) RotateImgOff(pickObjRectTrans.Get() ? pickObjRectTrans->name() : std::string());
    return;
  }
  DictCollisionTemp.clear();
  DictCollisionLastDone.clear();
  contactHistory_.clear();
  PointerUPCalled = false;
  RotationApply = false;
  const bool turning = level->isRotateMode != 0;
  GameObject* hit = eData.currentHit.Get();
  auto ignore = [&] {
    if (turning) RotateImgOff("");
  };
  if (GroupPicked || !hit || (!InputController::canInput() && hit->name() != "Rorate") || isShowLoading ||
      levelCompleted) {
    ignore();
    return;
  }
  if (helpAvailable) {
    SettingsStore* s = engine()->settingsStore();
    if (!s || s->GetInt("FisrttimeHelpDone", 0) != 1) {
      ignore();
      return;
    }
    DestroyHintShuffleDeleteShareHelp();
  }
  // 4. Which group.
  bool onHandle = false;
  GameObject* group = nullptr;
  if (hit->name() == "Rorate") {
    onHandle = true;
    group = hit->parent() ? hit->parent()->parent() : nullptr;
  } else if (hit->name() == "Holder") {
    group = hit->parent();
  } else {
    group = hit->parent() ? hit->parent()->parent() : nullptr;
  }
  // Only groups of this window's tray and drag layer are lifted.
  const bool ours = group && group->parent() &&
                    (group->parent() == groupHolderTransform.Get() || group->parent() == GroupDragDrop.Get());
  if (!ours || group->name().find("Group_") == std::string::npos || group->parent()->name() == "GroupHolderBack") {
    if (turning) {
      pickObjRectTrans = Handle<GameObject>();
      RotateImgOff("");
    }
    return;
  }
  ToolTipHelpDisable();  // a lesson's tooltip goes once a group is touched
  RotationApply = onHandle;
  Lift(eData, group, onHandle);
}

void Gameplay::Lift(PointerEventData& e, GameObject* group, bool onHandle) {
  const bool turning = level->isRotateMode != 0;
  GameObject* drag = GroupDragDrop.Get();
  if (!drag) return;
  // 1. The level clock starts with the first lift of the level.
  if (UserProfile* profile = UserProfile::instance.Get(); profile && profile->GameStartTime < 1) StartLevelClock();
  // 2. Lift.
  GroupPicked = true;
  GroupPickedPointerId = e.pointerId;
  allowPut = false;
  const std::string name = group->name();
  GameObject* held = ChildNamed(drag, name);
  GameObject* slotBack = ChildNamed(groupHolderBack.Get(), name);
  if (!held) {
    // From the tray: a copy on the drag layer; the slot shows its back.
    if (slotBack) slotBack->SetActive(true);
    held = engine()->Instantiate(*group, drag, true);
    held->SetName(name);
    held->SetPosition(group->position());
    HitTester::AddTo(held);
    DrawAbove(held, turning ? 2 : 1);
    if (GameObject* trayHolder = HolderOf(group)) trayHolder->SetActive(false);
    for (GameObject* cell : CellsOf(held)) {
      if (RectTransform* rt = RectTransform::Of(cell)) {
        const Vec3 a = rt->anchoredPosition3D();
        rt->SetAnchoredPosition3D({a.x, a.y, 0});
      }
      // The copy draws its cells without the outline; the tray twin keeps its own material.
      if (Image* img = ImageOf(cell); img && img->material) {
        img->material = img->material->Copy();
        img->material->SetFloat("_OutlineWidth", 0);
      }
    }
    if (turning && !held->GetComponent<GroupColliderList>()) held->AddComponent<GroupColliderList>();
  } else {
    DrawAbove(held, turning ? 2 : 1);
  }
  pickObjRectTrans = held;
  GameObject* holder = HolderOf(held);
  if (turning) {
    if (slotBack) slotBack->SetActive(false);
    RotateImgOff(name);
    if (holder) {
      screenPoint = MainCamera().WorldToScreen(held->position());
      const Vec3 finger = FingerWorld(e.position);
      offSetAngleRad = FingerAngle(holder->position().xy(), finger.xy()) - holder->localRotationZ();
    }
  }
  PlayOnce(Puzzle_Select);
  held->SetAsLastSibling();
  KillTweens(held);
  if (holder) KillTweens(holder);
  held->SetLocalScale({1, 1, 1});
  if (holder) holder->SetLocalScale({1, 1, 1});
  if (!onHandle) {
    if (turning)
      if (GameObject* handle = ChildNamed(held, "Rorate")) handle->SetActive(false);
    screenPoint = MainCamera().WorldToScreen(held->position());
    cursorPoint = {e.position.x, e.position.y, screenPoint.z};
    cursorPosition = FingerWorld(e.position);
    if (!turning) cursorPosition.y += level->offsetyPos;
    held->SetPosition(cursorPosition);
  }
  // 3. Bookkeeping.
  if (auto k = play::NumberAfterUnderscore(name); k && *k >= 0 && *k < static_cast<int>(level->GroupAccuracyList.size()))
    if (level->GroupAccuracyList[static_cast<std::size_t>(*k)] == 1) level->GroupAccuracyList[static_cast<std::size_t>(*k)] = 0;
  if (std::find(HintPowerList.begin(), HintPowerList.end(), name) == HintPowerList.end() &&
      std::find(usedHintPowerList.begin(), usedHintPowerList.end(), name) == usedHintPowerList.end())
    HintPowerList.push_back(name);
  if (onHandle) return;
  // 4. The outline takes the group's theme colour while held.
  if (holder && holder->childCount() > 0) {
    GameObject* last = holder->lastChild();
    int c = 0;
    if (GameObject* top = last->Find("Border_Bottom/Line_Top"))
      if (auto* paint = top->GetComponent<ThemeImagesChanger>()) c = play::NumberAfterUnderscore(paint->ID).value_or(0);
    const ThemeData* theme = ThemeImagesChanger::EquippedTheme();
    if (theme && c >= 0 && c < static_cast<int>(theme->GroupBoarderColor.size()))
      play::TintGroupOutline(last, theme->GroupBoarderColor[static_cast<std::size_t>(c)]);
  }
  // 5. The board cells it covered are free again.
  FreeBoardUnder(held);
}

void Gameplay::ShowBoardCellFree(std::size_t i, bool turning) {
  if (!level || i >= level->listOfPieces.size() || i >= boardCells_.size()) return;
  Piece& p = *level->listOfPieces[i];
  p.ColliderId = -1;
  p.setPieceId = -1;
  GameObject* cell = boardCells_[i].pieceObject.Get();
  if (!cell) return;
  if (GameObject* o = boardCells_[i].Photoshop_Overlay.Get()) o->SetActive(false);
  if (turning)
    for (const char* path : {"Col1/Photoshop_Overlay", "Col2/Photoshop_Overlay"})
      if (GameObject* o = cell->Find(path)) o->SetActive(false);
  if (p.isVisible) cell->SetActive(true);
  if (BoxCollider* c = cell->GetComponent<BoxCollider>()) c->SetEnabled(true);
}

void Gameplay::FreeBoardUnder(GameObject* held) {
  const bool turning = level->isRotateMode != 0;
  if (turning) {
    GroupColliderList* list = held->GetComponent<GroupColliderList>();
    if (!list) list = held->AddComponent<GroupColliderList>();
    GroupColDownList = list->GroupColList;
    for (const Handle<BoxCollider>& c : GroupColDownList)
      if (BoxCollider* box = c.Get()) box->SetEnabled(true);
    list->GroupColList.clear();
  }
  GameObject* board = parentTransform.Get();
  for (GameObject* cell : CellsOf(held)) {
    const auto id = IdOf(cell);
    if (!id) continue;
    for (const auto& owned : level->listOfPieces) {
      Piece& p = *owned;
      if (p.setPieceId != *id) continue;
      p.setDone = false;
      p.setPieceId = -1;
      // Levels that turn free their cells the same way, so a lifted group can be put down again.
      if (GameObject* o = BoardObjectOf(p.pieceId)) {
        o->SetActive(true);
        if (BoxCollider* box = o->GetComponent<BoxCollider>()) box->SetEnabled(true);
        if (turning)
          for (const char* half : {"Col1", "Col2"})
            if (GameObject* h = o->Find(half); h && h->activeSelf())
              if (BoxCollider* box = h->GetComponent<BoxCollider>()) box->SetEnabled(true);
        if (p.pieceId == *id && o == BoardOutlineCarrier())
          if (GameObject* glow = o->Find("Border_Glow"))
            if (Animator* a = glow->GetComponent<Animator>()) a->SetEnabled(true);
      }
      break;
    }
    cell->SetActive(true);
    // Contacts of the held cell.
    if (turning) {
      if (BoxCollider* box = cell->GetComponent<BoxCollider>()) box->SetEnabled(true);
    } else if (!cell->GetComponent<BoxCollider>()) {
      const Piece* q = PieceIndex().Find(*id);
      BoxCollider* box = cell->AddComponent<BoxCollider>();
      box->size = kHeldCellBoxSize;
      box->center = HeldCellBoxCenter(q ? q->VisibleNo : std::string());
    }
    if (!cell->GetComponent<ColliderHandler>()) cell->AddComponent<ColliderHandler>();
    EnsureBody(cell);
  }
}

// Drag starts and ends of another finger than the holding one change nothing.
void Gameplay::OnBeginDrag(PointerEventData& eventData) {
  if (!GroupPicked || eventData.pointerId != GroupPickedPointerId || !InputController::canInput()) return;
  callBeginDragFlag = true;
  if (GameObject* held = pickObjRectTrans.Get()) screenPoint = MainCamera().WorldToScreen(held->position());
}

void Gameplay::OnEndDrag(PointerEventData& eventData) {
  if (GroupPicked && eventData.pointerId != GroupPickedPointerId) return;
  callBeginDragFlag = false;
}

void Gameplay::OnDrag(PointerEventData& eventData) {
  if (!GroupPicked) {
    // A drag that begins off a group and slides onto a tray group picks that group up.
    if (callBeginDragFlag) return;
    RotationApply = false;
    GameObject* hit = eventData.currentHit.Get();
    if (!hit) return;
    GameObject* o = hit->name() == "Holder" ? hit : hit->parent();
    GameObject* group = o ? o->parent() : nullptr;
    if (group && group->name().find("Group_") != std::string::npos && group->parent() &&
        group->parent()->name() != "GroupHolderBack" && group->parent()->name() != "GroupDragDrop") {
      OnPointerDown(eventData);
      if (GroupPicked) callBeginDragFlag = true;
    }
    return;
  }
  if (eventData.pointerId != GroupPickedPointerId) return;
  if (!InputController::canInput() && !RotationApply) return;
  GameObject* held = pickObjRectTrans.Get();
  if (!held) return;
  const Vec3 finger = FingerWorld(eventData.position);
  cursorPoint = {eventData.position.x, eventData.position.y, screenPoint.z};
  if (RotationApply) {
    if (GameObject* holder = HolderOf(held)) {
      AngleRad = FingerAngle(holder->position().xy(), finger.xy()) - offSetAngleRad;
      holder->SetLocalRotationZ(AngleRad);
    }
    return;
  }
  if (!callBeginDragFlag) return;
  cursorPosition = finger;
  cursorPosition.y += level->offsetyPos;
  held->SetPosition(cursorPosition);
  // Once a frame: contacts that ended since their report no longer count.
  if (engine()->frameCount() != recheckFrame_) {
    recheckFrame_ = engine()->frameCount();
    StartRoutine(RecheckAtEndOfFrame());
  }
  // Far from its shadow, the group loses the shadow and every contact record.
  if (!(colliderPos == Vec3{0, 0, 0})) {
    const Vec3 at = held->position();
    const float dx = at.x - colliderPos.x, dy = at.y - colliderPos.y;
    if (std::sqrt(dx * dx + dy * dy) > 0.7f) {
      if (GameObject* dummy = pickObjDummy.Get()) dummy->SetActive(false);
      DictCollisionLastDone.clear();
      DictCollisionTemp.clear();
      colliderPos = {0, 0, 0};
      for (const auto& p : level->listOfPieces) p->ColliderId = -1;
      // The cells' contacts begin again, so the board cells they already overlap are recorded anew: a
      // fitting spot next to the shadow is found without moving off it and back.
      for (GameObject* cell : CellsOf(held))
        if (BoxCollider* box = cell->GetComponent<BoxCollider>(); box && box->enabled()) {
          box->SetEnabled(false);
          box->SetEnabled(true);
        }
    }
  }
}

Routine Gameplay::pointerEndAnim(std::string groupname) {
  const bool turning = level->isRotateMode != 0;
  GameObject* held = pickObjRectTrans.Get();
  auto end = [this] {
    GameObject* drag = GroupDragDrop.Get();
    if (drag && drag->childCount() == 0)
      for (GameObject* b : {Reset_P.Get(), Reset_L.Get(), Reset_M.Get()})
        if (Button* button = b ? b->GetComponent<Button>() : nullptr) button->interactable = false;
  };
  if (!held) {
    end();
    co_return;
  }
  // 2. Levels that turn keep a group dropped on the free play area.
  if (turning) {
    auto place = [](const Handle<GameObject>& h) { return h.Get() ? h->position().xy() : Vec2{}; };
    PlayAreaBounds b{place(HintPowerObject), place(pauseBtn), place(CustomizeBtnBg), place(L_Drag_Limit)};
    if (!MustReturnToTray(!Landscape(CurrentOrientation()), held->position().xy(), b)) {
      pickObjRectTrans = Handle<GameObject>();
      end();
      co_return;
    }
  }
  // 3. Return.
  float s = 1;
  if (GameObject* board = parentTransform.Get())
    if (UIPopup* popup = board->GetComponent<UIPopup>())
      s = Landscape(CurrentOrientation()) ? popup->LandscapeScale.x : popup->PortraitScale.x;
  GameObject* tray = nullptr;
  for (const Handle<GameObject>& g : groupHolderTransformList)
    if (g.Get() && g->name() == groupname) tray = g.Get();
  if (!tray) {
    end();
    co_return;
  }
  tray->SetPosition(held->position());
  tray->SetLocalScale({1, 1, 1});
  GameObject* trayHolder = HolderOf(tray);
  if (trayHolder) trayHolder->SetActive(true);
  DrawAbove(tray, 1);
  // The held copy goes at once, so a press in the next moments lifts the tray group afresh.
  engine()->Destroy(held);
  pickObjRectTrans = Handle<GameObject>();
  Handle<GameObject> back = ChildNamed(groupHolderBack.Get(), groupname);
  PlayOnce(Puzzle_putBack, 0.3f);
  RectTransform* trt = RectTransform::Of(tray);
  RectTransform* brt = back.Get() ? RectTransform::Of(back.Get()) : nullptr;
  if (trt && brt) {
    const Vec2 a = trt->anchoredPosition(), r = brt->anchoredPosition();
    const float dx = a.x - r.x, dy = a.y - r.y;
    if (dx * dx + dy * dy >= 1e-10f) {
      if (trayHolder)
        if (RectTransform* hrt = RectTransform::Of(trayHolder)) hrt->SetAnchoredPosition3D({0, 0, -100});
      Handle<GameObject> t = tray;
      TweenScale(tray, s, 0.2);
      TweenAnchorPos(trt, r, 0.3).SetDelay(0.1).SetEase(Ease::OutBack);
      const float scaleValue = level->scaleValue;
      TweenScale(tray, scaleValue, 0.15).SetDelay(0.2).OnComplete([t] {
        GameObject* g = t.Get();
        if (!g) return;
        if (Canvas* c = g->GetComponent<Canvas>()) {
          c->overrideSorting = false;
          c->sortingOrder = 0;
        }
        if (GameObject* h = HolderOf(g))
          if (RectTransform* hrt = RectTransform::Of(h)) hrt->SetAnchoredPosition3D({0, 0, 0});
      });
      co_await WaitSeconds{0.1};
      if (turning)
        if (GameObject* r2 = back.Get()) r2->SetActive(true);
    } else {
      tray->SetLocalScale({level->scaleValue, level->scaleValue, level->scaleValue});
      if (Canvas* c = tray->GetComponent<Canvas>()) {
        c->overrideSorting = false;
        c->sortingOrder = 0;
      }
    }
  }
  // 5. The slot shows its group again; its back goes shortly after.
  if (GameObject* t = HolderOf(tray)) t->SetActive(true);
  Invoke("HideSlotBack", 0.2, [back] {
    if (GameObject* r = back.Get()) r->SetActive(false);
  });
  end();
}

void Gameplay::ReturnHeldGroupNow() {
  GameObject* held = pickObjRectTrans.Get();
  GroupPicked = false;
  GroupPickedPointerId = -1;
  callBeginDragFlag = false;
  RotationApply = false;
  if (GameObject* dummy = pickObjDummy.Get()) engine()->Destroy(dummy);
  pickObjDummy = Handle<GameObject>();
  colliderPos = {0, 0, 0};
  DictCollisionTemp.clear();
  DictCollisionLastDone.clear();
  pickObjRectTrans = Handle<GameObject>();
  if (!held) return;
  // A group lying on the board stays there; a group in hand goes back to its slot.
  bool onBoard = false;
  if (auto id = IdOf(HolderOf(held) && HolderOf(held)->childCount() > 0 ? HolderOf(held)->firstChild() : nullptr))
    for (const auto& p : level->listOfPieces)
      if (p->setPieceId == *id) onBoard = true;
  if (onBoard) return;
  const std::string name = held->name();
  engine()->Destroy(held);
  for (const Handle<GameObject>& g : groupHolderTransformList)
    if (GameObject* tray = g.Get(); tray && tray->name() == name)
      if (GameObject* h = HolderOf(tray)) h->SetActive(true);
  if (GameObject* back = ChildNamed(groupHolderBack.Get(), name)) back->SetActive(false);
  for (const auto& p : level->listOfPieces) p->ColliderId = -1;
}

// A turn of the screen in a level that turns: every group lying on the drag layer without a cell on
// the board (left on the free play area, or in hand) goes back to its tray slot, since the free area
// of one orientation is not that of the other. Placed groups stay.
void Gameplay::RotateModeSetOrientation() {
  if (level->isRotateMode == 0) return;
  if (pickObjRectTrans.Get()) ReturnHeldGroupNow();
  GameObject* drag = GroupDragDrop.Get();
  if (!drag) return;
  std::vector<GameObject*> lying;
  for (const auto& c : drag->children())
    if (c && c->name().rfind("Group_", 0) == 0 && c->name().find("_Dummy") == std::string::npos) lying.push_back(c.get());
  for (GameObject* copy : lying) {
    const GroupColliderList* list = copy->GetComponent<GroupColliderList>();
    if (list && !list->GroupColList.empty()) continue;
    bool onBoard = false;
    for (GameObject* cell : CellsOf(copy))
      if (const auto id = IdOf(cell))
        for (const auto& p : level->listOfPieces)
          if (p->setPieceId == *id) onBoard = true;
    if (onBoard) continue;
    GameObject* tray = nullptr;
    for (const Handle<GameObject>& g : groupHolderTransformList)
      if (g.Get() && g->name() == copy->name()) tray = g.Get();
    GameObject* trayHolder = HolderOf(tray);
    if (!trayHolder || trayHolder->activeSelf()) continue;
    trayHolder->SetActive(true);
    if (GameObject* back = ChildNamed(groupHolderBack.Get(), copy->name())) back->SetActive(false);
    engine()->Destroy(copy);
  }
  if (drag->childCount() == 0)
    for (GameObject* b : {Reset_P.Get(), Reset_L.Get(), Reset_M.Get()})
      if (Button* button = b ? b->GetComponent<Button>() : nullptr) button->interactable = false;
  Invoke("removeDummy", 0.5, [this] { removeDummy(); });
}

}  // namespace pel
