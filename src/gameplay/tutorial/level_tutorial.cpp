// The level window's lessons: choosing the lesson of a level once its tray is laid out, the tooltips,
// the hand steps (the first-level drag demonstration and the combo power) and their ending. Every
// open-ended input lock a lesson takes is held by a guard in its routine's frame, so a lesson stopped
// midway, or whose window goes, leaves the gate open; the ending runs once per step.
#include <string>

#include "shell/script/cell_identity.h"
#include "gameplay/display/game_play_ui.h"
#include "gameplay/help/help_overlays.h"
#include "gameplay/tutorial/lesson_parts.h"
#include "gameplay/window/gameplay.h"
#include "kit/services/banner_ad_listener.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/material_fill.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "shell/locale/localization_extention.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/input_lock.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_templates.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// The helpNum values that have their own branches in FunctionForHintShuffleDeleteShareHelp. That
// routine stores the value in HelpNumber, and the ending reads it there to undo the matching step.
constexpr int kDragStep = 3;
constexpr int kComboStep = 5;
constexpr double kTooltipHold = 2.0;

int GetKey(const Gameplay& g, std::string_view key) {
  const SettingsStore* s = g.engine() ? g.engine()->settingsStore() : nullptr;
  return s ? s->GetInt(key, 0) : 0;
}

void SetKey(const Gameplay& g, std::string_view key, int value) {
  if (SettingsStore* s = g.engine() ? g.engine()->settingsStore() : nullptr) s->SetInt(key, value);
}

// Draws `o` above the lesson overlay with its own order and lets it take touches.
void RaiseAboveOverlay(GameObject* o, int order) {
  if (!o) return;
  Canvas* c = o->GetComponent<Canvas>();
  if (!c) c = o->AddComponent<Canvas>();
  // With overrideSorting the canvas sorts by its own order instead of its parent's, which lets a
  // child of the window come out above the lesson overlay without changing the hierarchy.
  c->overrideSorting = true;
  c->sortingOrder = order;
  if (!o->GetComponent<HitTester>()) HitTester::AddTo(o);
}

// Gives `o` its normal drawing back; `keepCanvas` leaves the canvas with `order`.
void LowerFromOverlay(GameObject* o, bool removeTouch) {
  if (!o) return;
  if (removeTouch) o->RemoveComponent<HitTester>();
  if (Canvas* c = o->GetComponent<Canvas>()) {
    c->overrideSorting = false;
    c->sortingOrder = 0;
  }
}

void SetOrder(GameObject* o, int order) {
  if (!o) return;
  if (Canvas* c = o->GetComponent<Canvas>()) {
    c->overrideSorting = true;
    c->sortingOrder = order;
  }
}

}  // namespace

// ---------------------------------------------------------------- choosing

void Gameplay::ChooseLevelLesson() {
  UserProfile* profile = UserProfile::Instance();
  if (!profile || profile->GetGameType() == GameType::MultiplayerMode) return;
  // L is the last unlocked level, not the level on the board, so replaying an early level does not
  // bring its lesson back once the player is further on.
  const int L = profile->LastUnlockLevel();
  const auto& remote = RemoteConfig::Data();
  // The first matching branch wins, and the two tooltip branches come before the first-time check.
  // With L = 2 and the hint key at 0 the hint tip is chosen; once that key is 1 the chain falls
  // through to the FisrttimeHelpDone test.
  if (L == 12 && GetKey(*this, keys::CustomizeInGameHelpDone) == 0) {
    isCallHelp = true;
    StartRoutine("ToolTipHelpShow", ToolTipHelpShow(1, 0.1f));
  } else if (L == 2 && GetKey(*this, keys::HintPowerHelpDone) == 0) {
    isCallHelp = true;
    StartRoutine("ToolTipHelpShow", ToolTipHelpShow(3, 0.1f));
  } else if (GetKey(*this, keys::FisrttimeHelpDone) != 0) {
    if (L == 5 && GetKey(*this, keys::MagnetPowerHelpDone) == 0) {
      isCallHelp = true;
      StartRoutine("ToolTipHelpShow", ToolTipHelpShow(4, 0.1f));
    } else if (GetKey(*this, keys::ComboPowerHelpDone) == 0 &&
               profile->countOfVideoPowerUsed < remote.rewardvideo_power_counts && L >= remote.power_combo_cap_level &&
               remote.abtest_watchvideo_gameplay_reward != 0) {
      StartRoutine("FunctionForHintShuffleDeleteShareHelp", FunctionForHintShuffleDeleteShareHelp(kComboStep, 0.5f));
    }
  } else if (profile->GetGameMode() != GameModes::ExpertMode) {
    // Written before the routine starts, so a drag step that is stopped midway is not offered
    // again; the ending raises the value to 2. In Expert mode this branch is skipped and the key
    // stays 0, which leaves the step open for a later level in another mode.
    SetKey(*this, keys::FisrttimeHelpDone, 1);
    isCallHelp = true;
    StartRoutine("FunctionForHintShuffleDeleteShareHelp", FunctionForHintShuffleDeleteShareHelp(kDragStep, 0));
  }
}

