// The level window's reset button, pause button and pause on leaving the app, the level clock and the
// developer buttons that end a level at once (see gameplay.h).
#include <algorithm>
#include <string>

#include "state/levels/completion_rules.h"
#include "gameplay/window/gameplay.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/ui_popup.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Runs the level window's reset, pause, level clock and developer buttons. The reset, pause and
// instant complete or fail presses follow one pattern: refuse while input is locked, lock it, play
// the tap sound, then do the work in a delayed Invoke. Reset is a routine that swaps the board's
// groups for their tray twins, frees the cells and flies the twins home. The clock is a repeating
// call named "CalculateTime", found and cancelled by that name. Each way of ending the level here
// sets levelCompleted first and then cancels the clock, and the other handlers test that flag.
constexpr float kButtonLock = 0.75f;
constexpr float kDeveloperLock = 1.0f;

void Tap() {
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnButtonTap();
}

// With no profile this answers false, so leaving the app still pauses the level.
bool InMatch() {
  UserProfile* p = UserProfile::instance.Get();
  return p && p->GetGameType() == GameType::MultiplayerMode;
}

}  // namespace

// ------------------------------------------------------------------ reset

void Gameplay::OnResetButtonClick() {
  if (!InputController::canInput() || levelCompleted || rescueCalled) return;
  InputController::DisableInputForDelay(kButtonLock);
  Tap();
  Invoke("OnResetButton", Constants::MethodInvokeDelay(), [this] { OnResetButton(); });
}

// Runs after the press delay, in which another window may have opened or the level may have ended,
// so both are tested again here. The reset buttons are switched off before the routine starts, so
// they cannot begin a second reset while groups are still in flight.
void Gameplay::OnResetButton() {
  StackManager* stack = StackManager::instance.Get();
  if (!stack || stack->PeekScreen() != gameObject() || levelCompleted) return;
  for (GameObject* b : {Reset_P.Get(), Reset_L.Get(), Reset_M.Get()})
    if (Button* button = b ? b->GetComponent<Button>() : nullptr) button->interactable = false;
  if (helpAvailable) DestroyHintShuffleDeleteShareHelp();
  StartRoutine("ResetLevelCalled", ResetLevelCalled());
}

