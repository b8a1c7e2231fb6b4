// The level window's completion check, scoring, payment and completion effect (see gameplay.h).
#include <algorithm>
#include <string>

#include "state/levels/completion_rules.h"
#include "gameplay/handling/collider_handler.h"
#include "gameplay/window/gameplay.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/tween/tween.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "state/achievements/achievement_progress.h"
#include "state/config/remote_config.h"
#include "state/core/settings_keys.h"
#include "state/difficulty/dynamic_difficulty.h"
#include "state/levels/level_download_handler.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Decides whether the level is solved and then runs everything that follows.
// CheckLevelCompletedRoutine drives it: it waits, asks IsBoardSolved, and for a match only raises
// the callback. Otherwise it scores, pays, plays the effect, records the completion and opens the
// popup, in that order. Later steps read members set by earlier ones, such as lastAccuracy and
// unlockRaisedWithCoins_. ClearCompletionState stops the routine and puts flags, buttons and
// effect objects back for a new level.
constexpr std::string_view kTag = "Gameplay";

// Without a profile the game counts as not being in a match.
bool InMatch() {
  UserProfile* p = UserProfile::instance.Get();
  return p && p->GetGameType() == GameType::MultiplayerMode;
}

// A sound of the game's own set, or none when it is not shipped.
std::shared_ptr<const AudioClip> OptionalClip(std::string_view path) {
  // Looks for the file first, so a missing sound yields no clip and LoadClip is not called for it.
  if (!Resources::FindFile(path, {".wav"})) return nullptr;
  return UIAudioController::LoadClip(path);
}

void PlayOnce(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip) return;
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->OnPlayAudioOneShot(clip);
}

}  // namespace

// ------------------------------------------------------------------ the check

RoutineHandle Gameplay::checkLevelCompleted() { return StartRoutine("checkLevelCompleted", CheckLevelCompletedRoutine()); }

// Counts the groups on the drag layer whose list of switched-off colliders is not empty; other
// children of the layer are ignored by name.
int Gameplay::PlacedGroupCount() const {
  int placed = 0;
  if (GameObject* drag = GroupDragDrop.Get())
    for (const auto& child : drag->children()) {
      if (!child || child->name().rfind("Group_", 0) != 0) continue;
      const GroupColliderList* list = child->GetComponent<GroupColliderList>();
      if (list && !list->GroupColList.empty()) ++placed;
    }
  return placed;
}

// Gathers what lies on the drag layer and leaves the verdict to SolvedRule. It also sets
// isRotateModeLevelComplete, so it is more than a query.
bool Gameplay::IsBoardSolved() {
  // A level already completed reports false, so a second check cannot score or pay it again.
  if (levelCompleted) return false;
  DragLayerGroups layer;
  if (GameObject* drag = GroupDragDrop.Get()) {
    for (const auto& child : drag->children()) {
      if (!child || child->name().rfind("Group_", 0) != 0) continue;
      // Counts each group on the layer, while withColliders counts just those with a filled
      // collider list; the rule receives both numbers.
      ++layer.onLayer;
      const GroupColliderList* list = child->GetComponent<GroupColliderList>();
      if (list && !list->GroupColList.empty()) ++layer.withColliders;
    }
  }
  const SolvedResult r = SolvedRule(level->listOfPieces, level->isRotateMode != 0,
                                    static_cast<int>(level->totalNoOfGroup.size()), layer);
  isRotateModeLevelComplete = r.byRotateRule;
  return r.solved;
}

int Gameplay::LevelAccuracy() const { return AccuracyOf(level->GroupAccuracyList); }

Routine Gameplay::DestroyHintDummies() {
  co_await WaitSeconds{0.1};
  GameObject* drag = GroupDragDrop.Get();
  GameObject* parent = drag ? drag->parent() : nullptr;
  if (!parent) co_return;
  // Collected first and destroyed afterwards, so the child list is not changed while it is being
  // walked.
  std::vector<GameObject*> doomed;
  for (const auto& c : parent->children())
    if (c && c->name().find("_HintDummy") != std::string::npos) doomed.push_back(c.get());
  for (GameObject* o : doomed) engine()->Destroy(o);
}

