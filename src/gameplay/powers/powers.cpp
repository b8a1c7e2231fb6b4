// The level window's powers: the hint (the magnet places one group that is not yet in its place), the
// preview (every group's outline on the board for a while) and the combo (a free preview, then several
// magnets 0.7 s apart). A power is taken from its count only when it acts; an empty one leads to the
// power shop. While a magnet runs, input is closed by a guard in its routine's frame and the level
// clock is held, both handed back however the routine ends.
#include <algorithm>
#include <cmath>
#include <string>

#include "shell/script/cell_identity.h"
#include "gameplay/powers/preview_outline.h"
#include "kit/art/cell_art.h"
#include "kit/theme/theme_images_changer.h"
#include "gameplay/handling/collider_handler.h"
#include "gameplay/tutorial/lesson_parts.h"
#include "gameplay/window/gameplay.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/ui_popup.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/input_lock.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_templates.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// These two values reach onPowerShopOpened as its powerType, so the shop learns which power was
// asked for.
constexpr int kHintShopType = 1;
constexpr int kPreviewShopType = 2;
constexpr int kGlowOrder = 3;  // the preview's lines draw above the groups

GameObject* HolderOf(GameObject* group) { return group ? group->Find("Holder") : nullptr; }

// The CellIdentity component wins over the name. Without one the name is read with stoi, which
// takes leading digits ("12" gives 12) and throws on text with none or on a number out of range;
// both end as no id.
std::optional<int> CellIdOf(const GameObject* cell) {
  if (!cell) return std::nullopt;
  if (const CellIdentity* id = cell->GetComponent<CellIdentity>()) return id->cellId;
  try {
    return std::stoi(cell->name());
  } catch (...) {
    return std::nullopt;
  }
}

void SetDrawOrder(GameObject* o, int order) {
  if (!o) return;
  Canvas* c = o->GetComponent<Canvas>();
  if (!c) c = o->AddComponent<Canvas>();
  // Order 0 hands the object back to the sorting of the canvas above it. The canvas added here
  // stays on the object and is used again by the next call.
  c->overrideSorting = order != 0;
  c->sortingOrder = order;
}

void TapSound() {
  if (UIAudioController* a = UIAudioController::Instance()) a->OnButtonTap();
}

// Holds the level clock for a running magnet on the window's guard, so the window going releases it.
void HoldClock(Gameplay& g, bool hold) {
  Constants::isGamePause = hold;
  if (LessonGuard* guard = g.gameObject()->GetComponent<LessonGuard>()) guard->powerHoldsClock = hold;
}

void OpenPowerShop(Gameplay& g, int powerType) {
  if (g.level->isRotateMode != 0 && g.hideTurnHandles) g.hideTurnHandles();
  StackManager* stack = StackManager::Instance();
  GameObject* shop = stack ? stack->SpawnUIScreen("PowerShopPopup", false, true) : nullptr;
  // The callback is reached only when the popup was really spawned; without a window stack the
  // request ends here.
  if (shop && Gameplay::onPowerShopOpened) Gameplay::onPowerShopOpened(*shop, powerType);
}

// A power's use reported to analytics: none on a replay, and only in Classic, Expert and Master.
void PowerUseFirebaseEvent(const Gameplay& g, std::string_view powerName) {
  Analytics* a = FirebaseController::analytics;
  const UserProfile* profile = UserProfile::Instance();
  if (!a || !profile || g.isPreviousLevel) return;
  const char* mode = nullptr;
  switch (profile->GetGameMode()) {
    case GameModes::ExpertMode: mode = "rotate"; break;
    case GameModes::ClassicMode: mode = "classic"; break;
    case GameModes::MasterMode: mode = "master"; break;
    default: return;
  }
  a->LogPowerUsedEvent(powerName, mode, std::to_string(UserProfile::CurrentLevel()));
}

}  // namespace

