// The editor's board in a scene: see level_creater.h.
#include "editor/scene/level_creater.h"

#include <optional>
#include <string>
#include <vector>

#include "editor/board/board_groups.h"
#include "editor/entry/level_creater_manager.h"
#include "editor/scene/editor_art.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pel::editor {
namespace {

// The metal test comes first, so a metal picture stays white whatever tint it carries. The range
// check guards the palette index: any tint that is neither a special value nor from 0 to
// kPaletteSize - 1 falls back to white.
Color TintOf(const TriangleImage& img) {
  if (img.sprite == kMetalSprite || img.tint == kTintWhite) return Color::White();
  if (img.tint == kTintBlack) return Color{0.12f, 0.12f, 0.14f, 1.0f};
  if (img.tint >= 0 && img.tint < kPaletteSize) return GroupColor()[static_cast<std::size_t>(img.tint)];
  return Color::White();
}

// A half-cell object: "frame" (the pointer target, cut to the first or second half of its square)
// and "img_Default" holding the four triangle pictures, all hidden.
GameObject* MakeHalfTemplate(UiSystem& ui, GameObject* parent, const std::string& name, bool first) {
  Engine* engine = parent->engine();
  GameObject* half = engine->CreateObject(name, parent);
  RectTransform::Ensure(half)->SetSizeDelta({100, 100});
  // The frame is made before the pictures, so the pictures are drawn over it. Refresh and
  // ShowWithBevel look both up by name.
  GameObject* frame = engine->CreateObject("frame", half);
  RectTransform::Ensure(frame)->SetSizeDelta({100, 100});
  Image* f = frame->AddComponent<Image>();
  f->sprite = HalfFrameSprite(ui, first);
  f->hitCut = first ? HalfSquare::UpperLeft : HalfSquare::LowerRight;
  GameObject* pictures = engine->CreateObject("img_Default", half);
  RectTransform::Ensure(pictures)->SetSizeDelta({100, 100});
  // Each picture's name equals its child index, and later code reaches the pictures by index, so
  // nothing else may be added under "img_Default".
  for (int i = 0; i < 4; ++i) {
    GameObject* img = engine->CreateObject(std::to_string(i), pictures);
    RectTransform::Ensure(img)->SetSizeDelta({100, 100});
    Image* image = img->AddComponent<Image>();
    // With pictures that took presses, the hit object's parent would be "img_Default" instead of
    // the half-cell, and OnPointerDown would not recognise the press.
    image->raycastTarget = false;
    img->SetActive(false);
  }
  return half;
}

GameObject* MakeHalf(UiSystem& ui, GameObject* boardObject, const EditorHalf& h, int rows, int columns) {
  const Piece& p = h.piece;
  // An even column id makes the first (upper-left) half of a square, an odd one the second. The id
  // as name and the tag are what OnPointerDown hands to the click rules.
  GameObject* half = MakeHalfTemplate(ui, boardObject, std::to_string(p.pieceId), p.colId % 2 == 0);
  half->SetTag("piece");
  const Vector2 at = HalfPosition(rows, columns, p.rowId, p.colId);
  RectTransform::Ensure(half)->SetAnchoredPosition({at.x, at.y});
  return half;
}

// Group keys are compared as text. Hidden and metal pieces never count as members, even when they
// carry the key.
bool Member(const EditorHalf& h, const std::string& key) {
  return h.piece.ColorGroup == key && h.piece.isVisible && !h.piece.isMetal;
}

}  // namespace

LevelCreater* BuildLevelCreaterBoard(GameObject* parent) {
  GameObject* o = parent->engine()->CreateObject("GridBoard", parent);
  RectTransform::Ensure(o)->SetSizeDelta({100, 100});
  auto* e = o->AddComponent<LevelCreater>();
  // The holder is the board's sibling, not its child: RebuildBoard destroys every child of the
  // board, and Refresh expects exactly one child per piece.
  GameObject* holder = parent->engine()->CreateObject("GroupHolder", parent);
  RectTransform::Ensure(holder);
  holder->SetActive(false);
  e->groupHolderTransform = holder;
  return e;
}