// ---------------------------------------------------------------- tooltips

Routine Gameplay::ToolTipHelpShow(int helpNo, float delay) {
  InputLock lock(true);  // opens the gate again however this routine ends
  co_await WaitSeconds{delay};
  switch (helpNo) {
    case 1:
      if (GameObject* t = ChooseTheme.Get()) t->SetActive(true);
      SetKey(*this, keys::CustomizeInGameHelpDone, 1);
      break;
    case 2:
      if (GameObject* t = ResetToolTip_P.Get()) t->SetActive(true);
      if (GameObject* t = ResetToolTip_L.Get()) t->SetActive(true);
      SetKey(*this, keys::resetHelpDone, 1);
      break;
    case 3:
      if (GameObject* t = HintToolTip.Get()) t->SetActive(true);
      SetKey(*this, keys::HintPowerHelpDone, 1);
      break;
    case 4:
      if (GameObject* t = PutToolTip.Get()) t->SetActive(true);
      break;
    case 10:
      if (GameObject* t = MultiplayerToolTip.Get()) t->SetActive(true);
      SetKey(*this, keys::MultiPlayerHelpDone, 1);
      break;
    default:
      break;
  }
  // The lock covers the delay and this hold: 0.1 + 2.0 = 2.1 s for the tips started by
  // ChooseLevelLesson. The tooltip itself stays up afterwards; ToolTipHelpDisable hides it.
  co_await WaitSeconds{kTooltipHold};
  lock.Release();
}

void Gameplay::ToolTipHelpDisable() {
  // While the gate is closed the call does nothing, so a tip cannot be dismissed during its own
  // hold. All six are switched off together, so the caller need not know which one is up.
  if (!InputController::canInput()) return;
  for (Handle<GameObject>* h : {&ChooseTheme, &ResetToolTip_P, &ResetToolTip_L, &HintToolTip, &PutToolTip, &MultiplayerToolTip})
    if (GameObject* t = h->Get()) t->SetActive(false);
}

// ---------------------------------------------------------------- hand steps