// Clears what the last level left behind. The preview handles point at that level's board cells,
// so the list is emptied and isShowPreviewFirstTime is lowered, which makes OnShowPreview work out
// the lines anew. The pending hide is cancelled, or it would end a preview of the new level early.
void Gameplay::ResetPowersForLevel() {
  usedHintPowerList.clear();
  HintPowerUsed = false;
  CallVideoPowerUse = false;
  ComboHintPowerCount = 0;
  PreviewPowerUseThisLevel = false;
  isShowPreviewFirstTime = false;
  hintpowerZpos = 0;
  previewGlows.clear();
  CancelInvoke("OnDisablePreview");
}

void Gameplay::UpdatePowerCount() {
  PowerCounterUIUpdate.Raise(GameDataType::MagnetPower, true);
  PowerCounterUIUpdate.Raise(GameDataType::GroupHintPower, true);
}

// ---------------------------------------------------------------- the hint (magnet)

void Gameplay::OnHintPowerButtonPressed() {
  if (!InputController::canInput() || !canGamePlayInput || levelCompleted) return;
  ToolTipHelpDisable();
  // Closed here and opened again by OnHintPower when it has no magnet or no group to use,
  // otherwise by HintPowerCall at its end. The timed input lock alone would run out while the
  // magnet is still working.
  canGamePlayInput = false;
  InputController::DisableInputForDelay(1.0f);
  TapSound();
  UserProfile* profile = UserProfile::Instance();
  if (profile && profile->GetPowerCount(GameDataType::MagnetPower) > 0)
    if (GameObject* anim = magnetCliclAnim.Get()) anim->SetActive(true);
  Invoke("OnHintPower", 0.5, [this] { OnHintPower(); });
  // The first time ever, a notice says what the magnet does.
  if (SettingsStore* s = engine()->settingsStore(); s && s->GetInt(keys::HintPowerNotification, 0) == 0) {
    StackManager* stack = StackManager::Instance();
    GameObject* canvas = stack ? stack->UICanvas.Get() : nullptr;
    if (const GameObject* t = WindowTemplates::Find("HintPowerNotification"); t && canvas) {
      GameObject* notice = engine()->Instantiate(*t, canvas, false);
      notice->SetName("HintPowerNotification");
      notice->SetLocalScale({1, 1, 1});
      notice->SetAsLastSibling();
      notice->SetActive(true);
    }
    s->SetInt(keys::HintPowerNotification, 1);
  }
}

void Gameplay::OnHintPower() {
  if (levelCompleted) return;
  ToolTipHelpDisable();
  if (SettingsStore* s = engine()->settingsStore()) s->SetInt(keys::MagnetPowerHelpDone, 1);
  if (helpObj.Get()) DestroyHintShuffleDeleteShareHelp();
  UserProfile* profile = UserProfile::Instance();
  const int count = profile ? profile->GetPowerCount(GameDataType::MagnetPower) : 0;
  // During a combo the count does not matter: its magnets are free and run even at count 0.
  if (count <= 0 && !CallVideoPowerUse) {
    if (RemoteConfig::Data().IsPowerPurchase == 1) OpenPowerShop(*this, kHintShopType);
    else PowerPurchase.Raise(GameDataType::MagnetPower);
    canGamePlayInput = true;
    return;
  }
  if (HintPowerList.empty()) {
    canGamePlayInput = true;
    return;
  }
  if (profile) profile->ShuffleGenericList(HintPowerList);
  // After the shuffle the front entry is a random choice. It is copied because the entry is erased
  // below, and HintPowerCall takes its own copy since the routine outlives this call.
  const std::string name = HintPowerList.front();
  HoldClock(*this, true);
  HintPowerUsed = true;
  if (profile) ++profile->DDPowerUsed;
  StartRoutine("HintPowerCall", HintPowerCall(name));
  HintPowerList.erase(HintPowerList.begin());
  // ResetLevelCalledForHintPower uses this list to recognise groups that a magnet has placed and
  // to test whether they must come back.
  usedHintPowerList.push_back(name);
  // A combo's magnets are neither charged nor reported one by one; onCallVideoPower reports the
  // combo once.
  if (!CallVideoPowerUse) {
    PowerUseFirebaseEvent(*this, "hint");
    if (profile && count > 0) profile->UpdatePowerCount(GameDataType::MagnetPower, -1);
    UpdatePowerCount();
  }
}

