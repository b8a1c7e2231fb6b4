// The board of the level window: fitting, cells, outline, entrance (Gameplay members; gameplay.h).
#include <algorithm>
#include <cmath>

#include "kit/art/cell_art.h"
#include "gameplay/board/board_rules.h"
#include "shell/script/cell_identity.h"
#include "gameplay/board/particle_spawner.h"
#include "platform/physics/collider.h"
#include "kit/theme/theme_images_changer.h"
#include "gameplay/window/gameplay.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/ui_system.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/ui_popup.h"
#include "shell/layout/ui_popup_position.h"
#include "shell/windows/stack_manager.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// A one-character VisibleNo from "0" to "3" gives that digit. Any other value, empty or longer
// text such as "12" included, gives 0, so the result stays an index into the four-picture arrays.
int TriangleOf(const Piece& p) {
  if (p.VisibleNo.size() == 1 && p.VisibleNo[0] >= '0' && p.VisibleNo[0] <= '3') return p.VisibleNo[0] - '0';
  return 0;
}

// A null object gives a null picture, so callers can pass the result of Find straight in.
Image* ImageOf(GameObject* o) { return o ? o->GetComponent<Image>() : nullptr; }

// Turns one named line on and does nothing when the line is missing. With `d` given, the rotation
// is applied each time, the position only when one is set.
void ShowLine(GameObject* lines, const char* name, const DiagonalLine* d = nullptr) {
  GameObject* line = lines ? lines->Find(name) : nullptr;
  if (!line) return;
  line->SetActive(true);
  if (d) {
    line->SetLocalRotationZ(d->rotation);
    if (d->position)
      if (RectTransform* rt = RectTransform::Of(line)) rt->SetAnchoredPosition(*d->position);
  }
}

}  // namespace

// Only switches lines on: a side whose flag is false is left as it stands, not hidden. A diagonal
// shows either the round or the straight line, turned and placed by its own data.
void ApplyOutline(GameObject* lines, const CellOutline& o) {
  if (o.left) ShowLine(lines, "Line_Left");
  if (o.right) ShowLine(lines, "Line_Right");
  if (o.top) ShowLine(lines, "Line_Top");
  if (o.bottom) ShowLine(lines, "Line_Bottom");
  if (o.diagonal) ShowLine(lines, o.diagonal->round ? "Line_Round" : "Line_Cross", &*o.diagonal);
}

// Pairs the two lists by index: boardCells_[i] belongs to listOfPieces[i]. Both lengths are
// checked because the records may be fewer than the pieces while LoadGridFromXML is still filling
// them. The pointer goes into the vector, so don't keep it across a reload. An unknown id gives
// null.
const Gameplay::BoardCell* Gameplay::BoardCellOf(int pieceId) const {
  const auto& list = level->listOfPieces;
  for (std::size_t i = 0; i < list.size() && i < boardCells_.size(); ++i)
    if (list[i]->pieceId == pieceId) return &boardCells_[i];
  return nullptr;
}