Routine Gameplay::FunctionForHintShuffleDeleteShareHelp(int helpNum, float delay) {
  HelpNumber = helpNum;
  co_await WaitSeconds{delay};
  InputController::EnableInput(true);
  StackManager* stack = StackManager::Instance();
  // Checked after the wait, because another window may have come on top or the level may have been
  // completed meanwhile. The clock, the banner and helpAvailable are still untouched here, so the
  // return has nothing to give back.
  if ((stack && stack->PeekScreenName() != "Gameplay") || helpAvailable || levelCompleted) co_return;
  Constants::isGamePause = true;
  // The flag tells LessonGuard that this step owns the pause, so the clock is released if the
  // window goes before the ending runs.
  if (LessonGuard* guard = gameObject()->GetComponent<LessonGuard>()) guard->holdsClock = true;
  InputController::DisableInputForDelay(delay + 0.2f);
  helpAvailable = true;
  // The banner makes way for the lesson; its rules decide again when the lesson ends.
  if (BannerAdListener* banner = BannerAdListener::Instance()) banner->HideBannerAndHouseAd();
  Engine* e = engine();
  GameObject* window = gameObject();

  if (helpNum == kComboStep) {
    if (GameObject* hand = comboHandAnimTheme.Get()) hand->SetActive(true);
    if (const GameObject* t = WindowTemplates::Find("HelpComboPower")) {
      GameObject* overlay = e->Instantiate(*t, window, false);
      overlay->SetName("HelpComboPower");
      helpObj = overlay;
    }
    RaiseAboveOverlay(ComboPowerObjectTheme.Get(), 3);
  }
  if (helpNum == kDragStep && !levelCompleted) {
    // The ending hides the drag overlay instead of destroying it, so a repeated step finds it here
    // and skips the instantiation.
    GameObject* overlay = helpObj.Get();
    if (!overlay) {
      if (const GameObject* t = WindowTemplates::Find("HelpObj")) {
        overlay = e->Instantiate(*t, window, false);
        overlay->SetName("HelpObj");
        if (HelpObj* h = overlay->GetComponent<HelpObj>()) h->HelpRemoveOnTap = true;
        helpObj = overlay;
      }
    }
    if (overlay) {
      if (GameObject* black = overlay->Find("imgBlackBg"))
        if (Image* img = black->GetComponent<Image>()) img->color = Color{0, 0, 0, 1.0f / 255.0f};
      if (GameObject* panel = overlay->Find("SafeArea/imgHelpWhiteBg")) RectTransform::Ensure(panel)->SetAnchoredPosition({0, 0});
    }
    if (GameObject* powers = PowerUpContainer.Get()) {
      CanvasGroup* cg = powers->GetComponent<CanvasGroup>();
      if (!cg) cg = powers->AddComponent<CanvasGroup>();
      // A fade still running on the group would write its own alpha over the 0 set next. The
      // ending brings the group back with a quarter-second fade to 1.
      KillTweens(cg);
      cg->alpha = 0;
    }
    UserProfile* profile = UserProfile::Instance();
    helpGroupName = (profile && profile->GetGameMode() == GameModes::MasterMode) ? "Group_1" : "Group_0";
    GameObject* drag = GroupDragDrop.Get();
    GameObject* trayGroup = groupHolderTransform.Get() ? groupHolderTransform->Find(helpGroupName) : nullptr;
    // The copy is made only if the drag layer has no child of that name, which is why the clone
    // gets the tray group's exact name. helpAnim also starts only in this branch, so one copy has
    // one loop.
    if (drag && trayGroup && !drag->Find(helpGroupName)) {
      GameObject* copy = e->Instantiate(*trayGroup, drag, true);
      copy->SetName(helpGroupName);
      copy->SetLocalScale({1, 1, 1});
      RaiseAboveOverlay(copy, 4);
      copy->RemoveComponent<HitTester>();  // shown above the overlay, never touched
      if (GameObject* holder = copy->Find("Holder")) {
        holder->SetLocalScale({1, 1, 1});
        holder->SetActive(true);
        for (const auto& cell : holder->children()) {
          Vec3 p = cell->localPosition();
          p.z = 0;
          cell->SetLocalPosition(p);
          if (Image* img = cell->GetComponent<Image>(); img && img->material) {
            auto m = std::make_shared<Material>(*img->material);  // the tray twin keeps its outline
            m->SetFloat("_OutlineWidth", 0);
            img->material = m;
          }
        }
      }
      // Must be set before helpAnim starts, since the loop reads this handle first and ends at
      // once when it is empty.
      pickObjRectTransHelp = copy;
      StartRoutine("helpAnim", helpAnim());
    }
    if (overlay) {
      HandContent = overlay->Find("SafeArea/HandContent");
      HandAnim = HandContent.Get() ? HandContent->Find("HandContentHolder/handAnim") : nullptr;
      if (GameObject* hand = HandContent.Get(); hand && pickObjRectTransHelp.Get()) {
        // As a child of the copy the hand follows its tween and needs no movement of its own.
        hand->SetParent(pickObjRectTransHelp.Get(), false);
        RectTransform::Ensure(hand)->SetAnchoredPosition3D({0, 0, 0});
        if (GameObject* loop = hand->Find("HandContentHolder/hand animation")) loop->SetActive(false);
        hand->SetLocalScale({2, 2, 2});
        if (GameObject* a = HandAnim.Get()) a->SetActive(true);
      }
      if (GameObject* panel = overlay->Find("SafeArea/imgHelpWhiteBg")) {
        if (GameObject* text = panel->Find("txtHelp")) LocalizationExtention::setTextWithID(text->GetComponent<Text>(), "txtKVTHelp1");
        RectTransform* rt = RectTransform::Ensure(panel);
        // Anchors and pivot share the point (0.5, 0), so the offset below is measured from that
        // one point of the parent whatever its size: (0, 140) upright, (-100, 140) in either
        // landscape orientation.
        rt->SetAnchors({0.5f, 0}, {0.5f, 0});
        rt->SetPivot({0.5f, 0});
        const bool portrait = CurrentOrientation() != ScreenOrientation::LandscapeLeft &&
                              CurrentOrientation() != ScreenOrientation::LandscapeRight;
        rt->SetAnchoredPosition(portrait ? Vec2{0, 140} : Vec2{-100, 140});
      }
    }
    // The drag step's layers from bottom to top: overlay 3; board, tray, drag layer, copy and help
    // panel 4; hand holder 5. Whatever keeps a lower order lies under the overlay.
    RaiseAboveOverlay(mainGridPanel.Get(), 4);
    RaiseAboveOverlay(groupHolderTransform.Get(), 4);
    RaiseAboveOverlay(GroupDragDrop.Get(), 4);
  }

  if (GameObject* overlay = helpObj.Get()) {
    overlay->SetActive(true);
    if (GameObject* black = overlay->Find("imgBlackBg"))
      if (Button* b = black->GetComponent<Button>(); b && helpNum == kDragStep) b->SetEnabled(false);
    if (helpNum == kDragStep)
      if (GameObject* hand = HandContent.Get()) hand->SetActive(true);
    if (GameObject* arrow = overlay->Find("SafeArea/imgArrow")) arrow->SetActive(false);
    SetOrder(overlay, helpNum == kDragStep ? 3 : 2);
    if (helpNum == kDragStep) {
      if (GameObject* hand = HandContent.Get()) SetOrder(hand->Find("HandContentHolder"), 5);
      if (GameObject* panel = overlay->Find("SafeArea/imgHelpWhiteBg")) SetOrder(panel, 4);
    }
  }
}

