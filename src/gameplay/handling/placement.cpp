// The placement test and the shadow (Gameplay members; gameplay.h). Each begin-contact of a held
// cell with a board cell of the same half is checked by the placement rule (play/placement_rule.h);
// an accepted one is recorded for that cell. At the end of the frame, when every cell of the group has a
// record and all records share one id difference (the group keeps its shape on the board), the records
// are kept for the release and a translucent copy of the group, the shadow, is snapped onto the board
// cells the group would cover.
#include <algorithm>

#include "gameplay/handling/play_objects.h"
#include "gameplay/window/gameplay.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_shape.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "state/config/remote_config.h"

namespace pel {

using play::CellsOf;
using play::ChildNamed;
using play::HolderOf;
using play::IdOf;
using play::ImageOf;

namespace {

std::string* Lookup(Gameplay::ContactRecord& r, const std::string& key) {
  for (auto& [k, v] : r)
    if (k == key) return &v;
  return nullptr;
}

void Put(Gameplay::ContactRecord& r, const std::string& key, const std::string& value) {
  if (std::string* v = Lookup(r, key)) {
    *v = value;
  } else {
    r.emplace_back(key, value);
  }
}

void Erase(Gameplay::ContactRecord& r, const std::string& key) {
  r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& e) { return e.first == key; }), r.end());
}

}  // namespace

const PieceIdIndex& Gameplay::PieceIndex() {
  if (!pieceIndex_ || indexedLevel_ != level || boardIndex_.size() != boardCells_.size()) {
    indexedLevel_ = level;
    pieceIndex_ = std::make_shared<PieceIdIndex>(level->listOfPieces);
    boardIndex_.clear();
    for (std::size_t i = 0; i < level->listOfPieces.size() && i < boardCells_.size(); ++i)
      boardIndex_.emplace(level->listOfPieces[i]->pieceId, i);
  }
  return *pieceIndex_;
}

GameObject* Gameplay::BoardObjectOf(int pieceId) {
  PieceIndex();
  auto it = boardIndex_.find(pieceId);
  return it == boardIndex_.end() ? nullptr : boardCells_[it->second].pieceObject.Get();
}

void Gameplay::OnCellContact(GameObject& cell, BoxCollider& other) {
  GameObject* o = other.gameObject();
  // Only contacts between the held group's cells and board cells count (two cells of a group turned
  // to 45 degrees overlap each other, and their ids are numbers too).
  GameObject* held = pickObjRectTrans.Get();
  if (!o || !held || !cell.IsChildOf(held) || o->parent() != parentTransform.Get()) return;
  const auto a = IdOf(o), g = IdOf(&cell);
  if (!a || !g) return;
  // A left half (odd id) goes only on a left half, a right half only on a right half.
  if ((*a & 1) != (*g & 1)) return;
  Put(DictCollisionTemp, cell.name(), o->name());
  GameplayCollisionEnter(&other, &cell);
}

void Gameplay::GameplayCollisionEnter(BoxCollider* col, GameObject* ColTr) {
  if (!col || !ColTr) return;
  const auto id = IdOf(col->gameObject());
  Piece* p = id ? PieceIndex().Find(*id) : nullptr;
  if (!p || isPieceSetCheck(*p, ColTr->name())) return;
  contactHistory_.emplace_back(ColTr->name(), p->pieceId);
  StartRoutine(callAfterCollisionTest(p, Handle<GameObject>(ColTr)));
}

bool Gameplay::isPieceSetCheck(Piece& pieceDetails, const std::string& transName) {
  const auto id = ParseInt32(transName);
  const Piece* q = id ? PieceIndex().Find(*id) : nullptr;
  const bool refuse = !q || pel::isPieceSetCheck(PieceIndex(), pieceDetails, *q);
  if (refuse) Erase(DictCollisionTemp, transName);
  return refuse;
}