Routine Gameplay::CheckLevelCompletedRoutine() {
  isRotateModeLevelComplete = false;
  co_await WaitSeconds{0.5};
  // Read after the wait, so the routine works with the profile present at the time of the check.
  UserProfile* profile = UserProfile::instance.Get();
  const bool match = InMatch();
  if (!match && !isToolTipHelpShow) {
    // The first check of the level: at unlocked level 7 it shows the reset tooltip once ever.
    isToolTipHelpShow = true;
    SettingsStore* store = engine()->settingsStore();
    if (profile && profile->LastUnlockLevel() == 7 && store && store->GetInt(keys::resetHelpDone, 0) == 0)
      StartRoutine("ToolTipHelpShow", ToolTipHelpShow(2, 0.1f));
  }
  if (IsBoardSolved()) {
    InputController::EnableInput(true);
    StartRoutine("DestroyHintDummies", DestroyHintDummies());
    if (match) {
      // The round result of a match belongs to the match board; nothing is scored or paid here.
      levelCompleted = true;
      if (onMatchBoardSolved) onMatchBoardSolved(*this);
    } else {
      // Stops the timer before anything is scored.
      CancelInvoke("CalculateTime");
      DestroyOtherScreen();
      // Set before the first wait of this branch, so that a check made during the effect finds the
      // level already completed.
      levelCompleted = true;
      // Stored before LevelCompleteRewards, which writes it to the log, and before the star
      // calculation, which takes it as input.
      lastAccuracy = LevelAccuracy();
      // Dynamic difficulty records a first Classic completion before the unlocked level is raised.
      if (profile) DynamicDifficulty::RecordCompletion(*profile, UserProfile::CurrentLevel(), level->GroupAccuracyList);
      if (profile) {
        // The thresholds are checked and written back first, so the star calculation that follows
        // works with the checked values.
        const StarThresholds stars = CheckedStarThresholds(profile->Star2Check, profile->Star3Check);
        profile->Star2Check = stars.Star2Check;
        profile->Star3Check = stars.Star3Check;
        profile->StarAccuracyCalculator(lastAccuracy, UserProfile::CurrentLevel());
      }
      // Paid before the effect starts, so stopping the routine during the animation does not lose
      // the coins. It also sets unlockRaisedWithCoins_, which RecordCompletion reads later.
      LevelCompleteRewards();
      TournamentManage();
      co_await LevelCompEffact();
      co_await WaitSeconds{0.2};
      if (GameObject* bg = LCompBG.Get()) bg->SetActive(true);
      co_await WaitSeconds{0.5};
      // Repeated because another window may have opened on top during the waits of the effect.
      DestroyOtherScreen();
      RecordCompletion();
      LevelDownloadHandler::CheckForRuntimeLevels(profile ? profile->GetGameMode() : GameModes::ClassicMode);
      LevelCompletedPopup();
    }
  }
  // Runs whether or not the board is solved: the reset buttons become usable as soon as something
  // lies on the drag layer.
  if (GameObject* drag = GroupDragDrop.Get(); drag && drag->childCount() > 0)
    for (GameObject* b : {Reset_P.Get(), Reset_L.Get(), Reset_M.Get()})
      if (Button* button = b ? b->GetComponent<Button>() : nullptr) button->interactable = true;
}

// ------------------------------------------------------------------ scoring and payment

void Gameplay::LevelCompleteRewards() {
  UserProfile* profile = UserProfile::instance.Get();
  // Cleared before the early return, so without a profile no amount from an earlier level remains.
  lastCoinsPaid = 0;
  if (!profile) return;
  const GameModes mode = profile->GetGameMode();
  // The loader marks replays of Classic and Master levels; an Expert level below the mode's unlocked one
  // (opened from the command line, say) is a replay too: it neither pays again nor unlocks a level that
  // was not played.
  const bool expertReplay = mode == GameModes::ExpertMode && UserProfile::CurrentLevel() < profile->ExpertLastUnlockLevel();
  // For example, Expert level 3 with level 5 unlocked is a replay, so `first` is false even when
  // isPreviousLevel is not set.
  const bool first = !isPreviousLevel && !expertReplay;
  const int coins = LevelCompleteCoinsFor(mode, UserProfile::CurrentLevel(), RemoteConfig::Data());
  const CompletionPayment paid = PayCompletion(*profile, mode, first, first, coins);
  isGiftAchieved = paid.giftAchieved;
  lastCoinsPaid = paid.coins;
  // Kept because RecordCompletion runs only after the effect and must still know whether this
  // completion raised the level.
  unlockRaisedWithCoins_ = paid.unlockRaised;
  Log(kTag, "level " + std::to_string(UserProfile::CurrentLevel()) + " complete: accuracy " +
                std::to_string(lastAccuracy) + ", stars " + std::to_string(profile->Star) + ", coins " +
                std::to_string(lastCoinsPaid) + (paid.unlockRaised ? ", unlocked level raised" : ", a replay"));
}

void Gameplay::TournamentManage() {
  // Tournaments are not built yet: no tournament controller exists, so no tournament runs and the
  // level records no tournament score.
}