// Repeats the drag until the copy or its tray group is gone or the ending stops it. One round
// takes 0.5 + 2.0 + 1.5 = 4 s. The copy's handle is read again after the first wait because the
// object can be destroyed while the routine sleeps.
Routine Gameplay::helpAnim() {
  for (;;) {
    GameObject* copy = pickObjRectTransHelp.Get();
    GameObject* trayGroup = groupHolderTransform.Get() ? groupHolderTransform->Find(helpGroupName) : nullptr;
    if (!copy || !trayGroup) co_return;
    KillTweens(copy);
    copy->SetPosition(trayGroup->position());
    co_await WaitSeconds{0.5};

    copy = pickObjRectTransHelp.Get();
    if (!copy) co_return;
    copy->SetLocalScale({1, 1, 1});
    // The target comes from the group's first cell: its cellId finds both the board cell and the
    // piece. If either is missing, the copy simply stays at the tray and the loop goes on.
    GameObject* holder = copy->Find("Holder");
    GameObject* first = holder ? holder->firstChild() : nullptr;
    const CellIdentity* id = first ? first->GetComponent<CellIdentity>() : nullptr;
    const BoardCell* cell = id ? BoardCellOf(id->cellId) : nullptr;
    const Piece* piece = nullptr;
    if (id)
      for (const auto& p : level->listOfPieces)
        if (p->pieceId == id->cellId) piece = p.get();
    GameObject* board = parentTransform.Get();
    if (cell && piece && board && cell->pieceObject.Get()) {
      if (GameObject* old = board->Find("Dummy")) engine()->Destroy(old);
      GameObject* marker = board->CreateChild("Dummy");
      RectTransform* mrt = RectTransform::Ensure(marker);
      // Taking the piece's offset inside the group from its cell's board position gives the point
      // where the group's origin belongs. For example, a cell at (300, 200) with an offset of (40,
      // -20) puts the marker at (260, 220).
      const Vec2 at = RectTransform::Ensure(cell->pieceObject.Get())->anchoredPosition();
      mrt->SetAnchoredPosition({at.x - piece->inGroupPosition.x, at.y - piece->inGroupPosition.y});
      // Delay and move take 0.5 + 1.0 = 1.5 s, so the copy has arrived before the 2.0 s wait below
      // ends and the hand lets go.
      TweenMove(copy, marker->position(), 1.0).SetDelay(0.5);
    }
    if (GameObject* a = HandAnim.Get(); a && a->activeInHierarchy() && callUPAnima)
      if (Animator* anim = a->GetComponent<Animator>()) anim->SetTrigger("Hand_Press");
    co_await WaitSeconds{2.0};

    if (GameObject* a = HandAnim.Get(); a && a->activeInHierarchy())
      if (Animator* anim = a->GetComponent<Animator>()) anim->SetTrigger("hand_UP");
    callUPAnima = true;
    co_await WaitSeconds{1.5};
  }
}