// Old previews go even when no new ones are wanted, since the grouping renumbers the groups. The
// loop relies on Destroy taking the child out of its parent at once.
void LevelCreater::OnGroupGenerate(bool isShowGroup) {
  if (GameObject* holder = groupHolderTransform.Get()) {
    while (holder->childCount() > 0) engine()->Destroy(holder->children().front().get());
  }
  // The qualified name is needed: inside the class the plain name means this method.
  editor::OnGroupGenerate(board);
  if (!isShowGroup) return;
  for (int k = 0; k < static_cast<int>(board.totalNoOfGroup.size()); ++k) ShowWithBevel(k);
}

void LevelCreater::ShowWithBevel(int groupNo) {
  GameObject* groups = groupHolderTransform.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!groups || !ui || groupNo < 0 || groupNo >= static_cast<int>(board.totalNoOfGroup.size())) return;
  const std::string key = board.totalNoOfGroup[static_cast<std::size_t>(groupNo)];
  // These pointers lead into board.listOfPieces, so the list must not change before the method
  // ends.
  std::vector<const EditorHalf*> members;
  for (const EditorHalf& h : board.listOfPieces) {
    if (Member(h, key)) members.push_back(&h);
  }
  if (members.empty()) return;
  float xPosTotal = 0, yPosTotal = 0;
  // The first member's groupSize stands for the whole group. A group 400 wide gets a preview 200
  // wide, and its 400-wide holder scaled by 0.5 covers the same 200.
  const Vector2 size = members.front()->piece.groupSize;
  GameObject* preview = engine()->CreateObject("Group_" + std::to_string(groupNo), groups);
  RectTransform::Ensure(preview)->SetSizeDelta({size.x * 0.5f, size.y * 0.5f});
  preview->AddComponent<Image>()->color = Color{1, 1, 1, 0};
  GameObject* holder = engine()->CreateObject("Holder", preview);
  RectTransform* hrt = RectTransform::Ensure(holder);
  hrt->SetSizeDelta({size.x, size.y});
  const bool rotate = board.profile.isRotateMode != 0;
  if (rotate) {
    // The handle sits at the preview's origin; its knob "Rorate" (the press target) is off the
    // group's upper-right corner.
    GameObject* handle = engine()->CreateObject("Rorate", preview);
    RectTransform::Ensure(handle);
    GameObject* knob = engine()->CreateObject("Rorate", handle);
    RectTransform* krt = RectTransform::Ensure(knob);
    krt->SetSizeDelta({44, 44});
    // A quarter of the group's size is half of the preview's. With size.x = 400 the preview's
    // right edge is at 100 and the knob's centre at 120.
    krt->SetAnchoredPosition({size.x * 0.25f + 20, size.y * 0.25f + 20});
    Image* img = knob->AddComponent<Image>();
    img->sprite = TriangleSprite(*ui, 0, 1);
    img->color = Color{1.0f, 0.85f, 0.2f, 1.0f};
    handle->SetActive(false);
    // Each rotatable group overwrites this handle, so after a full grouping it refers to the last
    // one made.
    RorateObj = handle;
  }
  // A group key outside the palette keeps the pictures white.
  const std::optional<int> tint = key.empty() ? std::nullopt : ParseInt32(key);
  const bool tinted = tint && *tint >= 0 && *tint < kPaletteSize;
  for (const EditorHalf* h : members) {
    const Piece& p = h->piece;
    // An empty VisibleNo gives 0 and an unreadable one gives -1. Both pass as the first half in
    // the template below, but neither shows a picture.
    const int code = p.VisibleNo.empty() ? 0 : ParseInt32(p.VisibleNo).value_or(-1);
    GameObject* cell = MakeHalfTemplate(*ui, holder, std::to_string(p.pieceId), code < 2);
    RectTransform::Ensure(cell)->SetAnchoredPosition({p.inGroupPosition.x, p.inGroupPosition.y});
    // The sums are taken before the skip below, so members without a picture still weigh in the
    // pivot, matching the division by members.size().
    xPosTotal += p.inGroupPosition.x;
    yPosTotal += p.inGroupPosition.y;
    cell->Find("frame")->GetComponent<Image>()->SetEnabled(false);
    if (p.VisibleNo.empty() || code < 0 || code > 3) continue;
    GameObject* pictures = cell->Find("img_Default");
    const int family = p.spriteNo >= 0 && p.spriteNo < kCircleImgCount ? p.spriteNo : 0;
    // Codes 0 and 1 dress pictures 0 and 1; codes 2 and 3 dress pictures 2 and 3. For code 3 the
    // loop runs over 2 and 3, and only picture 3 is switched on.
    for (int i = code < 2 ? 0 : 2, end = i + 2; i < end; ++i) {
      Image* image = pictures->children()[static_cast<std::size_t>(i)]->GetComponent<Image>();
      image->sprite = TriangleSprite(*ui, i, family);
      if (tinted) image->color = GroupColor()[static_cast<std::size_t>(*tint)];
    }
    GameObject* shown = pictures->children()[static_cast<std::size_t>(code)].get();
    shown->SetActive(true);
    // The shown picture takes the presses on the copy, cut to its half of the square.
    Image* image = shown->GetComponent<Image>();
    image->raycastTarget = true;
    image->hitCut = p.colId % 2 == 0 ? HalfSquare::UpperLeft : HalfSquare::LowerRight;
  }
  if (rotate && size.x > 0 && size.y > 0) {
    // The group turns about the mean of its half-cells.
    const float n = static_cast<float>(members.size());
    // A pivot is a fraction of the size with 0.5 at the centre. Two members at x = -100 and 0 in a
    // group 200 wide have the mean -50, so the pivot is -50 / 200 + 0.5 = 0.25. The test above
    // keeps a zero size out of the division.
    hrt->SetPivot({xPosTotal / n / size.x + 0.5f, yPosTotal / n / size.y + 0.5f});
  }
  holder->SetLocalScale({0.5f, 0.5f, 0.5f});
  if (LevelCreaterManager* m = LevelCreaterManager::Instance()) m->levelNo = board.currentLevelNo;
  // Each preview asks for the tray; once the panel is open, OnBottomview returns early for the
  // later calls.
  Invoke("OnBottomview", 1.0, [this] { OnBottomview(); });
}