void Gameplay::RecordCompletion() {
  UserProfile* profile = UserProfile::instance.Get();
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (!profile) return;
  const GameModes mode = profile->GetGameMode();
  // Achievement progress for the game service: every daily level, first completions of the other modes.
  ReportCompletionAchievements(mode, UserProfile::CurrentLevel(), unlockRaisedWithCoins_, isHardLevel);
  // Daily levels keep a counter per difficulty and return early, so none of the level bookkeeping
  // below applies to them.
  if (mode == GameModes::DailyChallangeMode) {
    const int d = UserProfile::CurrentLevel();
    const std::string_view keysByDifficulty[] = {keys::DCEasyLevel, keys::DCMediumLevel, keys::DCHardLevel};
    // The level number is the difficulty from 1 to 3, and the array starts at 0: level 2 raises
    // the medium counter. A missing counter reads as 1, so the first completion stores 2.
    if (settings && d >= 1 && d <= 3)
      settings->SetInt(keysByDifficulty[d - 1], settings->GetInt(keysByDifficulty[d - 1], 1) + 1);
    RecordCompletionAnalytics();
    return;
  }
  // Modes other than these three end here, without analytics.
  if (mode != GameModes::ClassicMode && mode != GameModes::ExpertMode && mode != GameModes::MasterMode) return;
  if (unlockRaisedWithCoins_) {
    // The levels were raised and saved with the coins; the overall level's setter runs now for the
    // match-mode notice it shows once.
    profile->SetLastUnlockLevel(profile->LastUnlockLevel());
    if (mode == GameModes::ClassicMode && settings)
      settings->SetInt(keys::DDSlotLevelCompleteCount, settings->GetInt(keys::DDSlotLevelCompleteCount, 0) + 1);
  }
  // Moves the stored value from 1 to 2 a single time; any other value is left alone.
  if (settings && settings->GetInt(keys::FirstLevelStart, 0) == 1) settings->SetInt(keys::FirstLevelStart, 2);
  RecordCompletionAnalytics();
}

// ------------------------------------------------------------------ the effect and the popup

Routine Gameplay::LevelCompEffact() {
  // Plays in steps separated by waits: glows off and controls faded (0.5 s), board moved and
  // enlarged (0.3 s), then sound, sparks and colour flash (1 s). The caller resumes after about
  // 1.8 s.
  if (GameObject* bg = HelpBG.Get()) bg->SetActive(true);
  if (GameObject* m = magnetEffect.Get()) m->SetActive(false);
  // Placed groups hang under the drag layer and the rest under the tray, so both are searched for
  // glows.
  for (GameObject* layer : {groupHolderTransform.Get(), GroupDragDrop.Get()}) {
    if (!layer) continue;
    for (const auto& group : layer->children()) {
      GameObject* holder = group ? group->Find("Holder") : nullptr;
      if (!holder) continue;
      for (const auto& cell : holder->children())
        if (GameObject* glow = cell->Find("Border_Glow")) glow->SetActive(false);
    }
  }
  if (GameObject* normal = NormalGamePlay.Get()) {
    CanvasGroup* fade = normal->GetComponent<CanvasGroup>();
    // The fade needs a CanvasGroup, so one is added the first time and found again later.
    if (!fade) fade = normal->AddComponent<CanvasGroup>();
    TweenFade(fade, 0.0f, 0.5);
  }
  co_await WaitSeconds{0.5};

  if (GameObject* p = mainGridPanel.Get()) TweenScale(p, 1.02f, 0.3);
  for (GameObject* o : {parentTransform.Get(), GroupDragDrop.Get()}) {
    if (!o) continue;
    const Vec3 at = o->localPosition();
    // Centres the layer sideways and halves its height offset: a layer at (120, 80) goes to (0,
    // 40). Both layers are treated alike so that board and placed groups move together.
    TweenLocalMove(o, Vec3{0, at.y / 2, at.z}, 0.3);
  }
  if (GameObject* d = GroupDragDrop.Get(); d && d->parent()) TweenScale(d->parent(), 1.02f, 0.3);
  co_await WaitSeconds{0.3};

  // Loaded on first use and kept; if the clip is missing, the next completion looks for it again.
  if (!LevelCompleteSound) LevelCompleteSound = OptionalClip("Sounds/PuzzleComplete");
  PlayOnce(LevelCompleteSound);
  if (GameObject* f = fireworksLC.Get()) {
    // The sparks burst from the middle of their circle to their places and fade.
    f->SetActive(true);
    // The home places are noted before the sparks are moved for the first time. Reading them on a
    // later run could catch sparks that are still away from home.
    if (sparkHomes_.size() != f->childCount()) {
      sparkHomes_.clear();
      for (const auto& spark : f->children())
        sparkHomes_.push_back(RectTransform::Of(spark.get()) ? RectTransform::Of(spark.get())->anchoredPosition() : Vec2{});
    }
    for (std::size_t i = 0; i < f->childCount(); ++i) {
      GameObject* spark = f->GetChild(i);
      RectTransform* rt = RectTransform::Of(spark);
      Image* img = spark->GetComponent<Image>();
      if (!rt || !img) continue;
      // Tweens left from an earlier run would pull against the new ones, so they are ended before
      // place and opacity are reset.
      KillTweens(rt);
      KillTweens(img);
      const Vec2 to = sparkHomes_[i];
      rt->SetAnchoredPosition({0, 80});
      Color c = img->color;
      c.a = 1;
      img->color = c;
      // The tween may outlive the spark, so the callback holds a handle and checks it. It sets the
      // exact target place at the end.
      TweenAnchorPos(rt, to, 0.6).SetEase(Ease::OutQuad).OnComplete([rtH = Handle<RectTransform>(rt), to] {
        if (RectTransform* r = rtH.Get()) r->SetAnchoredPosition(to);
      });
      // The fade waits 0.6 s for the flight to finish and takes 0.4 s, so it ends together with
      // the 1 s wait below.
      TweenFade(img, 0.0f, 0.4).SetDelay(0.6);
    }
  }
  if (GameObject* drag = GroupDragDrop.Get()) {
    for (const auto& group : drag->children()) {
      GameObject* holder = group ? group->Find("Holder") : nullptr;
      if (!holder) continue;
      for (const auto& cell : holder->children()) {
        Image* image = cell->GetComponent<Image>();
        // Cells without a material are skipped, because the flash works on the material's
        // "_Color".
        if (!image || !image->material) continue;
        const Color own = image->color;
        const MaterialPtr material = image->material;
        const Color to = Anim_Color;
        // Runs to the flash colour and back in 0.25 s each. The image's own colour is the value
        // shaderManage put into the material, so the cell ends as it began; the captured pointer
        // keeps the material alive meanwhile.
        TweenMaterialColor(cell.get(), material, "_Color", to, 0.25).OnComplete([cellH = cell->handle(), material, own] {
          if (GameObject* c = cellH.Get()) TweenMaterialColor(c, material, "_Color", own, 0.25);
        });
      }
    }
  }
  isLevelcompFlag = true;
  co_await WaitSeconds{1.0};
}