// Measures the panel, lets ComputeBoardFit work out size, scale and place, and writes the result
// twice: into the popup components for both orientations, and directly onto the transforms for the
// current one.
void Gameplay::SetScalePropertyOfBoard() {
  GameObject* panel = mainGridPanel.Get();
  GameObject* board = parentTransform.Get();
  GameObject* drag = GroupDragDrop.Get();
  if (!panel || !board) return;
  UiSystem* ui = UiSystem::Of(engine());
  // The layout has to run before the panel's rect is read, or the fit could be worked out from an
  // outdated size.
  if (ui) ui->LayoutNow();
  const Rect2 r = RectTransform::Of(panel)->rect();
  BoardFitInput in;
  in.panelWidth = r.width;
  in.panelHeight = r.height;
  if (StackManager* stack = StackManager::instance.Get())
    if (GameObject* canvas = stack->UICanvas.Get())
      if (auto* scaler = canvas->GetComponent<CanvasScaler>()) {
        // Without a window stack, canvas or scaler the reference size keeps the defaults of
        // BoardFitInput.
        in.refX = scaler->referenceResolution.x;
        in.refY = scaler->referenceResolution.y;
      }
  if (OrientationDetector* d = OrientationDetector::instance.Get()) in.extraTall = d->isExtraTallResolutionDetected;
  UserProfile* profile = UserProfile::instance.Get();
  in.match = profile && profile->GetGameType() == GameType::MultiplayerMode;
  in.rows = level->row;
  in.columns = level->column;
  in.width = width;
  in.height = height;
  const BoardFit f = ComputeBoardFit(in);
  lastFit = f;
  totalHeightofMiddleBoardMultiplayer = f.totalHeightofMiddleBoardMultiplayer;
  totalWidthofMiddleBoardMultiplayer = f.totalWidthofMiddleBoardMultiplayer;
  const Vec3 sP{f.portraitScale, f.portraitScale, f.portraitScale};
  const Vec3 sL{f.landscapeScale, f.landscapeScale, f.landscapeScale};
  RectTransform::Of(board)->SetSizeDelta({static_cast<float>(f.boardWidth), static_cast<float>(f.boardHeight)});
  // The drag layer gets the board's size, scale and place, so one position means the same spot in
  // both. It may be missing; the board may not.
  for (GameObject* o : {board, drag}) {
    if (!o) continue;
    if (UIPopup* popup = o->GetComponent<UIPopup>()) {
      popup->PortraitScale = sP;
      popup->LandscapeScale = sL;
      popup->SetEnabled(true);
    }
    if (drag == o) RectTransform::Of(o)->SetSizeDelta({static_cast<float>(f.boardWidth), static_cast<float>(f.boardHeight)});
  }
  // The magnet effect follows the board's position but not its scale.
  for (GameObject* o : {board, drag, magnetEffect.Get()}) {
    if (!o) continue;
    if (UIPopup_Position* pos = o->GetComponent<UIPopup_Position>()) {
      pos->PortraitPostion = f.portraitPosition;
      pos->LandscapePosition = f.landscapePosition;
    }
  }
  const Vec3 s = f.portraitNow ? sP : sL;
  const Vec2 p = f.portraitNow ? f.portraitPosition : f.landscapePosition;
  board->SetLocalScale(s);
  RectTransform::Of(board)->SetAnchoredPosition(p);
  if (drag) {
    drag->SetLocalScale(s);
    RectTransform::Of(drag)->SetAnchoredPosition(p);
  }
}

void Gameplay::FitArtToBoard() {
  UiSystem* ui = UiSystem::Of(engine());
  GameObject* board = parentTransform.Get();
  if (!ui || !art_ || !board) return;
  // The cells' own scale runs their entrance and hit animations; the board's chain gives the size a
  // settled cell is drawn at.
  for (const BoardCell& rec : boardCells_) {
    const GameObject* cell = rec.pieceObject.Get();
    const RectTransform* rt = cell ? RectTransform::Of(cell) : nullptr;
    // A cell that no longer hangs on the board is passed over, since the board's scale says
    // nothing about its drawn size.
    if (!rt || cell->parent() != board) continue;
    const Affine2D m = ui->LocalToScreen(*board);
    // The root of the determinant's size is the length scale, whatever the rotation or mirroring.
    // For a quarter turn at half size, a = d = 0, b = 0.5 and c = -0.5 give a determinant of 0.25
    // and a scale of 0.5.
    const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    const Rect2 r = rt->rect();
    // A cell of 100 by 80 units at scale 0.5 asks for the picture size that fits 50 pixels.
    art_->Resize(*ui, CellArt::SizeFor(scale * std::max(r.width, r.height)));
    // The first usable cell stands for the whole board; with none, the pictures keep their size.
    return;
  }
}

// Takes the cell from the pool when there is one, else instantiates the template. A missing
// template or parent gives null, which callers must handle.
GameObject* Gameplay::MakeCell(const Piece& p, GameObject* parent, const char* templateName) {
  const GameObject* tpl = CellTemplate(templateName);
  if (!tpl || !parent) return nullptr;
  SpawnPool* pool = ParticleSpawner::ParticlePool.Get();
  GameObject* cell = pool ? pool->Spawn(*tpl, parent) : engine()->Instantiate(*tpl, parent, false);
  cell->SetLocalScale({1, 1, 1});
  // The piece id becomes the object's name, and FinishEntranceLayers later builds the names of the
  // moved layers from it.
  cell->SetName(std::to_string(p.pieceId));
  if (art_)
    for (const char* path : {"Border/Line_Round", "Border_Bottom/Line_Round", "Border_Glow/Line_Round"})
      if (Image* img = ImageOf(cell->Find(path))) img->sprite = art_->lineRound;
  return cell;
}