void LevelCreater::RebuildBoard() {
  GameObject* o = gameObject();
  UiSystem* ui = UiSystem::Of(engine());
  if (!ui) return;
  while (o->childCount() > 0) engine()->Destroy(o->children().front().get());
  for (const EditorHalf& h : board.listOfPieces) MakeHalf(*ui, o, h, board.profile.row, board.profile.column);
  // This must be set before Refresh, which would otherwise call RebuildBoard again without end.
  built_ = true;
  Refresh();
}

void LevelCreater::Refresh() {
  GameObject* o = gameObject();
  UiSystem* ui = UiSystem::Of(engine());
  if (!ui) return;
  // Pieces and children are matched by index, so a differing count forces a rebuild. RebuildBoard
  // ends by calling Refresh, hence the return.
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
      // Only the colour's alpha drops to 0; the image stays enabled as the pointer target.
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
  // Only a direct child of the board counts as a half-cell. For anything else the click rules
  // still run, but with no name and an empty tag.
  if (half && half->parent() == gameObject()) {
    name = half->name();
    tag = half->tag();
  }
  const ClickOutcome outcome = editor::OnPointerDown(board, name, tag);
  // The objects are updated first, so the onClick listener finds the scene already matching the
  // model.
  Refresh();
  if (onClick) onClick(outcome);
}

}  // namespace pel::editor