Routine Gameplay::ResetLevelCalled() {
  // Only LandscapeLeft counts as landscape; any other orientation takes the portrait scale.
  // Without a UIPopup on the board, s stays 1.
  const bool landscape = CurrentOrientation() == ScreenOrientation::LandscapeLeft;
  float s = 1.0f;
  if (GameObject* board = parentTransform.Get())
    if (const UIPopup* popup = board->GetComponent<UIPopup>()) s = landscape ? popup->LandscapeScale.x : popup->PortraitScale.x;

  // Every group on the board: its tray twin takes its place, drawn above the tray, and becomes a hint
  // candidate again unless the hint placed it.
  GameObject* drag = GroupDragDrop.Get();
  // Gathered into a separate list because the groups are walked twice, first to be matched with
  // their twins and then to be destroyed, and destroying must not disturb a walk over the live
  // children.
  std::vector<GameObject*> onBoard;
  if (drag)
    for (const auto& c : drag->children())
      if (c) onBoard.push_back(c.get());
  for (GameObject* group : onBoard) {
    for (const Handle<GameObject>& h : groupHolderTransformList) {
      GameObject* twin = h.Get();
      // A board group and its tray twin are tied by name alone, so names must be unique within the
      // tray: the first match ends the search.
      if (!twin || twin->name() != group->name()) continue;
      twin->SetPosition(group->position());
      // With s = 0.9 the twin gets scale 0.9 / 0.45 = 2. Together with the copied position this
      // makes the swap happen in place, before any flight starts.
      twin->SetLocalScale({s / 0.45f, s / 0.45f, 1});
      if (GameObject* holder = twin->Find("Holder")) holder->SetActive(true);
      Canvas* canvas = twin->GetComponent<Canvas>();
      if (!canvas) canvas = twin->AddComponent<Canvas>();
      canvas->overrideSorting = true;
      canvas->sortingOrder = 1;
      const std::string& name = twin->name();
      // Testing HintPowerList as well keeps a name from being entered twice when the group was
      // still a candidate.
      if (std::find(HintPowerList.begin(), HintPowerList.end(), name) == HintPowerList.end() &&
          std::find(usedHintPowerList.begin(), usedHintPowerList.end(), name) == usedHintPowerList.end())
        HintPowerList.push_back(name);
      break;
    }
  }
  // Destroyed only after the loop above, which still reads each group's name and position.
  for (GameObject* group : onBoard) engine()->Destroy(group);

  // Every board cell is free again.
  const bool turning = level->isRotateMode != 0;
  // Piece i belongs to board cell i. Stopping at the shorter list keeps both lookups in range.
  for (std::size_t i = 0; i < level->listOfPieces.size() && i < boardCells_.size(); ++i) {
    Piece& p = *level->listOfPieces[i];
    // Metal pieces keep their setDone flag and their look, as they are not filled by groups that
    // go back to the tray.
    if (p.isMetal) continue;
    p.setDone = false;
    ShowBoardCellFree(i, turning);
    GameObject* cell = boardCells_[i].pieceObject.Get();
    if (!cell) continue;
    if (GameObject* block = cell->Find("blockPiece")) engine()->Destroy(block);
    if (GameObject* hint = cell->Find("Border_Hint")) hint->SetActive(true);
  }

  // Raised only after the twins were scaled with the old value. From here s is the peak size of
  // the flight, for example 1.1 where the board scale is 0.9.
  s += 0.2f;
  if (Puzzle_Reset)
    if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnPlayAudioOneShot(Puzzle_Reset);

  // The groups fly back to their slots.
  GameObject* back = groupHolderBack.Get();
  const float trayScale = level->scaleValue;
  for (const Handle<GameObject>& h : groupHolderTransformList) {
    GameObject* group = h.Get();
    GameObject* slot = back ? back->Find(group ? group->name() : std::string()) : nullptr;
    RectTransform* rt = group ? RectTransform::Of(group) : nullptr;
    RectTransform* slotRt = slot ? RectTransform::Of(slot) : nullptr;
    if (!rt || !slotRt) continue;
    const Vec2 d = rt->anchoredPosition() - slotRt->anchoredPosition();
    // Compares squared distances, so a group within 2 units of its slot stays put: an offset of
    // (1, 1) gives 2 and is skipped, (3, 0) gives 9 and flies. Skipped groups also cost no 0.1 s
    // wait.
    if (d.x * d.x + d.y * d.y <= 4.0f) continue;
    // Counted from this group's start: it scales to s until 0.2 s, moves from 0.1 to 0.4 s and
    // shrinks to tray size from 0.2 to 0.35 s. The shrink is delayed until the first scale tween
    // has ended, so the two do not fight over the scale.
    TweenScale(group, Vec3{s, s, 1}, 0.2);
    TweenAnchorPos(rt, slotRt->anchoredPosition(), 0.3).SetDelay(0.1).SetEase(Ease::OutBack);
    TweenScale(group, Vec3{trayScale, trayScale, 1}, 0.15).SetDelay(0.2);
    co_await WaitSeconds{0.1};
    if (turning) slot->SetActive(true);
  }
  // The last group started 0.1 s before this point and needs 0.4 s in all, so it has landed before
  // its canvas loses the raised sorting below.
  co_await WaitSeconds{0.5};
  for (const Handle<GameObject>& h : groupHolderTransformList) {
    GameObject* group = h.Get();
    if (!group) continue;
    if (Canvas* canvas = group->GetComponent<Canvas>()) {
      canvas->overrideSorting = false;
      canvas->sortingOrder = 0;
    }
    // Hides the slots again, including those shown during the flight in rotate mode.
    if (GameObject* slot = back ? back->Find(group->name()) : nullptr) slot->SetActive(false);
  }
  // Set last, so the reset gives board input back only when every group is at rest.
  canGamePlayInput = true;
}

// ------------------------------------------------------------------ pause

void Gameplay::OnPausePlay() {
  if (!InputController::canInput() || levelCompleted || rescueCalled) return;
  InputController::DisableInputForDelay(kButtonLock);
  Tap();
  Invoke("OnPauseButton", Constants::MethodInvokeDelay(), [this] {
    StackManager* stack = StackManager::instance.Get();
    if (stack && stack->PeekScreen() == gameObject()) OnPauseButton();
  });
}

// Makes no test of its own for which window is on top; both callers do that first. The turn
// handles and the held group are dealt with before the popup covers the board.
void Gameplay::OnPauseButton() {
  if (level->isRotateMode != 0 && hideTurnHandles) hideTurnHandles();
  // A group held by the finger goes down as if the finger were lifted.
  if (releaseHeldGroup) releaseHeldGroup();
  if (StackManager* stack = StackManager::instance.Get()) stack->SpawnUIScreen("PausePopup", false, true);
}

// The interstitial flag is read before it is cleared, and any call clears it, pause or resume. It
// therefore holds back the pause screen for one pause at most.
void Gameplay::OnAppPauseResumeHandle(bool pause) {
  StackManager* stack = StackManager::instance.Get();
  if (pause && !showingInterstitial && !InMatch() && stack && stack->PeekScreenName() == gameObject()->name())
    CallGamePauseScreen();
  showingInterstitial = false;
}

