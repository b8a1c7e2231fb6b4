// The editor's board in a scene: see level_creater.h.
#include "editor/scene/level_creater.h"

#include <string>

#include "editor/scene/editor_art.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel::editor {
namespace {

Color TintOf(const TriangleImage& img) {
  if (img.sprite == kMetalSprite || img.tint == kTintWhite) return Color::White();
  if (img.tint == kTintBlack) return Color{0.12f, 0.12f, 0.14f, 1.0f};
  if (img.tint >= 0 && img.tint < kPaletteSize) return GroupColor()[static_cast<std::size_t>(img.tint)];
  return Color::White();
}

GameObject* MakeHalf(UiSystem& ui, GameObject* boardObject, const EditorHalf& h, int rows, int columns) {
  Engine* engine = boardObject->engine();
  const Piece& p = h.piece;
  GameObject* half = engine->CreateObject(std::to_string(p.pieceId), boardObject);
  half->SetTag("piece");
  RectTransform* rt = RectTransform::Ensure(half);
  rt->SetSizeDelta({100, 100});
  const Vector2 at = HalfPosition(rows, columns, p.rowId, p.colId);
  rt->SetAnchoredPosition({at.x, at.y});
  const bool first = p.colId % 2 == 0;
  GameObject* frame = engine->CreateObject("frame", half);
  RectTransform::Ensure(frame)->SetSizeDelta({100, 100});
  Image* f = frame->AddComponent<Image>();
  f->sprite = HalfFrameSprite(ui, first);
  f->hitCut = first ? HalfSquare::UpperLeft : HalfSquare::LowerRight;
  GameObject* pictures = engine->CreateObject("img_Default", half);
  RectTransform::Ensure(pictures)->SetSizeDelta({100, 100});
  for (int i = 0; i < 4; ++i) {
    GameObject* img = engine->CreateObject(std::to_string(i), pictures);
    RectTransform::Ensure(img)->SetSizeDelta({100, 100});
    Image* image = img->AddComponent<Image>();
    image->raycastTarget = false;
    img->SetActive(false);
  }
  return half;
}

}  // namespace

LevelCreater* BuildLevelCreaterBoard(GameObject* parent) {
  GameObject* o = parent->engine()->CreateObject("GridBoard", parent);
  RectTransform::Ensure(o)->SetSizeDelta({100, 100});
  return o->AddComponent<LevelCreater>();
}

void LevelCreater::RebuildBoard() {
  GameObject* o = gameObject();
  UiSystem* ui = UiSystem::Of(engine());
  if (!ui) return;
  while (o->childCount() > 0) engine()->Destroy(o->children().front().get());
  for (const EditorHalf& h : board.listOfPieces) MakeHalf(*ui, o, h, board.profile.row, board.profile.column);
  built_ = true;
  Refresh();
}

void LevelCreater::Refresh() {
  GameObject* o = gameObject();
  UiSystem* ui = UiSystem::Of(engine());
  if (!ui) return;
  if (!built_ || o->childCount() != board.listOfPieces.size()) {
    RebuildBoard();
    return;
  }
  o->SetLocalScale({board.boardScale, board.boardScale, 1.0f});
  for (std::size_t i = 0; i < board.listOfPieces.size(); ++i) {
    const EditorHalf& h = board.listOfPieces[i];
    GameObject* half = o->children()[i].get();
    half->SetName(std::to_string(h.piece.pieceId));
    if (Image* frame = half->Find("frame")->GetComponent<Image>()) {
      // The frame marks an empty square only: over a painted square the other half's frame, drawn
      // after this half's pictures, would veil them.
      const std::size_t partner = i % 2 == 0 ? i + 1 : i - 1;
      auto shows = [](const EditorHalf& x) {
        for (const TriangleImage& img : x.image) {
          if (img.active) return true;
        }
        return false;
      };
      const bool painted = shows(h) || (partner < board.listOfPieces.size() && shows(board.listOfPieces[partner]));
      frame->color = h.firstChildClear || painted ? Color{1, 1, 1, 0} : Color::White();
    }
    GameObject* pictures = half->Find("img_Default");
    for (int k = 0; k < 4; ++k) {
      const TriangleImage& look = h.image[static_cast<std::size_t>(k)];
      GameObject* img = pictures->children()[static_cast<std::size_t>(k)].get();
      Image* image = img->GetComponent<Image>();
      const int family = look.sprite == kMetalSprite ? 3 : (look.sprite >= 0 && look.sprite < kCircleImgCount ? look.sprite : 0);
      image->sprite = TriangleSprite(*ui, k, family);
      image->color = TintOf(look);
      if (img->activeSelf() != look.active) img->SetActive(look.active);
    }
  }
}

void LevelCreater::OnPointerDown(PointerEventData& e) {
  GameObject* hit = e.pressHit.Get() ? e.pressHit.Get() : e.currentHit.Get();
  GameObject* half = hit ? hit->parent() : nullptr;
  std::optional<std::string_view> name;
  std::string tag;
  if (half && half->parent() == gameObject()) {
    name = half->name();
    tag = half->tag();
  }
  const ClickOutcome outcome = editor::OnPointerDown(board, name, tag);
  Refresh();
  if (onClick) onClick(outcome);
}

}  // namespace pel::editor