// Runs one magnet: it copies the named tray group onto the drag layer, works out where the copy
// must stand for a cell to meet its board cell, flies it there and hands it to setPieceonboard. A
// single magnet also gathers over the tray, shows particles and waits longer. The steps are spaced
// by waits as long as their tweens, so a changed tween time needs its wait changed too.
Routine Gameplay::HintPowerCall(std::string pickObj) {
  InputLock lock;
  // Read once, because the magnet that ends a combo clears CallVideoPowerUse while this run must
  // keep to the path it started on.
  const bool combo = CallVideoPowerUse;
  const bool turning = level->isRotateMode != 0;
  // A combo skips this, as onCallVideoPower has already done the reset once for all its magnets.
  if (!combo) co_await ResetLevelCalledForHintPower();
  lock.Take(true);
  if (GameObject* bg = HelpBG.Get()) bg->SetActive(true);
  co_await WaitSeconds{0.1};

  GameObject* tray = nullptr;
  for (const Handle<GameObject>& h : groupHolderTransformList)
    if (GameObject* g = h.Get(); g && g->name() == pickObj) tray = g;
  GameObject* drag = GroupDragDrop.Get();
  GameObject* slot = groupHolderBack.Get() ? groupHolderBack->Find(pickObj) : nullptr;
  GameObject* copy = nullptr;
  if (tray && drag) {
    if (slot) slot->SetActive(true);
    SetDrawOrder(tray, 2);
    copy = engine()->Instantiate(*tray, drag, true);
    // The copy needs the tray group's exact name: ResetLevelCalledForHintPower looks for groups on
    // the drag layer by it.
    copy->SetName(pickObj);
    copy->SetPosition(tray->position());
    if (GameObject* holder = HolderOf(copy)) {
      holder->SetActive(true);
      holder->SetLocalScale({1, 1, 1});
      Vec3 p = holder->localPosition();
      // Each copy of a combo gets its own depth: the first lies at 0, the next at -1, then -2. The
      // end of the power sets the counter back to 0.
      p.z = static_cast<float>(hintpowerZpos);
      holder->SetLocalPosition(p);
    }
    --hintpowerZpos;
    copy->SetLocalScale({1, 1, 1});
    SetDrawOrder(copy, 2);
    if (turning && slot) slot->SetActive(false);
    // The group is now seen once, on the drag layer. The hidden holder also marks the tray twin as
    // taken, which ResetLevelCalledForHintPower checks before it shows the twin again.
    if (GameObject* trayHolder = HolderOf(tray)) trayHolder->SetActive(false);
    TweenScale(copy, Vec3{1.1f, 1.1f, 1}, 0.2).SetEase(Ease::OutBack);
    // The enlarged copy gathers over the tray's middle, so a group from an end slot stays on screen.
    if (!combo)
      if (GameObject* trayParent = groupHolderTransform.Get() ? groupHolderTransform->parent() : nullptr)
        if (GameObject* bg = trayParent->Find("BgImg"))
          TweenMove(copy, bg->position(), 0.2).SetEase(Ease::Linear);
  }
  co_await WaitSeconds{0.2};

  Handle<GameObject> copyHandle = copy;
  copy = copyHandle.Get();
  GameObject* holder = HolderOf(copy);
  Vec3 target{};
  bool haveTarget = false;
  if (holder) {
    for (const auto& cell : holder->children()) {
      Vec3 p = cell->localPosition();
      p.z = 0;
      cell->SetLocalPosition(p);
      if (Image* img = cell->GetComponent<Image>(); img && img->material) {
        // The material may be shared with other images, so the outline is taken off a copy and the
        // others keep theirs.
        img->material = img->material->Copy();
        img->material->SetFloat("_OutlineWidth", 0);
      }
      // One cell is enough to fix the target, since the group moves as a whole. The loop goes on
      // for the depth and outline of the remaining cells.
      if (haveTarget) continue;
      const auto id = CellIdOf(cell.get());
      const BoardCell* bc = id ? BoardCellOf(*id) : nullptr;
      if (bc && bc->pieceObject.Get()) {
        // The copy goes where this cell lies on its own board cell.
        target = copy->position() + (bc->pieceObject->position() - cell->position());
        haveTarget = true;
      }
    }
    if (GameObject* last = holder->lastChild())
      for (const auto& part : last->children())
        if (part->name().find("Border_Bottom") != std::string::npos)
          for (const char* line : {"Line_Top", "Line_Bottom", "Line_Left", "Line_Right", "Line_Cross", "Line_Round"})
            if (GameObject* l = part->Find(line))
              if (Image* img = l->GetComponent<Image>()) img->color = Color::White();
    // The copy becomes the held group, the one the contact code in placement.cpp works on.
    pickObjRectTrans = copy;
    if (!combo) {
      if (GameObject* particles = HintParticles.Get()) {
        particles->SetPosition(copy->position());
        particles->SetActive(true);
      }
      KillTweens(copy);
      copy->SetLocalRotationZ(0);
    }
  }
  // Without this wait a combo's magnet needs 0.1 + 0.2 + 0.35 = 0.65 s to reach its placement,
  // just inside the 0.7 s after which the next one starts.
  if (!combo) co_await WaitSeconds{0.5};

  // The copy may have been destroyed during the wait, so it and its holder are looked up again
  // through the handle.
  copy = copyHandle.Get();
  holder = HolderOf(copy);
  if (copy && holder && haveTarget) {
    if (turning) TweenLocalRotateZ(holder, 0, 0.5);
    TweenMove(copy, target, 0.35).SetEase(Ease::InSine);
    TweenScale(copy, Vec3{1, 1, 1}, 0.35).SetEase(Ease::InBack);
  }
  co_await WaitSeconds{0.35};

  copy = copyHandle.Get();
  holder = HolderOf(copy);
  if (copy && holder) {
    // The wait and the tweens need not end in the same frame. The tweens are stopped and their end
    // values set outright, so the group is placed from its exact position and size.
    KillTweens(copy);
    if (haveTarget) copy->SetPosition(target);
    copy->SetLocalScale({1, 1, 1});
    if (!combo)
      for (const Handle<GameObject>& h : groupHolderTransformList)
        if (GameObject* g = h.Get()) {
          KillTweens(g);
          g->SetLocalRotationZ(0);
        }
    if (!combo)
      if (GameObject* m = magnetEffect.Get()) m->SetActive(false);
    allowPut = true;
    // Every cell's outline part rides in the last cell, named after its cell.
    GameObject* last = holder->lastChild();
    // Taken as a snapshot before outline parts are moved between the cells.
    std::vector<GameObject*> cells;
    for (const auto& c : holder->children()) cells.push_back(c.get());
    for (GameObject* cell : cells)
      if (cell != last)
        if (GameObject* bb = cell->Find("Border_Bottom")) {
          bb->SetParent(last, true);
          // The part of cell "12" becomes "Border_Bottom12" under the last cell. Code that tints
          // or hides outlines searches the last cell for names containing "Border_Bottom", so that
          // text must stay in the name.
          bb->SetName("Border_Bottom" + cell->name());
        }
    // Set again because other code may have changed the held group during the waits; it must be
    // this copy when setPieceonboard runs.
    pickObjRectTrans = copy;
    setPieceonboard();
    StartRoutine(setHintDummy(copyHandle));
  }
  co_await WaitSeconds{1.0};

  if (tray) SetDrawOrder(tray, 0);
  if (GameObject* c = copyHandle.Get()) SetDrawOrder(c, 0);

  bool endPower = !combo;
  if (combo) {
    // With three magnets the count goes 2, 1, 0 as they finish, and the one that reaches 0 ends
    // the power for the whole combo.
    --ComboHintPowerCount;
    if (ComboHintPowerCount > 0 && !HintPowerList.empty()) {
      co_await WaitSeconds{0.5};
      lock.Drop();  // the next magnet of the combo holds the gate now
    } else {
      // There were fewer groups than magnets, so the count cannot reach 0 through magnets alone.
      // The empty list ends the combo instead, one second later.
      if (ComboHintPowerCount > 0) co_await WaitSeconds{1.0};
      if (GameObject* m = magnetEffect.Get()) m->SetActive(false);
      endPower = true;
    }
  }
  if (endPower) {
    allowPut = false;
    CallVideoPowerUse = false;
    HintPowerUsed = false;
    canGamePlayInput = true;
    lock.Release();
    HoldClock(*this, false);
    hintpowerZpos = 0;
    // Input and clock are already handed back, so the particles get another half second without
    // keeping the player waiting.
    co_await WaitSeconds{0.5};
  }
  if (GameObject* particles = HintParticles.Get()) particles->SetActive(false);
}