void Gameplay::CallGamePauseScreen() {
  UserProfile* profile = UserProfile::instance.Get();
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (IsVideoWatching || levelCompleted || helpAvailable || (profile && profile->IsReviewRewardAvailable)) return;
  // A missing store or a key that was never written counts as first-time help not done, and then
  // no pause screen opens.
  if (!settings || settings->GetInt(keys::FisrttimeHelpDone, 0) == 0) return;
  OnPauseButton();
}

void Gameplay::PauseGame() { Constants::isGamePause = true; }
void Gameplay::ResumeGame() { Constants::isGamePause = false; }

// ------------------------------------------------------------------ level clock

void Gameplay::StartLevelClock() {
  // Cancelling first means a restart cannot leave two repeating calls, which would add two seconds
  // for each real one.
  CancelInvoke("CalculateTime");
  InvokeRepeating("CalculateTime", 0.0, 1.0, [this] { CalculateTime(); });
}

// Tells whether the call is scheduled, not whether time is being counted: it stays true while
// CalculateTime skips its ticks.
bool Gameplay::IsLevelClockRunning() const { return IsInvoking("CalculateTime"); }

void Gameplay::CalculateTime() {
  StackManager* stack = StackManager::instance.Get();
  UserProfile* profile = UserProfile::instance.Get();
  // The ticks go on under a popup or a pause but add nothing, so five seconds in the pause window
  // leave GameStartTime unchanged.
  if (!profile || !stack || stack->PeekScreen() != gameObject() || levelCompleted || Constants::isGamePause) return;
  ++profile->GameStartTime;
}

// ------------------------------------------------------------------ developer buttons

void Gameplay::ApplyDeveloperButtons() {
  if (GameObject* d = DeveloperButtons.Get()) d->SetActive(Constants::difficultyGUI);
}

void Gameplay::OnLevelCompleteButtonPressed() {
  if (!InputController::canInput() || !Constants::difficultyGUI) return;
  InputController::DisableInputForDelay(kDeveloperLock);
  Tap();
  // Only marks the level as over and opens the popup. No coins are paid and no level is unlocked;
  // LevelCompleteCall does that.
  Invoke("OnLevelCompleteButton", Constants::MethodInvokeDelay(), [this] {
    levelCompleted = true;
    CancelInvoke("CalculateTime");
    if (StackManager* stack = StackManager::instance.Get()) stack->SpawnUIScreen("LevelCompletedPopupAB", false, true);
  });
}

void Gameplay::OnLevelFailButtonPressed() {
  if (!InputController::canInput() || !Constants::difficultyGUI) return;
  InputController::DisableInputForDelay(kDeveloperLock);
  Tap();
  Invoke("OnLevelFailButton", Constants::MethodInvokeDelay(), [this] {
    levelCompleted = true;
    CancelInvoke("CalculateTime");
    if (StackManager* stack = StackManager::instance.Get()) stack->SpawnUIScreen("LevelFailedPopupAB", false, true);
  });
}

void Gameplay::OnLevelCompleteCallPressed() {
  // This press has no input lock and no delay. What stops a second run is levelCompleted, which
  // LevelCompleteCall sets as its first step.
  if (!InputController::canInput() || !Constants::difficultyGUI || levelCompleted) return;
  StartRoutine("LevelCompleteCall", LevelCompleteCall());
}

Routine Gameplay::LevelCompleteCall() {
  levelCompleted = true;
  CancelInvoke("CalculateTime");
  UserProfile* profile = UserProfile::instance.Get();
  if (profile) {
    // The coins of a first completion, and the unlocked levels raised (a replay too), in one save.
    const GameModes mode = profile->GetGameMode();
    const int coins = LevelCompleteCoinsFor(mode, UserProfile::CurrentLevel(), RemoteConfig::Data());
    const bool modeWithUnlock = mode == GameModes::ClassicMode || mode == GameModes::ExpertMode || mode == GameModes::MasterMode;
    // In the other modes the unlocked level is raised by hand, and before PayCompletion, so that
    // its save includes the new value.
    if (!modeWithUnlock) profile->userProfileData()->_LastUnlockLevel += 1;
    const CompletionPayment paid = PayCompletion(*profile, mode, !isPreviousLevel, modeWithUnlock, coins);
    isGiftAchieved = paid.giftAchieved;
    lastCoinsPaid = paid.coins;
    if (!modeWithUnlock && isPreviousLevel) profile->userProfileData()->UpdateLastUnlockedLevel();
  }
  // The payment is already made by now, so the effect and the extra second delay only what the
  // player sees.
  co_await LevelCompEffact();
  co_await WaitSeconds{1.0};
  if (profile) profile->SetLastUnlockLevel(profile->LastUnlockLevel());
  LevelCompletedPopup();
}

}  // namespace pel
