// The tray of the level window: groups, their cells and outlines, slot backs and the orientation
// layout (Gameplay members; gameplay.h).
#include <algorithm>

#include "kit/art/cell_art.h"
#include "gameplay/board/board_rules.h"
#include "shell/script/cell_identity.h"
#include "platform/physics/collider.h"
#include "platform/ui/material_fill.h"
#include "kit/theme/theme_images_changer.h"
#include "gameplay/window/gameplay.h"
#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "play/level_file_reader.h"
#include "shell/layout/custom_grid_setter.h"
#include "shell/windows/input_controller.h"

namespace pel {
namespace {

// Builds the tray of a level, one group per call of ShowWithBevel, which makes the group object,
// its holder and, through BuildCell, its cells. BuildCell picks the shape, draws the outline and
// hands the image to shaderManage, which swaps the sprite for a picture material. setBack later
// clones the finished tray into a dimmed backdrop and passes input on, and onOrientationChanged
// moves both to the other layout. They find each other's objects by name ("Group_" plus index,
// "Holder", the piece id), so names and child order are part of the contract.
Image* ImageOf(GameObject* o) { return o ? o->GetComponent<Image>() : nullptr; }

// Text that does not parse counts as 0.
int ToInt(const std::string& s) { return ParseInt32(s).value_or(0); }

bool Landscape(ScreenOrientation o) { return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight; }

// The entry of `list` for group `k`, parsed; none when the group has no entry.
std::optional<TrayListEntry> EntryFor(const std::vector<std::string>& list, int k, bool positions) {
  // The first entry that parses and names group k wins; entries that do not parse are passed over.
  for (const std::string& e : list) {
    auto parsed = positions ? ParsePositionEntry(e) : ParseAngleEntry(e);
    if (parsed && parsed->group == k) return parsed;
  }
  return std::nullopt;
}

}  // namespace

// Builds group k of the level, k being an index into totalNoOfGroup; an index out of range or a
// missing tray does nothing.
void Gameplay::ShowWithBevel(int k) {
  GameObject* tray = groupHolderTransform.Get();
  if (!tray || k < 0 || k >= static_cast<int>(level->totalNoOfGroup.size())) return;
  const ScreenOrientation orientation = CurrentOrientation();
  const bool land = Landscape(orientation);
  // 1. Grid sizing.
  const TrayGrid grid = ComputeTrayGrid(level->totalGeneratedGroup);
  // The setter receives both cell sizes for later turns of the screen, while the layout group
  // below receives the one that fits now.
  if (auto* setter = tray->GetComponent<CustomGridSetter>()) {
    setter->cellSize_P = grid.portraitCell;
    setter->cellSize_L = grid.landscapeCell;
    setter->doUpdateCellSize = true;
  }
  auto* layout = tray->GetComponent<GridLayoutGroup>();
  if (layout) {
    layout->cellSize = land ? grid.landscapeCell : grid.portraitCell;
    layout->constraintCount = grid.constraintCount;
  }
  // The portrait list alone decides whether places are fixed; the landscape list is consulted only
  // after that.
  const bool fixed = !level->GroupPos_P_List.empty();
  if (fixed) {
    // Left enabled, the grid and the fitter would arrange the groups themselves and overwrite the
    // fixed places set further down.
    if (layout) layout->SetEnabled(false);
    if (auto* fitter = tray->GetComponent<ContentSizeFitter>()) fitter->SetEnabled(false);
  }
  // 2. The group's cells.
  const std::string& key = level->totalNoOfGroup[static_cast<std::size_t>(k)];
  std::vector<Piece*> cells;
  for (const auto& p : level->listOfPieces)
    if (p->ColorGroup == key && p->isVisible && !p->isMetal && !p->VisibleNo.empty()) cells.push_back(p.get());
  // Leaves before any object is made, so an empty group gets no entry in the two lists below; the
  // next lines also read cells[0].
  if (cells.empty()) return;
  const bool turning = level->isRotateMode != 0;
  const Vec2 groupSize{cells[0]->groupSize.x, cells[0]->groupSize.y};
  // The completion check looks for the "Group_" prefix, and setBack cuts exactly these six
  // characters off to get the index back.
  GameObject* group = tray->CreateChild("Group_" + std::to_string(k));
  RectTransform* grt = RectTransform::Ensure(group);
  HitTester::AddTo(group);
  // Must stay the first child of the group: the angle updates in setBack and onOrientationChanged
  // turn firstChild(), so the turn handle is added after it.
  GameObject* holder = group->CreateChild("Holder");
  RectTransform* hrt = RectTransform::Ensure(holder);
  hrt->SetSizeDelta(groupSize);
  Image* himg = holder->AddComponent<Image>();
  himg->color = Color{1, 1, 1, 0};
  himg->SetEnabled(false);
  if (turning) {
    // The turn handle: shown on a group dropped on the play area; its touchable graphic (also
    // "Rorate") sits one level below it, at the group's upper right corner.
    GameObject* handle = group->CreateChild("Rorate");
    RectTransform::Ensure(handle)->SetAnchoredPosition({groupSize.x * 0.5f + 20, groupSize.y * 0.5f + 20});
    GameObject* knob = handle->CreateChild("Rorate");
    RectTransform::Ensure(knob)->SetSizeDelta({80, 80});
    Image* k = knob->AddComponent<Image>();
    k->color = Color{1, 1, 1, 0.9f};
    if (art_) k->sprite = art_->lineRound;
    handle->SetActive(false);
  }
  grt->SetSizeDelta(groupSize * 0.5f);
  group->SetLocalScale({level->scaleValue, level->scaleValue, level->scaleValue});
  // The name list and the object list grow together, one entry each per group built.
  HintPowerList.push_back(group->name());
  groupHolderTransformList.push_back(group);
  auto* id = group->AddComponent<CellIdentity>();
  id->group = k;
  // 5, 6. Fixed place and starting angle.
  if (fixed)
    if (auto e = EntryFor(land ? level->GroupPos_L_List : level->GroupPos_P_List, k, true)) grt->SetAnchoredPosition({e->x, e->y});
  if (turning) {
    // A turning group without an angle entry starts upside down.
    float angle = 180;
    if (!level->GroupRotate_P_List.empty())
      if (auto e = EntryFor(land ? level->GroupRotate_L_List : level->GroupRotate_P_List, k, false)) angle = e->x;
    // The holder is turned and not the group, so the group's own place and the turn handle beside
    // the holder stay unturned.
    holder->SetLocalRotationZ(angle);
  }
  // 7. Cells.
  float xTotal = 0, yTotal = 0;
  for (Piece* p : cells) {
    BuildCell(*p, holder, k);
    xTotal += p->inGroupPosition.x;
    yTotal += p->inGroupPosition.y;
  }
  // 8. Turning groups turn about the mean place of their cells.
  if (turning && groupSize.x != 0 && groupSize.y != 0) {
    // Cell places are measured from the group's centre, hence the 0.5. Four cells at x -50, 50, 50
    // and 50 in a group 200 wide have a mean of 25, and the pivot becomes 25 / 200 + 0.5 = 0.625.
    const float n = static_cast<float>(cells.size());
    hrt->SetPivot({xTotal / n / groupSize.x + 0.5f, yTotal / n / groupSize.y + 0.5f});
  }
  // The group is complete but invisible until its holder is scaled up.
  holder->SetLocalScale({0, 0, 0});
}

// Makes one tray cell under the holder and notes the group index in the piece. The order matters:
// shape, then overlay and colours, then shaderManage, which clears the sprite the earlier steps
// need.
void Gameplay::BuildCell(Piece& p, GameObject* holder, int k) {
  p.groupId = k;
  const bool turning = level->isRotateMode != 0;
  const int v = ToInt(p.VisibleNo);
  // Texts "0" and "1" share one template and "2" and "3" another, each with a variant for turning
  // levels.
  const char* name = v <= 1 ? (turning ? "SquarePieceGameplay4" : "SquarePieceGameplay0")
                            : (turning ? "SquarePieceGameplay5" : "SquarePieceGameplay1");
  GameObject* cell = MakeCell(p, holder, name);
  if (!cell) return;
  RectTransform* rt = RectTransform::Of(cell);
  rt->SetAnchoredPosition3D({p.inGroupPosition.x, p.inGroupPosition.y, 0});
  // A right half takes the sibling place of its left half, found under its id as name: piece 6
  // looks for "5". A left half that is not built yet is not found, and the order stays as it is.
  if ((p.pieceId & 1) == 0)
    if (GameObject* partner = holder->Find(std::to_string(p.pieceId - 1)); partner && partner != cell)
      cell->SetSiblingIndex(partner->siblingIndex());
  // Tray cells start with their colliders off; in turning levels the two half colliders are
  // switched off as well.
  if (BoxCollider* box = cell->GetComponent<BoxCollider>()) box->SetEnabled(false);
  if (turning)
    for (const char* col : {"Col1", "Col2"})
      if (BoxCollider* box = cell->Find(col) ? cell->Find(col)->GetComponent<BoxCollider>() : nullptr) box->SetEnabled(false);
  // Contacts of tray cells in levels that do not turn go through the group (the handlers come with
  // the pick-up).
  if (!turning) cell->RemoveComponent<BoxCollider>();
  if (GameObject* bb = cell->Find("Border_Bottom")) RectTransform::Of(bb)->SetAnchoredPosition3D({0, 0, -1});
  if (GameObject* b = cell->Find("Border")) b->SetActive(false);
  OnBottomBorder(p, cell);
  const CellImageChoice choice = ChooseCellImage(p.VisibleNo, p.spriteNo);
  Image* img = ImageOf(cell);
  // An index of -1 means the shape family is unknown, so the template's image and both half
  // colliders stay as they are.
  if (choice.imageIndex >= 0) {
    if (img && art_) img->sprite = art_->imgSpriteType[static_cast<std::size_t>(choice.imageIndex)];
    if (turning)
      if (GameObject* c = cell->Find(choice.hiddenCollider)) c->SetActive(false);
  }
  if (choice.hidePattern)
    if (GameObject* pattern = cell->Find("Pattern")) pattern->SetActive(false);
  if (!p.ColorGroup.empty()) {
    // A group name that is not a number falls back to colour 0.
    const int c = ParseInt32(p.ColorGroup).value_or(0);
    auto* paint = cell->AddComponent<ThemeImagesChanger>();
    paint->ID = "PuzzlePatternt_" + std::to_string(c);
    paint->Apply();
    if (GameObject* lines = cell->Find("Border_Bottom"))
      for (const auto& line : lines->children()) {
        auto* t = line->AddComponent<ThemeImagesChanger>();
        t->ID = "GroupBoarderColor_" + std::to_string(c);
        t->Apply();
      }
    // Copies the shape to the overlay of the matching board cell. This has to happen before
    // shaderManage, after which img->sprite is empty.
    if (!turning)
      if (const BoardCell* bc = BoardCellOf(p.pieceId))
        if (Image* overlay = ImageOf(bc->Photoshop_Overlay.Get()); overlay && img) overlay->sprite = img->sprite;
    shaderManage(p, cell);
  }
  auto* id = cell->AddComponent<CellIdentity>();
  id->cellId = p.pieceId;
  id->group = k;
}

// Gives the cell a material in which the level picture is the main texture and the cell's shape
// the mask, so each cell shows its own part of the picture.
void Gameplay::shaderManage(Piece& piece, GameObject* childObj) {
  Image* img = ImageOf(childObj);
  if (!img) return;
  auto material = std::make_shared<Material>(kPuzzleShader);
  material->SetTexture("_MainTex", selectedImageBg_);
  // Without a sprite the mask is plain white.
  material->SetTexture("_MarkTex", img->sprite ? img->sprite->texture : kWhiteTexture);
  material->SetColor("_Color", img->color);
  // The other half of the square: 5 pairs with 6, and 6 with 5. It counts as partner only when it
  // has the same colour group.
  const int partnerId = (piece.pieceId & 1) ? piece.pieceId + 1 : piece.pieceId - 1;
  const Piece* partner = nullptr;
  for (const auto& p : level->listOfPieces)
    if (p->pieceId == partnerId && p->ColorGroup == piece.ColorGroup) partner = p.get();
  const PicturePlacement place = ComputePicturePlacement(piece, level->row, level->column, width, height, partner);
  imgWidth = imgHeight = place.M;
  // Each half keeps its own mask, so the two halves of a square of one group draw it together and
  // their shared cut shows no seam of the picture (both sample the same place of it).
  material->SetTextureScale("_MainTex", place.scale);
  material->SetTextureOffset("_MainTex", place.offset);
  // Dropped only after its texture went into the material as the mask; from here on the material
  // draws the cell.
  img->sprite.reset();
  img->material = material;
}

// Draws the same group outline on the border and on the glow, so both follow the edges where the
// colour group ends.
void Gameplay::OnBottomBorder(Piece& PD, GameObject* cell) {
  GameObject* bottom = cell->Find("Border_Bottom");
  if (bottom) bottom->SetActive(false);
  const CellOutline o = GroupOutline(PD);
  ApplyOutline(bottom, o);
  ApplyOutline(cell->Find("Border_Glow"), o);
}

// After the delay, replaces the backdrop with a fresh copy of the tray, strips and dims it, then
// either lets a lesson take over or opens input.
Routine Gameplay::setBack(float delay) {
  // Cleared here and read again after ChooseLevelLesson, where it tells whether a lesson has taken
  // over input.
  isCallHelp = false;
  // Taken before the wait, so this run marks the flag it started with even if the member is given
  // another one meanwhile.
  std::shared_ptr<bool> handed = gateHandedOver_;
  co_await WaitSeconds{delay};
  GameObject* tray = groupHolderTransform.Get();
  if (tray && tray->parent()) {
    if (GameObject* old = groupHolderBack.Get()) engine()->Destroy(old);
    GameObject* back = engine()->Instantiate(*tray, tray->parent(), false);
    back->SetName("GroupHolderBack");
    back->SetSiblingIndex(1);
    // Stays inactive while it is being reworked and is switched on once all places and angles are
    // set.
    back->SetActive(false);
    groupHolderBack = back;
    const bool turning = level->isRotateMode != 0;
    for (const auto& g : back->children()) {
      // The copy is only a picture of the tray, so it must not carry the parts that make a group
      // touchable or identify it.
      g->RemoveComponent<HitTester>();
      g->RemoveComponent<Canvas>();
      g->RemoveComponent<CellIdentity>();
      GameObject* holder = g->Find("Holder");
      if (holder && holder->childCount() > 0) {
        holder->SetLocalPosition({5, -5, 0});
        // The copy is taken while the last groups may still be popping in: a back keeps the size its
        // group settles at.
        holder->SetLocalScale({0.45f, 0.45f, 0.45f});
        GameObject* last = holder->lastChild();
        for (const auto& c : holder->children()) {
          c->RemoveComponent<ThemeImagesChanger>();
          c->RemoveComponent<CellIdentity>();
          if (turning) {
            if (GameObject* col = c->Find("Col1")) engine()->Destroy(col);
            if (GameObject* col = c->Find("Col2")) engine()->Destroy(col);
          }
          // Only the last cell of a holder loses its bottom border.
          if (c.get() == last)
            for (const auto& child : c->children())
              if (child->name().find("Border_Bottom") != std::string::npos) child->SetActive(false);
          for (const char* hide : {"Border_Glow", "Pattern"})
            if (GameObject* o = c->Find(hide)) o->SetActive(false);
          if (Image* img = ImageOf(c.get())) {
            img->SetEnabled(true);
            img->color = Color{0, 0, 0, 0.25f};
            img->material.reset();
            img->raycastTarget = false;
            // The cloned image has no sprite, since shaderManage cleared it, so the shape is
            // fetched from the board cell whose id is the clone's name. An unreadable name gives
            // -1.
            if (const BoardCell* bc = BoardCellOf(ParseInt32(c->name()).value_or(-1))) {
              img->sprite = bc->_Sprite;
              if (art_)
                for (std::size_t k = 0; k < 4; ++k)
                  if (bc->_Sprite && bc->_Sprite == art_->imgSpriteType[k]) img->sprite = art_->imgSpriteTypeBack[k];
            }
          }
        }
      }
      // Each group's back starts hidden, although the container itself is switched on below.
      g->SetActive(false);
    }
    const bool land = Landscape(CurrentOrientation());
    if (!level->GroupPos_P_List.empty()) {
      RectTransform::Of(back)->SetSizeDelta({0, 0});
      // substr(6) turns "Group_12" into 12, so a child's name must have at least six characters.
      for (const auto& g : back->children())
        if (auto k = ParseInt32(std::string_view(g->name()).substr(6)))
          if (auto e = EntryFor(land ? level->GroupPos_L_List : level->GroupPos_P_List, *k, true))
            RectTransform::Of(g.get())->SetAnchoredPosition({e->x, e->y});
    }
    if (!level->GroupRotate_P_List.empty())
      for (const auto& g : back->children())
        if (auto k = ParseInt32(std::string_view(g->name()).substr(6)))
          if (auto e = EntryFor(land ? level->GroupRotate_L_List : level->GroupRotate_P_List, *k, false))
            if (GameObject* first = g->firstChild()) first->SetLocalRotationZ(e->x);
    back->SetActive(true);
  }
  // A tooltip or the first-level step takes the gate over (their own locks reopen it).
  ChooseLevelLesson();
  if (isCallHelp) *handed = true;
  // With a lesson running, input stays closed here, because the lesson's own lock reopens it.
  if (!isCallHelp) {
    *handed = true;
    InputController::EnableInput(true);
  }
}

// Applies the places and angles of the new orientation to what is already built, without
// rebuilding any cell.
void Gameplay::onOrientationChanged(ScreenOrientation orientation) {
  const bool land = Landscape(orientation);
  for (GameObject* t : {LevelLableText.Get(), levelNoText.Get()})
    if (Text* text = t ? t->GetComponent<Text>() : nullptr) text->alignment = land ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter;
  if (GameObject* r = Reset_P.Get()) r->SetActive(!land);
  if (GameObject* r = Reset_L.Get()) r->SetActive(land);
  // In landscape, places are touched only for levels with fixed places, which the portrait list
  // marks; otherwise the grid arranges the groups. In portrait an empty list simply does nothing.
  if (!land || !level->GroupPos_P_List.empty()) {
    const auto& list = land ? level->GroupPos_L_List : level->GroupPos_P_List;
    for (const std::string& entry : list) {
      auto e = ParsePositionEntry(entry);
      if (!e) continue;
      const std::string name = "Group_" + std::to_string(e->group);
      GameObject* tray = groupHolderTransform.Get();
      // A group that is not in the tray at the moment is skipped, but its back is still moved
      // below.
      if (GameObject* g = tray ? tray->Find(name) : nullptr) RectTransform::Of(g)->SetAnchoredPosition({e->x, e->y});
      if (GameObject* back = groupHolderBack.Get())
        if (GameObject* g = back->Find(name)) RectTransform::Of(g)->SetAnchoredPosition({e->x, e->y});
    }
  }
  // Only groups in the tray are turned here; the backs get their angles in setBack.
  for (const std::string& entry : land ? level->GroupRotate_L_List : level->GroupRotate_P_List) {
    auto e = ParseAngleEntry(entry);
    GameObject* tray = groupHolderTransform.Get();
    GameObject* g = e && tray ? tray->Find("Group_" + std::to_string(e->group)) : nullptr;
    if (GameObject* first = g ? g->firstChild() : nullptr) first->SetLocalRotationZ(e->x);
  }
  if (level->isRotateMode != 0) RotateModeSetOrientation();
}

}  // namespace pel