// Clears the board for a magnet: groups on the drag layer that are not in place are collected,
// their tray twins shown where they lay, their board cells freed, the groups destroyed and the
// twins flown back to their slots. The collecting comes first so that the drag layer's children
// are not changed while they are walked.
Routine Gameplay::ResetLevelCalledForHintPower() {
  GameObject* drag = GroupDragDrop.Get();
  std::vector<GameObject*> misplaced;
  if (drag) {
    for (const auto& c : drag->children()) {
      GameObject* group = c.get();
      const std::string& name = group->name();
      // A shadow such as "Group_3_Dummy" passes this test too, but its name equals no entry of
      // either list, so it is left to removeDummy.
      if (name.rfind("Group_", 0) != 0) continue;
      bool wrong = std::find(HintPowerList.begin(), HintPowerList.end(), name) != HintPowerList.end();
      if (!wrong && std::find(usedHintPowerList.begin(), usedHintPowerList.end(), name) != usedHintPowerList.end()) {
        // Placed by the magnet: wrong while a board cell of its colour group is still open.
        GameObject* holder = HolderOf(group);
        const auto id = holder && holder->childCount() > 0 ? CellIdOf(holder->firstChild()) : std::nullopt;
        std::string colour;
        for (const auto& p : level->listOfPieces)
          if (id && p->pieceId == *id) colour = p->ColorGroup;
        for (const auto& p : level->listOfPieces)
          if (!colour.empty() && p->ColorGroup == colour && !p->setDone) wrong = true;
      }
      if (wrong) misplaced.push_back(group);
    }
  }
  const bool turning = level->isRotateMode != 0;
  float s = 1.0f;
  if (GameObject* board = parentTransform.Get())
    if (const UIPopup* popup = board->GetComponent<UIPopup>())
      s = CurrentOrientation() == ScreenOrientation::LandscapeLeft ? popup->LandscapeScale.x : popup->PortraitScale.x;
  // A taken-back group's tray twin appears where the group lay, drawn above the tray.
  for (GameObject* group : misplaced) {
    for (const Handle<GameObject>& h : groupHolderTransformList) {
      GameObject* twin = h.Get();
      if (!twin || twin->name() != group->name()) continue;
      // A twin whose holder is still shown has not been taken from the tray and stays where it is.
      if (GameObject* th = HolderOf(twin); th && !th->activeSelf()) {
        twin->SetPosition(group->position());
        twin->SetLocalScale({1, 1, 1});
        Vec3 p = th->localPosition();
        // Moved in depth for the flight only; the holder goes back to 0 once the group has landed
        // or is found close to its slot.
        p.z = -100;
        th->SetLocalPosition(p);
        th->SetActive(true);
        SetDrawOrder(twin, 1);
      }
    }
  }
  // In a level that turns, a group placed by an earlier magnet holds its board cells (marked done, their
  // colliders off): they are given free again before the group goes.
  for (GameObject* group : misplaced) {
    if (turning)
      if (GroupColliderList* list = group->GetComponent<GroupColliderList>()) {
        for (const Handle<BoxCollider>& c : list->GroupColList) {
          BoxCollider* box = c.Get();
          if (!box) continue;
          box->SetEnabled(true);
          const std::string& name = box->gameObject()->name();
          // Colliders with "Col" in their name are just switched on again. The others carry a
          // board cell's id, and that piece also loses its done mark and the id of the piece set
          // on it.
          if (name.find("Col") != std::string::npos) continue;
          const auto id = CellIdOf(box->gameObject());
          for (const auto& p : level->listOfPieces)
            if (id && p->pieceId == *id) {
              p->setDone = false;
              p->setPieceId = -1;
            }
        }
        list->GroupColList.clear();
      }
    engine()->Destroy(group);
  }
  // Piece i and board cell i belong together, so both lists must keep the same order; the shorter
  // one ends the loop.
  for (std::size_t i = 0; i < level->listOfPieces.size() && i < boardCells_.size(); ++i) {
    Piece& p = *level->listOfPieces[i];
    if (p.setDone || p.isMetal) continue;
    ShowBoardCellFree(i, turning);
  }
  // The groups taken back grow a little, then fly to their slots and shrink to the tray's size.
  s += 0.2f;
  GameObject* back = groupHolderBack.Get();
  const float trayScale = level->scaleValue;
  bool any = false;
  for (const Handle<GameObject>& h : groupHolderTransformList) {
    GameObject* group = h.Get();
    if (!group) continue;
    const std::string& name = group->name();
    if (std::find(HintPowerList.begin(), HintPowerList.end(), name) == HintPowerList.end() &&
        std::find(usedHintPowerList.begin(), usedHintPowerList.end(), name) == usedHintPowerList.end())
      continue;
    GameObject* slot = back ? back->Find(name) : nullptr;
    RectTransform* rt = RectTransform::Of(group);
    RectTransform* slotRt = slot ? RectTransform::Of(slot) : nullptr;
    if (!rt || !slotRt) continue;
    const Vec2 d = rt->anchoredPosition() - slotRt->anchoredPosition();
    // The squared distance is compared, so a group within 2 units of its slot counts as home: an
    // offset of (1, 1) gives 2 and stays, (2, 1) gives 5 and flies.
    if (d.x * d.x + d.y * d.y <= 4.0f) {
      if (GameObject* holder = HolderOf(group)) holder->SetLocalPosition({0, 0, 0});
      continue;
    }
    any = true;
    Handle<GameObject> flying = group;
    TweenScale(group, Vec3{s, s, 1}, 0.2);
    TweenAnchorPos(rt, slotRt->anchoredPosition(), 0.3).SetDelay(0.1).SetEase(Ease::OutBack).OnComplete([flying] {
      GameObject* g = flying.Get();
      if (!g) return;
      if (GameObject* holder = HolderOf(g)) holder->SetLocalPosition({0, 0, 0});
      SetDrawOrder(g, 0);
    });
    TweenScale(group, Vec3{trayScale, trayScale, 1}, 0.15).SetDelay(0.2);
    // Spaces the flights, so each group sets off 0.1 s after the one before it.
    co_await WaitSeconds{0.1};
    if (turning)
      if (GameObject* again = back ? back->Find(name) : nullptr) again->SetActive(true);
  }
  if (any) {
    // A flight lasts 0.1 + 0.3 = 0.4 s from its start. With the 0.1 s already waited, 0.6 s have
    // passed for the last group, so all have landed before the draw orders are reset.
    co_await WaitSeconds{0.5};
    for (const Handle<GameObject>& h : groupHolderTransformList)
      if (GameObject* g = h.Get()) SetDrawOrder(g, 0);
    removeDummy();
  }
}