bool Gameplay::isPlaceble(GameObject* HolderTemp) {
  diffNo = -1000;
  bool first = true;
  if (!HolderTemp) return false;
  for (const auto& c : HolderTemp->children()) {
    const std::string* board = Lookup(DictCollisionTemp, c->name());
    if (!board) continue;
    const auto g = IdOf(c.get());
    const auto b = ParseInt32(*board);
    if (!g || !b) return false;
    const std::int64_t d = std::int64_t{*g} - *b;
    if (first) {
      diffNo = static_cast<int>(d);
      first = false;
    } else if (d != diffNo) {
      return false;
    }
  }
  return true;
}

Routine Gameplay::callAfterCollisionTest(Piece* pieceDetails, Handle<GameObject> trans) {
  // Every contact of this frame is recorded before the test runs.
  std::weak_ptr<GameplayLevelData> forLevel = level;
  co_await WaitEndOfFrame{};
  if (forLevel.lock() != level || !trans.Get()) co_return;
  RefreshContactRecords();
  GameObject* held = pickObjRectTrans.Get();
  GameObject* holder = HolderOf(held);
  if (!held || !holder || !GroupPicked || holder->childCount() != DictCollisionTemp.size()) co_return;
  isPlacebleValue = isPlaceble(holder);
  if (!isPlacebleValue) co_return;
  DictCollisionLastDone = DictCollisionTemp;
  ShowShadow(*pieceDetails);
}

bool Gameplay::RefreshContactRecords() {
  GameObject* held = pickObjRectTrans.Get();
  if (!held) return false;
  bool changed = false;
  auto overlaps = [this](BoxCollider* cellBox, int boardId) {
    GameObject* o = BoardObjectOf(boardId);
    BoxCollider* b = o && o->activeInHierarchy() ? o->GetComponent<BoxCollider>() : nullptr;
    return b && b->enabled() && InContact(cellBox->WorldShape(), b->WorldShape());
  };
  for (GameObject* cell : CellsOf(held)) {
    BoxCollider* box = cell->GetComponent<BoxCollider>();
    if (!box || !box->enabled()) continue;
    const std::string& name = cell->name();
    const std::string* now = Lookup(DictCollisionTemp, name);
    if (now) {
      const auto id = ParseInt32(*now);
      if (id && overlaps(box, *id)) continue;
    }
    // The latest accepted contact the cell still overlaps.
    std::optional<int> still;
    for (auto it = contactHistory_.rbegin(); it != contactHistory_.rend() && !still; ++it)
      if (it->first == name && overlaps(box, it->second)) still = it->second;
    if (still) {
      if (!now || *now != std::to_string(*still)) {
        Put(DictCollisionTemp, name, std::to_string(*still));
        changed = true;
      }
    } else if (now) {
      Erase(DictCollisionTemp, name);
      changed = true;
    }
  }
  // Keep only what may still be overlapped.
  if (contactHistory_.size() > 64) {
    std::vector<std::pair<std::string, int>> kept;
    for (const auto& e : contactHistory_) {
      GameObject* cell = ChildNamed(HolderOf(held), e.first);
      BoxCollider* box = cell ? cell->GetComponent<BoxCollider>() : nullptr;
      if (box && overlaps(box, e.second)) kept.push_back(e);
    }
    contactHistory_ = std::move(kept);
  }
  return changed;
}

Routine Gameplay::RecheckAtEndOfFrame() {
  std::weak_ptr<GameplayLevelData> forLevel = level;
  co_await WaitEndOfFrame{};
  if (forLevel.lock() != level || !GroupPicked) co_return;
  if (!RefreshContactRecords()) co_return;
  GameObject* holder = HolderOf(pickObjRectTrans.Get());
  if (!holder || DictCollisionTemp.empty() || holder->childCount() != DictCollisionTemp.size()) co_return;
  isPlacebleValue = isPlaceble(holder);
  if (!isPlacebleValue) co_return;
  DictCollisionLastDone = DictCollisionTemp;
  const auto id = ParseInt32(DictCollisionLastDone.front().second);
  if (Piece* p = id ? PieceIndex().Find(*id) : nullptr) ShowShadow(*p);
}

