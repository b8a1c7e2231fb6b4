// The release and the placing step (Gameplay members; gameplay.h). Lifting the finger that holds a
// group waits two frame ends (every contact test of the last frame has run), hands each recorded group
// cell its board cell and, 0.1 s later, puts the group down where it last fitted: the covered board
// cells are marked, the group's own cells hidden under it, the group flashes and snaps exactly onto the
// board. A group that fits nowhere goes back to its tray slot. In levels that turn, releasing a turn
// handle snaps the group's turn to the nearest allowed angle.
#include "gameplay/handling/collider_handler.h"
#include "gameplay/handling/play_objects.h"
#include "gameplay/handling/play_rules.h"
#include "gameplay/window/gameplay.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"

namespace pel {

using play::CellsOf;
using play::ChildNamed;
using play::HolderOf;
using play::IdOf;
using play::ImageOf;

namespace {

void PlayOnce(const std::shared_ptr<const AudioClip>& clip) {
  if (UIAudioController* audio = UIAudioController::instance.Get(); audio && clip) audio->OnPlayAudioOneShot(clip);
}

// The held cells stop taking part in contacts.
void DropContacts(GameObject* cell, bool turning) {
  if (turning) {
    for (GameObject* o : {cell, cell->Find("Col1"), cell->Find("Col2")})
      if (BoxCollider* box = o ? o->GetComponent<BoxCollider>() : nullptr) box->SetEnabled(false);
    for (GameObject* o : {cell->Find("Col1"), cell->Find("Col2")})
      if (o) o->RemoveComponent<KinematicBody>();
  } else {
    cell->RemoveComponent<BoxCollider>();
  }
  cell->RemoveComponent<KinematicBody>();
}

}  // namespace

void Gameplay::OnPointerUp(PointerEventData& eData) {
  StartRoutine("OnPointerUpCalled", OnPointerUpCalled(eData.pointerId));
}

Routine Gameplay::OnPointerUpCalled(std::optional<int> pointerId) {
  // 1. Only the finger that holds the group releases it.
  if (!GroupPicked || (pointerId && *pointerId != GroupPickedPointerId)) co_return;
  const bool turning = level->isRotateMode != 0;
  // 2.
  GroupPicked = false;
  GroupPickedPointerId = -1;
  PointerUPCalled = true;
  if (GameObject* dummy = pickObjDummy.Get()) engine()->Destroy(dummy);
  pickObjDummy = Handle<GameObject>();
  Handle<GameObject> held = pickObjRectTrans;
  const bool turned = RotationApply;
  // 3. Levels that turn.
  if (turning && held.Get()) {
    GameObject* holder = HolderOf(held.Get());
    if (turned) {
      if (holder) {
        AngleRad = SnapToAllowedAngle(level->RotateAngles, holder->localRotationZ());
        holder->SetLocalRotationZ(AngleRad);
      }
    } else if (holder) {
      InputController::DisableInputForDelay(0.2f);
      if (!HintPowerUsed) {
        for (GameObject* cell : CellsOf(held.Get())) DropContacts(cell, true);
        if (GameObject* handle = ChildNamed(held.Get(), "Rorate")) handle->SetActive(true);
      }
    }
  }
  // 4. Wait until every contact test of the last frame has run.
  if (!turned && !HintPowerUsed && held.Get()) {
    std::weak_ptr<GameplayLevelData> forLevel = level;
    co_await WaitEndOfFrame{};
    co_await WaitEndOfFrame{};
    if (forLevel.lock() != level) co_return;
    // 5.
    if (!turning) InputController::DisableInputForDelay(0.2f);
    // 6. The recorded contacts tell each board cell which group cell lies on it.
    GameObject* holder = HolderOf(held.Get());
    if (holder && holder->childCount() == DictCollisionLastDone.size()) {
      for (const auto& [cellId, boardId] : DictCollisionLastDone) {
        const auto k = ParseInt32(cellId);
        const auto b = ParseInt32(boardId);
        if (!k || !b) continue;
        if (Piece* p = PieceIndex().Find(*b)) p->ColliderId = *k;
      }
      allowPut = true;
    }
    // 7.
    for (GameObject* cell : CellsOf(held.Get())) DropContacts(cell, turning);
    Invoke("setPieceonboard", 0.1, [this] { setPieceonboard(); });
  }
  // 8.
  RotationApply = false;
  callBeginDragFlag = false;
  Invoke("removeDummy", 0.5, [this] { removeDummy(); });
}

void Gameplay::GoBackToTray(GameObject* held) {
  for (const auto& p : level->listOfPieces) {
    p->ColliderId = -1;
    if (GameObject* o = BoardObjectOf(p->pieceId)) {
      for (const char* path : {"Photoshop_Overlay", "Col1/Photoshop_Overlay", "Col2/Photoshop_Overlay"})
        if (GameObject* overlay = o->Find(path)) overlay->SetActive(false);
    }
  }
  StartRoutine("pointerEndAnim", pointerEndAnim(held ? held->name() : std::string()));
}

void Gameplay::setPieceonboard() {
  // 1.
  GameObject* held = pickObjRectTrans.Get();
  GameObject* holder = HolderOf(held);
  if (!held || held->childCount() == 0 || !holder) return;
  const bool turning = level->isRotateMode != 0;
  // 2.
  if (!CallVideoPowerUse && !turning)
    if (Canvas* c = held->GetComponent<Canvas>()) c->overrideSorting = false;
  // 3.
  if (rescueCalled || !allowPut) {
    GoBackToTray(held);
    return;
  }
  // 4.
  setGroupPos = {0, 0, 0};
  bool matched = false;
  std::string F;
  int R = static_cast<int>(holder->childCount());
  GroupId = -1;
  if (Image* himg = ImageOf(holder)) himg->SetEnabled(false);
  PlayOnce(Puzzle_Put);
  GroupColliderList* hintList = nullptr;
  if (HintPowerUsed && turning) {
    held->RemoveComponent<GroupColliderList>();
    hintList = held->AddComponent<GroupColliderList>();
  }
  GameObject* board = parentTransform.Get();
  const std::vector<GameObject*> cells = CellsOf(held);
  for (GameObject* c : cells) {
    const auto id = IdOf(c);
    if (!id) continue;
    // 5.1 Its board cell.
    Piece* p = nullptr;
    for (const auto& owned : level->listOfPieces)
      if (owned->ColliderId == *id || (HintPowerUsed && owned->pieceId == *id)) {
        p = owned.get();
        break;
      }
    if (!p) continue;
    GameObject* pObj = BoardObjectOf(p->pieceId);
    if (F.empty()) F = std::to_string(p->pieceId);
    const bool own = p->pieceId == *id;
    // 5.3
    if (own) {
      if (hintList && pObj) {
        if (BoxCollider* box = pObj->GetComponent<BoxCollider>()) hintList->GroupColList.emplace_back(box);
        GameObject* col1 = pObj->Find("Col1");
        GameObject* half = col1 && col1->activeSelf() ? col1 : pObj->Find("Col2");
        if (BoxCollider* box = half ? half->GetComponent<BoxCollider>() : nullptr) {
          hintList->GroupColList.emplace_back(box);
          box->SetEnabled(false);
        }
      } else if (!HintPowerUsed && !p->ColorGroup.empty()) {
        GroupId = p->groupId;
      }
      --R;
      p->setDone = true;
    }
    // 5.4
    p->setPieceId = *id;
    // 5.5 Flash.
    if (Image* img = ImageOf(c); img && img->material) {
      old_Color = img->material->GetColor("_Color");
      const Color back = old_Color;
      std::shared_ptr<Material> m = img->material;
      Handle<GameObject> cellHandle = c;
      TweenMaterialColor(c, m, "_Color", Anim_Color, 0.25).OnComplete([cellHandle, m, back] {
        if (GameObject* o = cellHandle.Get()) TweenMaterialColor(o, m, "_Color", back, 0.25);
      });
    }
    // 5.6
    if (!matched && pObj) {
      setGroupPos = c->position() - pObj->position();
      matched = true;
    }
    if (pObj) {
      // 5.7 Its own board cell hides under it (the cell that carries the board's outline stays shown).
      if (own) {
        if (pObj == BoardOutlineCarrier()) {
          if (GameObject* glow = pObj->Find("Border_Glow")) {
            if (Animator* a = glow->GetComponent<Animator>()) a->SetEnabled(false);
            if (CanvasGroup* g = glow->GetComponent<CanvasGroup>()) g->alpha = 0;
          }
        } else {
          pObj->SetActive(false);
        }
      }
      // 5.8
      if (BoxCollider* box = pObj->GetComponent<BoxCollider>()) box->SetEnabled(false);
      for (const char* path : {"Photoshop_Overlay", "Col1/Photoshop_Overlay", "Col2/Photoshop_Overlay"})
        if (GameObject* overlay = pObj->Find(path); overlay && (turning || path[0] == 'P')) overlay->SetActive(false);
    }
    // 5.9 The group's outline on the board is white.
    if (c == cells.back()) play::TintGroupOutline(c, Color{1, 1, 1, 1});
  }
  // 6. A group in its own place is no longer a hint candidate.
  if (GroupId != -1 && pickObjRectTrans.Get()) {
    auto it = std::find(HintPowerList.begin(), HintPowerList.end(), held->name());
    if (it != HintPowerList.end()) HintPowerList.erase(it);
  }
  // 7. Placed.
  if (matched || HintPowerUsed) {
    if (R > 0 && GroupId != -1) {
      for (GameObject* c : cells) {
        const auto id = IdOf(c);
        if (!id || !c->activeSelf()) continue;
        Piece* p = PieceIndex().Find(*id);
        if (!p) continue;
        p->setDone = true;
        p->setPieceId = *id;
        GameObject* pObj = BoardObjectOf(p->pieceId);
        if (!pObj) continue;
        if (!matched && !pObj->Find("blockPiece")) {
          setGroupPos = c->position() - pObj->position();
          matched = true;
        }
        if (pObj == BoardOutlineCarrier()) {
          if (GameObject* glow = pObj->Find("Border_Glow")) {
            if (Animator* a = glow->GetComponent<Animator>()) a->SetEnabled(false);
            if (CanvasGroup* g = glow->GetComponent<CanvasGroup>()) g->alpha = 0;
          }
        } else {
          pObj->SetActive(false);
        }
        if (BoxCollider* box = pObj->GetComponent<BoxCollider>()) box->SetEnabled(false);
        if (GameObject* overlay = pObj->Find("Photoshop_Overlay")) overlay->SetActive(false);
      }
    }
    if (auto k = play::NumberAfterUnderscore(held->name());
        k && *k >= 0 && *k < static_cast<int>(level->GroupAccuracyList.size())) {
      int& a = level->GroupAccuracyList[static_cast<std::size_t>(*k)];
      a = a == -1 ? 1 : 0;
    }
    // Snap: the first matched cell lies exactly on its board cell.
    Handle<GameObject> snapped = held;
    auto snap = Puzzle_Snap;
    TweenMove(held, held->position() - setGroupPos, 0.2).SetEase(Ease::Linear).OnComplete([snapped, snap] {
      if (snapped.Get()) PlayOnce(snap);
    });
    // The placing effect.
    if (GameObject* old = correct_place_Parti.Get()) engine()->Destroy(old);
    if (const GameObject* effect = correct_place.Get()) {
      GameObject* copy = engine()->Instantiate(*effect, effect->parent(), false);
      copy->SetActive(true);
      copy->SetPosition(held->position() - setGroupPos);
      correct_place_Parti = copy;
    }
    // A placed group is lifted again before it can be turned.
    if (GameObject* handle = ChildNamed(held, "Rorate")) handle->SetActive(false);
    pickObjRectTrans = Handle<GameObject>();
  } else {
    // 8. Fits nowhere.
    GoBackToTray(held);
  }
  // 9.
  checkLevelCompleted();
}

}  // namespace pel