// Colours the board cells under a group the magnet has placed. It waits first, then finds the
// group through its handle and gives up if the group or its holder has gone by then.
Routine Gameplay::setHintDummy(Handle<GameObject> placed) {
  co_await WaitSeconds{0.5};
  GameObject* group = placed.Get();
  GameObject* holder = HolderOf(group);
  if (!holder) co_return;
  for (const auto& cell : holder->children()) {
    const auto id = CellIdOf(cell.get());
    const BoardCell* bc = id ? BoardCellOf(*id) : nullptr;
    GameObject* boardCell = bc ? bc->pieceObject.Get() : nullptr;
    if (!boardCell) continue;
    // The board cell keeps the placed group's colour, faded, whatever theme comes.
    Color c = Color::White();
    // With a material the colour is read from its "_Color"; the image's own colour counts only
    // when there is none.
    if (Image* img = cell->GetComponent<Image>()) c = img->material ? img->material->GetColor("_Color") : img->color;
    c.a = 0.45f;
    if (auto* paint = boardCell->GetComponent<ThemeImagesChanger>()) paint->SetEnabled(false);
    if (Image* img = boardCell->GetComponent<Image>()) img->color = c;
  }
}

// ---------------------------------------------------------------- the preview

void Gameplay::OnPreviewPowerButtonPressed() {
  // PreviewPowerUseThisLevel stays set until OnDisablePreview, so the button does nothing while a
  // paid preview is showing.
  if (!InputController::canInput() || !canGamePlayInput || levelCompleted || PreviewPowerUseThisLevel) return;
  canGamePlayInput = false;
  InputController::DisableInputForDelay(0.7f);
  TapSound();
  ToolTipHelpDisable();  // acts only while input is open: a tooltip shown now stays
  UserProfile* profile = UserProfile::Instance();
  if (profile && profile->GetPowerCount(GameDataType::GroupHintPower) > 0)
    if (GameObject* anim = hintCliclAnim.Get()) anim->SetActive(true);
  Invoke("OnPreviewPower", 0.5, [this] { OnPreviewPower(); });
}