void Gameplay::ShowShadow(Piece& p) {
  GameObject* held = pickObjRectTrans.Get();
  GameObject* drag = GroupDragDrop.Get();
  if (!held || !drag) return;
  GameObject* dummy = pickObjDummy.Get();
  if (!dummy) {
    GameObject* tray = nullptr;
    for (const Handle<GameObject>& g : groupHolderTransformList)
      if (g.Get() && g->name() == held->name()) tray = g.Get();
    if (!tray) return;
    dummy = engine()->Instantiate(*tray, drag, false);
    dummy->SetName(held->name() + "_Dummy");
    dummy->RemoveComponent<HitTester>();  // the shadow cannot be pressed
    pickObjDummy = dummy;
    GameObject* holder = HolderOf(dummy);
    HolderDummy = holder;
    if (!holder) {
      colliderPos = dummy->position();
      return;
    }
    if (GameObject* handle = ChildNamed(dummy, "Rorate")) handle->SetActive(false);
    holder->SetActive(true);
    dummy->SetLocalScale({1, 1, 1});
    holder->SetLocalScale({1, 1, 1});
    if (GameObject* heldHolder = HolderOf(held)) holder->SetLocalRotationZ(heldHolder->localRotationZ());
    Canvas* canvas = dummy->GetComponent<Canvas>();
    if (!canvas) canvas = dummy->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 1;
    if (RectTransform* rt = RectTransform::Of(dummy)) rt->SetAnchoredPosition(RectTransform::Of(held)->anchoredPosition());
    if (holder->childCount() > 0)
      for (const auto& child : holder->lastChild()->children())
        if (child->name().find("Border_Bottom") != std::string::npos) child->SetActive(false);
    for (GameObject* cell : CellsOf(dummy)) {
      if (Image* img = ImageOf(cell)) {
        img->material = img->material ? img->material->Copy() : std::make_shared<Material>();
        img->material->SetFloat("_Alpha", 0.35f);
        img->material->SetFloat("_OutlineWidth", 0);
      }
      if (RectTransform* rt = RectTransform::Of(cell)) {
        const Vec3 a = rt->anchoredPosition3D();
        rt->SetAnchoredPosition3D({a.x, a.y, 0});
      }
    }
  } else {
    if (RectTransform* rt = RectTransform::Of(dummy)) rt->SetAnchoredPosition(RectTransform::Of(held)->anchoredPosition());
    dummy->SetActive(true);
  }
  // Snap: the shadow's cell that lies on `p` goes exactly onto it, and so every other cell onto its
  // board cell. When no record names `p` any more (its cell moved on in the same frame) the shadow
  // keeps its place.
  const std::string boardId = std::to_string(p.pieceId);
  GameObject* board = BoardObjectOf(p.pieceId);
  for (const auto& [cellId, bId] : DictCollisionLastDone) {
    if (bId != boardId) continue;
    GameObject* cell = HolderDummy.Get() ? ChildNamed(HolderDummy.Get(), cellId) : nullptr;
    if (board && cell) dummy->SetPosition(dummy->position() + (board->position() - cell->position()));
    break;
  }
  colliderPos = dummy->position();
}

void Gameplay::removeDummy() {
  GameObject* drag = GroupDragDrop.Get();
  if (!drag) return;
  if (RemoteConfig::Data().abtest_gameplay_drag == 1)
    for (const auto& c : drag->children())
      if (c->name().find("_Dummy") != std::string::npos) engine()->Destroy(c.get(), 0.5);
  for (const Handle<GameObject>& g : groupHolderTransformList) {
    GameObject* tray = g.Get();
    if (!tray || ChildNamed(drag, tray->name())) continue;
    if (GameObject* first = tray->firstChild()) first->SetActive(true);
  }
}

}  // namespace pel