// Builds one cell and one record per piece, in list order, and leaves the cells at scale zero for
// the entrance to grow.
void Gameplay::LoadGridFromXML() {
  GameObject* board = parentTransform.Get();
  if (!board) return;
  UserProfile* profile = UserProfile::instance.Get();
  const bool match = profile && profile->GetGameType() == GameType::MultiplayerMode;
  const bool turning = level->isRotateMode != 0;
  boardCells_.clear();
  for (const auto& owned : level->listOfPieces) {
    Piece& p = *owned;
    const bool odd = (p.colId & 1) != 0;
    // Neighbouring columns alternate between two templates, with a separate pair for turning
    // levels: column 3 takes template 5 when turning and 1 otherwise, column 2 takes 4 or 0.
    const char* name = odd ? (turning ? "SquarePieceGameplay5" : "SquarePieceGameplay1")
                           : (turning ? "SquarePieceGameplay4" : "SquarePieceGameplay0");
    GameObject* cell = MakeCell(p, board, name);
    BoardCell rec;
    if (!cell) {
      // The empty record keeps the later records at the same index as their pieces, which
      // BoardCellOf relies on.
      boardCells_.push_back(rec);
      continue;
    }
    RectTransform::Of(cell)->SetAnchoredPosition3D({p.originalPosition.x, p.originalPosition.y, 0});
    GameObject* pattern = cell->Find("Pattern");
    if (pattern) pattern->SetActive(true);
    rec.Photoshop_Overlay = cell->Find("Photoshop_Overlay");
    if (GameObject* b = cell->Find("Border_Bottom")) engine()->Destroy(b);
    auto* id = cell->AddComponent<CellIdentity>();
    id->cellId = p.pieceId;
    const auto& keys = level->totalNoOfGroup;
    const auto key = std::find(keys.begin(), keys.end(), p.ColorGroup);
    // The group is the position of the piece's colour group in the level's list: the second entry
    // gives 1. Metal and unlisted groups give -1.
    id->group = p.isMetal || key == keys.end() ? -1 : static_cast<int>(key - keys.begin());
    const int v = TriangleOf(p);
    // A piece without a triangle is hidden but keeps its object and record, so the indexes still
    // match.
    if (p.VisibleNo.empty()) {
      cell->SetActive(false);
      p.isVisible = false;
    } else {
      if (p.isMetal) {
        if (Image* img = ImageOf(pattern)) {
          if (art_) img->sprite = art_->imgMetal[v];
          img->color = Color::White();
        }
        // A metal cell never takes part in contacts.
        cell->RemoveComponent<ThemeImagesChanger>();
        cell->RemoveComponent<BoxCollider>();
        if (turning) {
          if (GameObject* c = cell->Find("Col1")) c->SetActive(false);
          if (GameObject* c = cell->Find("Col2")) c->SetActive(false);
        }
      } else if (Image* img = ImageOf(pattern)) {
        if (art_) img->sprite = art_->imgGreedPattern[v];
      }
      if (GameObject* first = cell->firstChild()) {
        first->SetActive(true);
        if (Image* img = ImageOf(first); img && art_) img->sprite = art_->imgGreedPattern[v];
        first->SetName(p.VisibleNo);
      }
      auto* theme = cell->AddComponent<ThemeImagesChanger>();
      theme->ID = "BoardBGColor";
      theme->Apply();
      if (p.spriteNo >= 0 && p.spriteNo <= 2) {
        // Each family holds four triangles in a row: spriteNo 2 with triangle 3 gives 4 x 2 + 3 =
        // 11, the last of the twelve shapes. The range check above keeps other numbers out of the
        // array.
        if (Image* img = ImageOf(cell); img && art_) img->sprite = art_->imgSpriteType[4 * p.spriteNo + v];
        if (p.spriteNo == 2 && pattern) pattern->SetActive(false);
        if (turning) {
          // Triangles 0 and 3 switch off Col2, the others Col1. On a metal cell both are already
          // off.
          const bool col2 = p.VisibleNo == "0" || p.VisibleNo == "3";
          if (GameObject* c = cell->Find(col2 ? "Col2" : "Col1")) c->SetActive(false);
        }
      }
    }
    ApplyOutline(cell->Find("Border"), BoardOutline(p));
    rec.pieceObject = cell;
    rec.DefaultObject = cell->firstChild();
    // Read only after the shape has been chosen, because the OtherPlayer picture below copies it.
    if (Image* img = ImageOf(cell)) rec._Sprite = img->sprite;
    // The row wave grows the cell from zero, and SettleEntrance sets the full size at the end.
    cell->SetLocalScale({0, 0, 0});
    if (match) {
      if (GameObject* other = cell->Find("OtherPlayer")) {
        if (Image* img = ImageOf(other)) img->sprite = rec._Sprite;
        if (RectTransform* rt = RectTransform::Of(other)) {
          if (p.VisibleNo == "1") rt->SetAnchoredPosition({0, 1});
          if (p.VisibleNo == "3") rt->SetAnchoredPosition({0, -1});
        }
      }
    }
    boardCells_.push_back(rec);
  }
}