void Gameplay::OnPreviewPower() {
  if (levelCompleted) return;
  if (SettingsStore* s = engine()->settingsStore()) s->SetInt(keys::HintPowerHelpDone, 1);
  ToolTipHelpDisable();
  if (helpObj.Get()) DestroyHintShuffleDeleteShareHelp();
  UserProfile* profile = UserProfile::Instance();
  const int count = profile ? profile->GetPowerCount(GameDataType::GroupHintPower) : 0;
  if (count > 0 || PreviewPowerUseThisLevel || CallVideoPowerUse) {
    if (!helpAvailable) {
      if (profile) ++profile->DDPowerUsed;
      if (Analytics* a = FirebaseController::analytics; a && !isPreviousLevel) a->LogPreviewPowerUsedEvent();
      // Showing and charging both depend on PreviewPowerUseThisLevel still being false, so it is
      // raised only after this call. A combo's preview leaves it false and costs nothing.
      if (!PreviewPowerUseThisLevel) OnShowPreview();
      if (!CallVideoPowerUse && !PreviewPowerUseThisLevel) {
        PowerUseFirebaseEvent(*this, "preview");
        PreviewPowerUseThisLevel = true;
        if (profile && count > 0) profile->UpdatePowerCount(GameDataType::GroupHintPower, -1);
        UpdatePowerCount();
      }
    }
  } else if (RemoteConfig::Data().IsPowerPurchase == 1) {
    OpenPowerShop(*this, kPreviewShopType);
  } else {
    PowerPurchase.Raise(GameDataType::GroupHintPower);
  }
  // Reached whether the preview was shown, withheld or sent to the shop, and undoes the closing
  // done by the button.
  canGamePlayInput = true;
}