void Gameplay::LevelCompletedPopup() {
  if (GameObject* tag = HardLevelTag.Get()) tag->SetActive(false);
  if (StackManager* stack = StackManager::instance.Get()) stack->SpawnUIScreen("LevelCompletedPopupAB", false, true);
}

void Gameplay::ClearCompletionState() {
  // A check still waiting from the previous level would otherwise go on and judge the new one.
  StopRoutine("checkLevelCompleted");
  StopRoutine("ResetLevelCalled");
  CancelInvoke("CalculateTime");
  for (GameObject* o : {HelpBG.Get(), LCompBG.Get(), fireworksLC.Get()})
    if (o) o->SetActive(false);
  if (GameObject* normal = NormalGamePlay.Get()) {
    // The fade has to be ended before alpha is set to 1, or a running tween would drive it down to
    // 0 again.
    KillTweens(normal);
    if (CanvasGroup* fade = normal->GetComponent<CanvasGroup>()) {
      KillTweens(fade);
      fade->alpha = 1.0f;
    }
  }
  // Nothing lies on the board yet: nothing to reset.
  for (GameObject* b : {Reset_P.Get(), Reset_L.Get(), Reset_M.Get()})
    if (Button* button = b ? b->GetComponent<Button>() : nullptr) button->interactable = false;
  // The flags of the last completion are cleared together, so the next check starts fresh and can
  // consider the reset tooltip again.
  isRotateModeLevelComplete = false;
  isToolTipHelpShow = false;
  isLevelcompFlag = false;
  unlockRaisedWithCoins_ = false;
  canGamePlayInput = true;
  usedHintPowerList.clear();
}

void Gameplay::DestroyOtherScreen() {
  StackManager* stack = StackManager::instance.Get();
  // If this window is not on the stack, the loop below would never meet it and would close other
  // windows, so nothing is done.
  if (!stack || !stack->IsOnStack(gameObject())) return;
  // Bounded by the stack's size: each step takes one window off.
  for (int guard = 0; guard < 64 && stack->PeekScreen() && stack->PeekScreen() != gameObject(); ++guard)
    stack->DeSpawnUIScreen(0);
}

}  // namespace pel