// Grows the cells in pairs, with a wait after each pair; five cells run as two, two and one. The
// list is taken by value because the routine outlives the call, but the pieces themselves still
// belong to the level.
Routine Gameplay::wavEffactCall(std::vector<Piece*> blist) {
  for (std::size_t i = 0; i < blist.size(); i += 2) {
    for (std::size_t j = i; j < std::min(i + 2, blist.size()); ++j) {
      const BoardCell* c = BoardCellOf(blist[j]->pieceId);
      GameObject* o = c ? c->pieceObject.Get() : nullptr;
      if (!o) continue;
      // The tween can finish after the cell is gone, so the callback holds a handle and checks it.
      Handle<GameObject> h = o;
      TweenScale(o, 1.1f, 0.3).SetEase(Ease::Linear).OnComplete([h] {
        if (GameObject* g = h.Get()) TweenScale(g, 1.0f, 0.05).SetDelay(0.3).SetEase(Ease::Linear);
      });
    }
    co_await WaitSeconds{wavEffactCallWFS};
  }
}

Routine Gameplay::boardAnimation() {
  UserProfile* profile = UserProfile::instance.Get();
  // The intro sound is skipped in a match.
  if (!(profile && profile->GetGameType() == GameType::MultiplayerMode) && Puzzle_Intro)
    if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnPlayAudioOneShot(Puzzle_Intro, 0.2f);
  // The board's row wave.
  for (int r = 0; r < level->row; ++r) {
    std::vector<Piece*> rowCells;
    for (const auto& p : level->listOfPieces)
      if (p->rowId == r) rowCells.push_back(p.get());
    // Each row runs as its own routine, so the next row starts after the fixed wait even if this
    // one is still growing.
    StartRoutine("wavEffactCall", wavEffactCall(std::move(rowCells)));
    co_await WaitSeconds{AfterBoardMoveFinishWFS};
  }
  // The tray's pop-in.
  co_await WaitSeconds{0.2};
  for (const Handle<GameObject>& g : groupHolderTransformList) {
    GameObject* holder = g.Get() ? g->Find("Holder") : nullptr;
    if (!holder) continue;
    TweenScale(holder, 0.5f, 0.3).SetEase(Ease::OutBack);
    // The delay equals the first tween's length, so the shrink from 0.5 to the resting 0.45 starts
    // as the growth ends.
    TweenScale(holder, 0.45f, 0.05).SetDelay(0.3).SetEase(Ease::OutBack);
    co_await WaitSeconds{GroupWaitForSeconds};
  }
  // The routine ends with the last group's pop-in started, so the loader goes on at once. Every
  // cell still ends at its full size when a wave step was cut short (its tween killed by a re-layout
  // or the routine stopped with its object briefly inactive): once the last tweens have run, a
  // delayed call sets the end state; a new load or a reset cancels it.
  Invoke("SettleEntrance", kEntranceSettle, [this] { SettleEntrance(); });
}