void Gameplay::OnShowPreview() {
  // The lines are worked out once per level; later previews light the same glow objects again from
  // previewGlows.
  if (!isShowPreviewFirstTime) {
    isShowPreviewFirstTime = true;
    previewGlows.clear();
    std::vector<const Piece*> cells;
    for (const auto& p : level->listOfPieces) cells.push_back(p.get());
    const std::vector<PreviewCellLines> lines = DecidePreviewOutlines(cells);
    // The result is matched to the board cells by index, so the pieces must be passed in the order
    // of listOfPieces.
    for (std::size_t i = 0; i < lines.size() && i < boardCells_.size(); ++i) {
      const PreviewCellLines& o = lines[i];
      GameObject* cell = boardCells_[i].pieceObject.Get();
      GameObject* glow = cell ? cell->Find("Border_Glow") : nullptr;
      if (!glow || !o.glow) continue;
      const std::pair<const char*, bool> shown[] = {{"Line_Left", o.left},   {"Line_Right", o.right},
                                                    {"Line_Top", o.top},     {"Line_Bottom", o.bottom},
                                                    {"Line_Cross", o.cross}, {"Line_Round", o.round}};
      for (const auto& [name, on] : shown)
        if (GameObject* l = glow->Find(name)) l->SetActive(on);
      if (GameObject* cross = glow->Find("Line_Cross")) cross->SetLocalRotationZ(o.crossAngle);
      if (GameObject* round = glow->Find("Line_Round")) {
        // Without a decided place the round part keeps the angle and position it already has.
        if (o.roundPlaced) {
          round->SetLocalRotationZ(o.roundAngle);
          RectTransform::Ensure(round)->SetAnchoredPosition({o.roundX, o.roundY});
        }
        if (Image* img = round->GetComponent<Image>(); img && art_) img->sprite = art_->lineRound;
      }
      previewGlows.push_back(glow);
    }
  }
  for (const Handle<GameObject>& h : previewGlows) {
    GameObject* glow = h.Get();
    if (!glow) continue;
    glow->SetActive(true);
    // OnDisablePreview hides a glow by its alpha and leaves the object active, so setting it
    // active alone would not bring it back.
    if (CanvasGroup* g = glow->GetComponent<CanvasGroup>()) g->alpha = 1;
    SetDrawOrder(glow, kGlowOrder);
  }
  // A preview started while another is showing gets its full time, counted from now.
  CancelInvoke("OnDisablePreview");
  Invoke("OnDisablePreview", RemoteConfig::Data().highlight_power_show_time, [this] { OnDisablePreview(); });
}