void Gameplay::DestroyHintShuffleDeleteShareHelp() {
  // The ending runs once per step: a second call (the overlay is kept for reuse) changes nothing.
  if (!helpAvailable) return;
  if (HelpNumber == kDragStep) {
    if (GameObject* powers = PowerUpContainer.Get())
      if (CanvasGroup* cg = powers->GetComponent<CanvasGroup>()) TweenFade(cg, 1.0f, 0.25);
    if (GameObject* board = parentTransform.Get())
      if (GameObject* marker = board->Find("Dummy")) engine()->Destroy(marker);
    SetKey(*this, keys::FisrttimeHelpDone, 2);
  } else if (HelpNumber == kComboStep) {
    if (GameObject* hand = comboHandAnimTheme.Get()) hand->SetActive(false);
    SetKey(*this, keys::ComboPowerHelpDone, 1);
  }
  // Stopped before the copy is destroyed, so the loop cannot tween it or create another "Dummy"
  // after the one above was removed.
  StopRoutine("helpAnim");
  // The hand rides on the demonstration copy: bring it home to the overlay before the copy goes.
  GameObject* overlay = helpObj.Get();
  if (GameObject* hand = HandContent.Get()) {
    if (overlay)
      if (GameObject* safe = overlay->Find("SafeArea")) hand->SetParent(safe, false);
    hand->SetActive(false);
    SetOrder(hand->Find("HandContentHolder"), 3);
  }
  if (GameObject* copy = pickObjRectTransHelp.Get()) engine()->Destroy(copy);
  pickObjRectTransHelp = Handle<GameObject>();
  Constants::isGamePause = false;
  if (LessonGuard* guard = gameObject()->GetComponent<LessonGuard>()) guard->holdsClock = false;
  helpAvailable = false;
  // The level's clock: an Expert level's first lesson starts it afresh, any other lesson lets it run on.
  UserProfile* profile = UserProfile::Instance();
  // Evaluated before the key is written in the next statement; the other way round the test could
  // not come out true.
  const bool firstExpertLesson =
      profile && profile->GetGameMode() == GameModes::ExpertMode && GetKey(*this, keys::ExpertModeHelpDone) == 0;
  if (firstExpertLesson) SetKey(*this, keys::ExpertModeHelpDone, 1);
  if (GamePlayUI* ui = GamePlayUI::Instance()) {
    if (firstExpertLesson) {
      ui->SetTimerOfCurrentLevel(60);
    } else {
      ui->OnResumeTimer();
    }
  }

  LowerFromOverlay(mainGridPanel.Get(), true);
  LowerFromOverlay(groupHolderTransform.Get(), true);
  // The drag layer is not lowered like the board and the tray: it keeps its hit tester and its own
  // sorting, at order 2 instead of the lesson's 4.
  if (GameObject* drag = GroupDragDrop.Get()) SetOrder(drag, 2);
  for (Handle<GameObject>* h : {&otherPlayerBoardView, &Reset_P, &Reset_L, &CustomizeBtnBg, &PreviewPowerObject, &HintPowerObject})
    LowerFromOverlay(h->Get(), false);

  if (HelpNumber == kComboStep) {
    LowerFromOverlay(ComboPowerObjectTheme.Get(), false);
    if (overlay) engine()->Destroy(overlay);
    // helpObj serves both steps, and the drag step reuses whatever it finds there, so the combo
    // overlay must not stay in it.
    helpObj = Handle<GameObject>();
  } else if (overlay) {
    if (GameObject* panel = overlay->Find("SafeArea/imgHelpWhiteBg")) SetOrder(panel, 3);
    if (GameObject* arrow = overlay->Find("SafeArea/imgArrow")) arrow->SetActive(false);
    overlay->SetActive(false);
  }
  if (BannerAdListener* banner = BannerAdListener::Instance()) banner->ShowBannerAdsAfterHelp();
}

// Called at the end of Gameplay::RemapReferences with the same clone map. A lesson handle that is
// in neither list is not redirected to the clone's object, so a new one has to be added here.
void Gameplay::RemapLessonReferences(const CloneMap& map) {
  for (Handle<GameObject>* h : {&ChooseTheme, &ResetToolTip_P, &ResetToolTip_L, &HintToolTip, &PutToolTip,
                                &MultiplayerToolTip, &helpObj, &HandContent, &HandAnim, &pickObjRectTransHelp,
                                &comboHandAnimTheme, &ComboPowerObjectTheme, &HintPowerObject, &PreviewPowerObject,
                                &CustomizeBtnBg})
    map.Remap(*h);
}

}  // namespace pel