void Gameplay::SettleEntrance() {
  for (const BoardCell& c : boardCells_)
    if (GameObject* o = c.pieceObject.Get()) {
      // Tweens are killed first, since one still running would overwrite the scale set next.
      KillTweens(o);
      o->SetLocalScale({1, 1, 1});
    }
  for (const Handle<GameObject>& g : groupHolderTransformList)
    if (GameObject* holder = g.Get() ? g->Find("Holder") : nullptr) {
      KillTweens(holder);
      holder->SetLocalScale({0.45f, 0.45f, 0.45f});
    }
}

GameObject* Gameplay::BoardOutlineCarrier() const { return outlineCarrier_.Get(); }

// Moves outline layers from their own cells to the last cell of the board or holder, so that
// neighbouring cells don't cover them.
void Gameplay::FinishEntranceLayers() {
  outlineCarrier_ = Handle<GameObject>();
  // Board: every outline under the last shown cell, so the outline draws above all cells. A hidden
  // cell keeps its own (hidden) lines.
  if (GameObject* board = parentTransform.Get(); board && board->childCount() > 0) {
    GameObject* last = nullptr;
    // The index is tested before it is lowered, so three children are visited as 2, 1, 0 and the
    // unsigned counter never goes below zero inside the loop.
    for (std::size_t i = board->childCount(); i-- > 0;)
      if (board->GetChild(i)->activeSelf()) {
        last = board->GetChild(i);
        break;
      }
    // Stays null when no cell is shown, and the loop below then moves nothing.
    outlineCarrier_ = last;
    std::vector<GameObject*> cells;
    for (const auto& c : board->children()) cells.push_back(c.get());
    for (GameObject* cell : cells) {
      if (!last || cell == last || !cell->activeSelf()) continue;
      GameObject* border = cell->Find("Border");
      if (!border) continue;
      // Placed over its own cell by the cells' places on the board, not by where the cells are drawn
      // now: the entrance may still be growing them.
      RectTransform* crt = RectTransform::Of(cell);
      RectTransform* lrt = RectTransform::Of(last);
      border->SetParent(last, false);
      border->SetLocalScale({1, 1, 1});
      border->SetLocalRotationZ(0);
      // Adds the offset between the two cells: an outline at (0, 0) of a cell at (100, 0), moved
      // under a last cell at (300, -200), goes to (-200, 200).
      if (RectTransform* brt = RectTransform::Of(border); brt && crt && lrt)
        brt->SetAnchoredPosition(brt->anchoredPosition() + crt->anchoredPosition() - lrt->anchoredPosition());
      // The cell's id keeps the gathered outlines apart: cell 17 gives "Border17", while the last
      // cell's own stays "Border".
      border->SetName("Border" + cell->name());
    }
  }
  // Tray: the glow and outline layers of a group under its last cell.
  for (const Handle<GameObject>& g : groupHolderTransformList) {
    GameObject* holder = g.Get() ? g->Find("Holder") : nullptr;
    if (!holder || holder->childCount() == 0) continue;
    GameObject* last = holder->lastChild();
    std::vector<GameObject*> cells;
    for (const auto& c : holder->children()) cells.push_back(c.get());
    for (GameObject* cell : cells) {
      GameObject* glow = cell->Find("Border_Glow");
      GameObject* bottom = cell->Find("Border_Bottom");
      // Comes before the skip below, so the last cell's own bottom layer is switched on too.
      if (bottom) bottom->SetActive(true);
      if (cell == last) continue;
      if (glow) {
        RectTransform* rt = RectTransform::Of(glow);
        glow->SetParent(last, true);
        if (rt) {
          const Vec3 a = rt->anchoredPosition3D();
          // Only the depth changes; x and y keep the place the glow had over its own cell.
          rt->SetAnchoredPosition3D({a.x, a.y, -2});
        }
        glow->SetName("Border_Glow" + cell->name());
      }
      if (bottom) {
        bottom->SetParent(last, true);
        bottom->SetName("Border_Bottom" + cell->name());
      }
    }
  }
}

}  // namespace pel