void Gameplay::OnDisablePreview() {
  for (const Handle<GameObject>& h : previewGlows) {
    GameObject* glow = h.Get();
    if (!glow) continue;
    if (CanvasGroup* g = glow->GetComponent<CanvasGroup>()) g->alpha = 0;
    if (Canvas* c = glow->GetComponent<Canvas>()) c->overrideSorting = false;
  }
  PreviewPowerUseThisLevel = false;
}

// ---------------------------------------------------------------- the combo

Routine Gameplay::onCallVideoPower() {
  CallVideoPowerUse = true;
  Invoke("OnPreviewPower", 0.5, [this] { OnPreviewPower(); });
  PowerUseFirebaseEvent(*this, "combo");
  co_await WaitSeconds{0.5};
  for (;;) {
    StackManager* stack = StackManager::Instance();
    // Looks once a second whether another window still covers the level; without a window stack
    // there is nothing to wait for.
    if (!stack || stack->PeekScreen() == gameObject()) break;
    co_await WaitSeconds{1.0};
  }
  // A negative configured count becomes 0, and then no magnet is queued.
  const int magnets = std::max(0, RemoteConfig::Data().power_combo_magnet_count);
  ComboHintPowerCount = magnets;
  co_await ResetLevelCalledForHintPower();
  // Three magnets start at 0.01, 0.71 and 1.41 s. Each call picks its own group from what is left
  // in HintPowerList.
  for (int k = 0; k < magnets; ++k) Invoke("OnHintPower", 0.01 + 0.7 * k, [this] { OnHintPower(); });
  // A combo none of whose magnets found a group to place ends by itself (otherwise the preview would
  // stay free for the rest of the level).
  Invoke("EndIdleCombo", 0.01 + 0.7 * std::max(0, magnets - 1) + 0.05, [this] {
    if (CallVideoPowerUse && !HintPowerUsed) {
      CallVideoPowerUse = false;
      ComboHintPowerCount = 0;
      canGamePlayInput = true;
    }
  });
}

}  // namespace pel
