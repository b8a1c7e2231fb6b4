// The level window: see gameplay.h.
#include "gameplay/window/gameplay.h"

#include <algorithm>

#include "kit/art/customise_art.h"
#include "kit/art/cell_art.h"
#include "shell/script/cell_identity.h"
#include "gameplay/board/particle_spawner.h"
#include "gameplay/difficulty/difficulty_aids.h"
#include "gameplay/display/game_play_ui.h"
#include "kit/theme/theme_images_changer.h"
#include "platform/base/log.h"
#include "platform/engine/audio_model.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/files.h"
#include "platform/storage/resources.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween/ease.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/tween/tween.h"
#include "platform/ui/ui_system.h"
#include "play/level_file_reader.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/custom_grid_setter.h"
#include "shell/layout/ui_popup.h"
#include "shell/layout/ui_popup_position.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/localization_extention.h"
#include "shell/locale/text_lookup.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/stack_manager.h"
#include "shell/windows/window_parts.h"
#include "state/config/remote_config.h"
#include "state/core/constants.h"
#include "state/core/settings_keys.h"
#include "state/levels/assetbundle_manager.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr std::string_view kTag = "Gameplay";

// Opens the input gate when the routine whose frame holds it ends or is stopped before the gate was
// handed on (to the slot-back step, a tutorial step or the match start).
struct InputGateGuard {
  // Shared with gateHandedOver_, so a step of the same load can mark the gate as passed on. Each
  // load makes a new flag, and the guard of a stopped load therefore looks at its own flag and not
  // at its successor's.
  std::shared_ptr<bool> handedOver;
  explicit InputGateGuard(std::shared_ptr<bool> h) : handedOver(std::move(h)) {}
  InputGateGuard(const InputGateGuard&) = delete;
  ~InputGateGuard() {
    if (handedOver && !*handedOver) {
      *handedOver = true;
      InputController::EnableInput(true);
    }
  }
};

Image* ImageOf(GameObject* o) { return o ? o->GetComponent<Image>() : nullptr; }

// Falls back from the localized text to the built-in English one. The value replaces the first
// "###", so "Level ###" with "12" becomes "Level 12"; a text without the mark gets it appended
// after a space, and an empty text becomes "12".
void SetTextById(GameObject* o, std::string_view id, std::optional<std::string> value = std::nullopt) {
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  if (!t) return;
  std::string fallback = LocalizedText(id);
  if (fallback.empty()) fallback = BuiltInEnglishText(id);
  if (value) {
    const auto at = fallback.find("###");
    if (at != std::string::npos) fallback.replace(at, 3, *value);
    else fallback += (fallback.empty() ? "" : " ") + *value;
  }
  t->SetText(fallback);
  if (value) {
    LocalizationExtention::setFormattedTextWithID(t, id, TextFormation("###", *value));
  } else {
    LocalizationExtention::setTextWithID(t, id);
  }
}

// A short notice on the window canvas that removes itself.
class TimedNotice : public ComponentT<TimedNotice> {
 public:
  double seconds = 3.0;
  void Start() override {
    Invoke("Hide", seconds, [this] {
      if (Engine* e = engine()) e->Destroy(gameObject());
    });
  }
};

void ShowNotice(std::string_view textId) {
  StackManager* stack = StackManager::instance.Get();
  GameObject* canvas = stack ? stack->UICanvas.Get() : nullptr;
  if (!canvas) return;
  GameObject* notice = AddBox(canvas, "LevelLoadNotice", {560, 120}, {0, 0});
  HitTester::AddTo(notice)->SetEnabled(false);
  notice->GetComponent<Canvas>()->overrideSorting = true;
  notice->GetComponent<Canvas>()->sortingOrder = 100;
  AddImage(notice, Color{0.1f, 0.1f, 0.12f, 0.92f})->raycastTarget = false;
  Text* t = AddTextById(notice, "Text", std::string(textId), {520, 110}, {0, 0}, 28);
  t->wrap = true;
  SetTextById(t->gameObject(), textId);
  notice->AddComponent<TimedNotice>();
}

}  // namespace

// ------------------------------------------------------------------ instance and sources

Gameplay* Gameplay::Instance() { return instance_.Get(); }


// Points the handles of a cloned window at the clone's own objects. A handle missing from both
// this list and the lesson list is not remapped, so a new object handle needs an entry in one of
// them.
void Gameplay::RemapReferences(const CloneMap& map) {
  for (Handle<GameObject>* h :
       {&mainGridPanel, &parentTransform, &GroupDragDrop, &magnetEffect, &groupHolderTransform, &HardLevelTag,
        &LoadingContent, &LoadingBar, &NormalGamePlay, &MultiplayerGamePlay, &Reset_P, &Reset_L, &Reset_M,
        &LevelLableText, &levelNoText, &PowerUpContainer, &txt_difficultydata, &Loadingbar, &otherPlayerBoardView,
        &Background, &groupHolderBack, &HelpBG, &LCompBG, &fireworksLC, &DeveloperButtons, &pickObjRectTrans,
        &pickObjDummy, &HolderDummy, &correct_place, &correct_place_Parti, &holderTemp, &HintPowerObject, &pauseBtn,
        &CustomizeBtnBg, &L_Drag_Limit, &btnHintPower, &btnPreviewPower, &outlineCarrier_})
    map.Remap(*h);
  RemapLessonReferences(map);
}

// Asks the detector first, then the shape of the UI, where anything not portrait counts as
// LandscapeLeft. With neither present the answer is Portrait.
ScreenOrientation Gameplay::CurrentOrientation() const {
  if (OrientationDetector* d = OrientationDetector::instance.Get()) return d->currentOrientation;
  UiSystem* ui = UiSystem::Of(engine());
  return ui && !ui->portrait() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

// ------------------------------------------------------------------ lifecycle

void Gameplay::Awake() {
  // The first window to wake keeps the instance. OnEnable repeats this because OnDisable gives the
  // instance up, and Awake does not run again when the window is shown anew.
  if (!instance_.Get()) instance_ = this;
  LevelSession::lookup = []() -> LevelSession* { return Gameplay::Instance(); };
  // The data and the flag exist before OnEnable runs: it uses level without a null test, and a
  // flag of true means that no load has the gate to open.
  level = std::make_shared<GameplayLevelData>();
  gateHandedOver_ = std::make_shared<bool>(true);
  if (UiSystem* ui = UiSystem::Of(engine())) {
    art_ = CellArt::Create(*ui);
    if (const ThemeData* theme = ThemeImagesChanger::EquippedTheme()) selectedImageBg_ = ThemePatternTexture(*ui, *theme);
  }
  ParticleSpawner::Ensure(*engine());
  Puzzle_Select = UIAudioController::LoadClip("Sounds/Puzzle_Select");
  Puzzle_putBack = UIAudioController::LoadClip("Sounds/Puzzle_putBack");
  Puzzle_Put = UIAudioController::LoadClip("Sounds/Puzzle_Put");
  Puzzle_Snap = UIAudioController::LoadClip("Sounds/Puzzle_Snap");
  Puzzle_Intro = UIAudioController::LoadClip("Sounds/Puzzle_Intro");
  Puzzle_Reset = UIAudioController::LoadClip("Sounds/Puzzle_Reset");
  releaseHeldGroup = [this] {
    if (GroupPicked) StartRoutine("OnPointerUpCalled", OnPointerUpCalled(std::nullopt));
  };
  hideTurnHandles = [this] { RotateImgOff(""); };
}

void Gameplay::OnEnable() {
  if (!instance_.Get()) instance_ = this;
  if (UiSystem* ui = UiSystem::Of(engine())) ui->multiTouchEnabled = true;
  level->GroupAccuracyList.clear();
  UserProfile* profile = UserProfile::instance.Get();
  if (profile) profile->DDPowerUsed = 0;
  OnGameplayLoadingScreen(true);
  if (OrientationDetector* d = OrientationDetector::instance.Get()) d->LockOrientation(false);
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->DisableBGSoundForUI(false);
  if (const ThemeData* theme = ThemeImagesChanger::EquippedTheme())
    if (Image* bg = ImageOf(Background.Get())) bg->color = theme->BackgroundColor;
  ApplyLevelTitles();
  const bool match = profile && profile->GetGameType() == GameType::MultiplayerMode;
  if (GameObject* n = NormalGamePlay.Get()) n->SetActive(!match);
  if (GameObject* m = MultiplayerGamePlay.Get()) m->SetActive(match);
  isHardLevel = false;
  level->LevelName.clear();
  // The three subscriptions are kept in members so OnDisable can end them; each enable would
  // otherwise add another set of handlers to the static events.
  orientationSub_ = OrientationDetector::OnOrientationChanged.Subscribe(this, [this](ScreenOrientation o) {
    onOrientationChanged(o);
  });
  onOrientationChanged(CurrentOrientation());
  // Every settled size change refits the board, also one that keeps the orientation (a window made
  // taller or wider): the fit depends on the panel's proportions, not only on its orientation.
  shapeSub_ = OrientationDetector::OnScreenShapeChanged.Subscribe(this, [this] {
    if (parentTransform.Get() && parentTransform->childCount() > 0) OnScreenSizeChanged();
  });
  appPauseSub_ = OrientationDetector::OnAppPauseResumeHandle.Subscribe(this, [this](bool pause) {
    OnAppPauseResumeHandle(pause);
  });
  ApplyDeveloperButtons();
}

void Gameplay::Start() {
  StartRoutine("FirstShown", FirstShown());
}

void Gameplay::LateUpdate() { FitArtToBoard(); }

void Gameplay::OnDisable() {
  if (UiSystem* ui = UiSystem::Of(engine())) ui->multiTouchEnabled = false;
  // A group in hand goes back to its slot; nothing stays held or floating.
  ReturnHeldGroupNow();
  OrientationDetector::OnOrientationChanged.Unsubscribe(orientationSub_);
  orientationSub_ = 0;
  OrientationDetector::OnScreenShapeChanged.Unsubscribe(shapeSub_);
  shapeSub_ = 0;
  OrientationDetector::OnAppPauseResumeHandle.Unsubscribe(appPauseSub_);
  appPauseSub_ = 0;
  CancelInvoke("CalculateTime");
  StopRoutine("SpawnGameplayObj");
  // A load stopped by hiding the window must not leave the gate closed.
  loader_.Stop();
  StopRoutine("setBack");
  // The level's music stops with the window; a track the next window already started (the menu's,
  // opened by the same back step) keeps playing.
  if (UIAudioController* audio = UIAudioController::instance.Get()) {
    const AudioSource* music = audio->BGAudioSource;
    const auto& ours = audio->GameplayBGMusic;
    const bool changing = audio->isMusicFading();
    if (!changing && (!music || std::find(ours.begin(), ours.end(), music->clip) != ours.end())) {
      audio->DisableBGSoundForUI(false);
      // Going home can uncover the menu without opening it again (no home screen of its own yet):
      // the menu then gets its track back.
      StackManager* stack = StackManager::instance.Get();
      if (stack && stack->PeekScreenName() == "MainMenu") audio->EnableBGSoundForMainMenu();
    }
  }
  // Given up only by its holder: if another window has taken the instance meanwhile, that window
  // keeps it.
  if (instance_.Get() == this) instance_ = Handle<Gameplay>();
}

void Gameplay::OnDestroy() {
  // Done here and not in OnDisable, because a hidden window can be shown again and art_ is created
  // only in Awake. Release needs the UI system; without it only the object itself is dropped.
  if (UiSystem* ui = UiSystem::Of(engine())) {
    if (art_) art_->Release(*ui);
  }
  art_.reset();
}

Routine Gameplay::FirstShown() {
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->EnableBGSoundForGamePlay(0);
  co_await WaitEndOfFrame{};
  if (SettingsStore* s = engine()->settingsStore()) s->SetInt("IsPlayFirstTime", 1);
  // The folder has to be chosen first, since LoadHexaPuzzle reads LevelFolderName and the daily
  // name when it looks for the level. False means that no daily start is recorded.
  ChooseLevelFolder(false);
  LoadNextLevel();
  // For the first level the cover comes off after 0.7 s whatever the load has reached, and the
  // start is recorded 2.5 s later, 3.2 s after the load began.
  co_await WaitSeconds{0.7};
  OnGameplayLoadingScreen(false);
  co_await WaitSeconds{2.5};
  RecordStartAnalytics(true);
}

void Gameplay::OnGameplayLoadingScreen(bool show) {
  if (GameObject* cover = LoadingContent.Get()) cover->SetActive(show);
  if (Image* bar = ImageOf(LoadingBar.Get())) bar->fillAmount = show ? 0.1f : 1.0f;
}

void Gameplay::ApplyLevelTitles() {
  UserProfile* profile = UserProfile::instance.Get();
  if (profile && profile->GetGameType() == GameType::OwnPuzzleMode) {
    if (Text* t = levelNoText.Get() ? levelNoText->GetComponent<Text>() : nullptr) t->SetText("");
    return;
  }
  const GameModes mode = profile ? profile->GetGameMode() : GameModes::ClassicMode;
  const char* label = "txtClassicCaps";
  if (mode == GameModes::ExpertMode) label = "txt_RotateCap";
  if (mode == GameModes::MasterMode) label = "txt_Mastermode";
  if (mode == GameModes::DailyChallangeMode) label = "txt_dailyChallenge";
  SetTextById(LevelLableText.Get(), label);
  // In daily mode CurrentLevel holds the difficulty, 1 to 3, as ChooseLevelFolder uses it, so it
  // is not shown as a level number.
  if (mode == GameModes::DailyChallangeMode) {
    if (Text* t = levelNoText.Get() ? levelNoText->GetComponent<Text>() : nullptr) t->SetText("");
  } else {
    SetTextById(levelNoText.Get(), "txt_levelNo", std::to_string(UserProfile::CurrentLevel()));
  }
}

void Gameplay::ChooseLevelFolder(bool recordDailyStart) {
  UserProfile* profile = UserProfile::instance.Get();
  // A match takes its folder and level number from the round list in LoadHexaPuzzle, so nothing is
  // chosen here.
  if (profile && profile->GetGameType() == GameType::MultiplayerMode) return;
  const GameModes mode = profile ? profile->GetGameMode() : GameModes::ClassicMode;
  switch (mode) {
    case GameModes::ExpertMode: LevelFolderName = "RotateLevels"; break;
    case GameModes::MasterMode: LevelFolderName = "MasterLevels"; break;
    case GameModes::DailyChallangeMode: LevelFolderName = "DailyChallangeLevels"; break;
    default: LevelFolderName = "Levels"; break;
  }
  if (mode != GameModes::DailyChallangeMode) return;
  const int d = UserProfile::CurrentLevel();
  SettingsStore* s = engine() ? engine()->settingsStore() : nullptr;
  const std::string_view levelKeys[] = {keys::DCEasyLevel, keys::DCMediumLevel, keys::DCHardLevel};
  const std::string_view shownKeys[] = {keys::DCEasyDisplyLevel, keys::DCMediumDisplyLevel, keys::DCHardDisplyLevel};
  // Level 1 is the answer when d is outside 1 to 3 or there is no settings store; the range check
  // also keeps d - 1 inside the three-entry key arrays.
  int n = 1;
  if (d >= 1 && d <= 3 && s) {
    n = s->GetInt(levelKeys[d - 1], 1);
    if (n < 1) {
      LogWarning(kTag, "stored daily level " + std::to_string(n) + " is below 1; level 1 is used");
      n = 1;
    }
    // The displayed number moves up by one per call until it reaches the stored level: with 5
    // stored and 3 displayed, 4 is written.
    if (s->GetInt(shownKeys[d - 1], 0) < n) s->SetInt(shownKeys[d - 1], s->GetInt(shownKeys[d - 1], 0) + 1);
  }
  if (recordDailyStart) RecordDailyStart(d);
  // Difficulty and level form the daily name: d = 2 and n = 7 give "2/7".
  DailyChallangeLevelName = std::to_string(d) + "/" + std::to_string(n);
  if (profile) profile->SetDailyChallangeLevel(d);
}

// ------------------------------------------------------------------ loading

void Gameplay::LoadNextLevel() {
  // Stopping the old load destroys its InputGateGuard, which opens the gate if that load still
  // held it; the new load then closes it again.
  loader_.Stop();
  loader_ = StartRoutine("LoadHexaPuzzle", LoadHexaPuzzle(UserProfile::CurrentLevel()));
  // The first load is left out because FirstShown records that one itself, after its waits.
  if (laterLevelLoads_) RecordStartAnalytics(false);
  laterLevelLoads_ = true;
}

void Gameplay::NextLevelFromLevelComplete() {
  ChooseLevelFolder(true);
  if (UIAudioController* audio = UIAudioController::instance.Get()) audio->EnableBGSoundForGamePlay(0);
  ResetCurrentLevelData();
  OnGameplayLoadingScreen(true);
  // The load runs from a timer, after this call has cleared the old level and put the cover up.
  Invoke("LoadNextLevel", 0.01, [this] { LoadNextLevel(); });
}

void Gameplay::FailLoad(const std::string& reason) {
  ++loadsFailed;
  LogError(kTag, "the level cannot be played: " + reason);
  *gateHandedOver_ = true;
  // The flag is set before the gate is opened, so the guard in the failing routine finds its work
  // done and does not open it a second time.
  InputController::EnableInput(true);
  OnGameplayLoadingScreen(false);
  ShowNotice("txt_levelLoadFailed");
  StackManager* stack = StackManager::instance.Get();
  // The window goes back only if it is the top one; otherwise the back step would act on whatever
  // lies above it.
  if (stack && stack->PeekScreen() == gameObject()) {
    homeButtonPressed = true;
    stack->OnBackButtonPressed(true);
  }
}

// Takes one level from its number to a playable board: find the file, read it, build the board,
// play the entrance, then release the input. levelReady is false from the first lines until the
// last, and each failure goes through FailLoad followed by co_return.
Routine Gameplay::LoadHexaPuzzle(int levelNo) {
  ++loadsStarted;
  levelReady = false;
  UserProfile* profile = UserProfile::instance.Get();
  SettingsStore* settings = engine()->settingsStore();
  const GameModes mode = profile ? profile->GetGameMode() : GameModes::ClassicMode;
  const bool match = profile && profile->GetGameType() == GameType::MultiplayerMode;
  // 2. Start.
  isPreviousLevel = profile && ((mode == GameModes::ClassicMode && levelNo < profile->ClassicLastUnlockLevel()) ||
                                (mode == GameModes::MasterMode && levelNo < profile->MasterLastUnlockLevel()));
  {
    // Example with the list 3, 5, 8: last = 5 is in it and last = 9 is above its largest entry, so
    // both set the flag, while last = 4 does not. With an empty list only a daily level sets it.
    const auto& list = RemoteConfig::Data().before_first_review_ads_lvls_list;
    const int last = profile ? profile->LastUnlockLevel() : 1;
    if (std::find(list.begin(), list.end(), last) != list.end() ||
        (!list.empty() && last > *std::max_element(list.begin(), list.end())) || mode == GameModes::DailyChallangeMode)
      LoadInterstitialAdsFlag = true;
  }
  if (GameObject* tag = HardLevelTag.Get()) tag->SetActive(false);
  isHardLevel = false;
  ClearCompletionState();
  if (GameObject* p = mainGridPanel.Get()) p->SetLocalScale({1, 1, 1});
  if (GameObject* d = GroupDragDrop.Get())
    if (d->parent()) d->parent()->SetLocalScale({1, 1, 1});
  if (match && profile) {
    // The index rises as currentRoundNo falls: of 5 rounds, currentRoundNo 5 gives index 0 and 1
    // gives index 4. The sign is tested before the cast, since a negative number would turn into a
    // huge one.
    const int index = RemoteConfig::Data().multiplayer_NoOfRound - profile->currentRoundNo;
    const auto& rounds = profile->SendMultiplayerLevelDataList;
    if (index < 0 || static_cast<std::size_t>(index) >= rounds.size()) {
      FailLoad("round " + std::to_string(index) + " is not in the match's " + std::to_string(rounds.size()) + " rounds");
      co_return;
    }
    levelNo = rounds[static_cast<std::size_t>(index)].LevelNo;
    UserProfile::SetCurrentLevel(levelNo);
    LevelFolderName = rounds[static_cast<std::size_t>(index)].CategoryName;
    const std::string played = LevelFolderName + "_" + std::to_string(levelNo);
    profile->MultiplayerLevelNoPlayList.push_back(played);
    if (settings) {
      const std::string old = settings->GetString("MultiplayerLevelNoPlayList", "");
      settings->SetString("MultiplayerLevelNoPlayList", old.empty() ? played : old + "," + played);
    }
  }
  // The held group goes back while the old level data and lists still exist; both are replaced or
  // emptied in the lines that follow.
  ReturnHeldGroupNow();
  CancelInvoke("SettleEntrance");
  level = std::make_shared<GameplayLevelData>();
  boardCells_.clear();
  groupHolderTransformList.clear();
  HintPowerList.clear();
  ResetPowersForLevel();
  // A fresh flag, then the closed gate, then the guard: no wait lies between them, so the routine
  // cannot be stopped with the gate closed and no guard in its frame.
  gateHandedOver_ = std::make_shared<bool>(false);
  InputController::DisableInput(true);
  InputGateGuard guard{gateHandedOver_};
  isdd_level_start_Called = false;
  xDocLevel.reset();

  // 3. Finding the file.
  LevelQuery q;
  q.mode = match ? GameModes::MultiplayerMode : mode;
  q.gameType = profile ? profile->GetGameType() : GameType::NormalMode;
  q.folder = LevelFolderName;
  q.dailyName = DailyChallangeLevelName;
  q.levelNo = levelNo;
  q.currentLevel = UserProfile::CurrentLevel();
  q.isReplay = isPreviousLevel;
  LevelSources src;
  src.persistentFolder = profile ? (profile->persistantPath.empty() ? Files::PersistentDataPath() : profile->persistantPath)
                                 : Files::PersistentDataPath();
  src.bundles = &ShippedLevelBundles();
  src.settings = settings;
  if (profile) src.classicSlotFolder = [profile] { return profile->GetModeFolderName(UserProfile::CurrentLevel(), false, true); };
  src.shippedText = [](std::string_view path) -> std::optional<std::string> {
    auto t = Resources::LoadText(path);
    if (!t) return std::nullopt;
    return std::move(t->text);
  };
  if (GameObject* t = txt_difficultydata.Get()) t->SetActive(false);
  IsAssetBundleLoaded = false;
  auto found = FindLevel(q, src);
  if (found && found->fromBundle) {
    co_await WaitNextFrame{};
    IsAssetBundleLoaded = true;
  }
  if (!found) {
    FailLoad(found.error());
    co_return;
  }
  levelSource = std::string(LevelSourceName(found->source)) + " " + found->where;
  ModeType = found->ModeType;
  isdd_level_start_Called = found->ddStart;
  if (found->source == LevelSource::DifficultySlot && Constants::difficultyGUI) {
    // The developer aids name the slot level the player type chose.
    if (GameObject* t = txt_difficultydata.Get()) {
      t->SetActive(true);
      if (Text* text = t->GetComponent<Text>()) text->SetText(found->where);
    }
    ShowDifficultyChangeToast("SLOT : (" + found->where + ")");
  }
  if (found->isHardLevel) {
    isHardLevel = true;
    if (GameObject* tag = HardLevelTag.Get()) tag->SetActive(true);
    Invoke("EnableHardTagAnimator", 1.5, [this] { EnableHardTagAnimator(); });
  }

  // 4. Reading.
  xDocLevel = std::make_shared<pugi::xml_document>();
  // ReadLevelText is given both the XML document and the level data to fill, and the build below
  // works from them, so a read error has to end the load before the board is made.
  if (Status s = ReadLevelText(found->text, *xDocLevel, *level); !s) {
    FailLoad(found->where + ": " + s.error());
    co_return;
  }
  if (profile) {
    profile->row = level->row;
    profile->column = level->column;
  }
  Log(kTag, "level " + std::to_string(levelNo) + " from the " + levelSource);

  // 5. Build.
  SetScalePropertyOfBoard();
  LoadGridFromXML();
  for (int k = 0; k < static_cast<int>(level->totalNoOfGroup.size()); ++k) ShowWithBevel(k);
  // In single play the cover goes before the entrance, so the player sees it. In a match this
  // routine takes the cover off after the entrance, and the board then waits for
  // MultiplayerGameRedy.
  if (!match) OnGameplayLoadingScreen(false);
  co_await boardAnimation();

  // 6. Border layers.
  FinishEntranceLayers();

  // 7. Release.
  if (!match) {
    // The gate is not opened directly in this branch. If the flag is still false when this routine
    // ends, the guard opens the gate.
    StartRoutine("setBack", setBack(0.3f));
    if (profile) profile->GameStartTime = 0;
    co_await WaitSeconds{2.0};
  } else {
    OnGameplayLoadingScreen(false);
    // Cleared before the callback, because onMatchBoardBuilt may set it at once; clearing it
    // afterwards would leave the wait below hanging. Without a callback it is set right away, so
    // the wait ends.
    MultiplayerGameRedy = false;
    if (onMatchBoardBuilt) {
      onMatchBoardBuilt(*this);
    } else {
      MultiplayerGameRedy = true;
    }
    auto ready = [this] { return MultiplayerGameRedy; };
    co_await WaitUntil{ready};
    StartRoutine("setBack", setBack(0.7f));
    *gateHandedOver_ = true;
    InputController::EnableInput(true);
    if (profile) profile->GameStartTime = 0;
    co_await WaitSeconds{2.0};
  }
  // 8. Running.
  RecordDDLevelStart(levelNo);
  StartRoutine("SpawnGameplayObj", SpawnGameplayObj());
  Invoke("LoadInterstitialAdsCalled", 5.0, [this] { LoadInterstitialAdsFlag = false; });
  // Turns true only after the 2 s wait in either branch, so code that tests it finds a level that
  // is built and past its entrance.
  levelReady = true;
}

Routine Gameplay::SpawnGameplayObj() {
  // The pool fills in small portions so later tray builds take ready cells.
  co_await WaitSeconds{2.0};
  // Ten rounds ask for 10 cells of each of two templates, 200 at most, from 2.0 s to 6.5 s after
  // the start. The pool is looked up anew in each round because it can be gone after a wait.
  for (int i = 0; i < 10; ++i) {
    if (SpawnPool* pool = ParticleSpawner::ParticlePool.Get())
      for (const char* name : {"SquarePieceGameplay0", "SquarePieceGameplay1"})
        if (const GameObject* tpl = CellTemplate(name)) pool->Preload(*tpl, 10);
    co_await WaitSeconds{0.5};
  }
}

void Gameplay::EnableHardTagAnimator() {
  if (GameObject* tag = HardLevelTag.Get()) TweenScale(tag, 1.1f, 0.4).SetLoops(-1, LoopType::Yoyo);
}

void Gameplay::ResetCurrentLevelData() {
  // The held group has to return first: further down the drag layer's children and the cell lists
  // are cleared, and a group still in hand would be lost with them.
  ReturnHeldGroupNow();
  CancelInvoke("SettleEntrance");
  level->GroupAccuracyList.clear();
  UserProfile* profile = UserProfile::instance.Get();
  if (profile) {
    profile->DDPowerUsed = 0;
    profile->GameStartTime = 0;
  }
  if (GameObject* p = mainGridPanel.Get()) p->SetLocalScale({1, 1, 1});
  if (GameObject* d = GroupDragDrop.Get())
    if (d->parent()) d->parent()->SetLocalScale({1, 1, 1});
  for (GameObject* b : {Reset_P.Get(), Reset_L.Get(), Reset_M.Get()})
    if (Button* button = b ? b->GetComponent<Button>() : nullptr) button->interactable = false;
  levelCompleted = false;
  rescueCalled = false;
  rescueCall = 0;
  extraTimerCall = 0;
  // The display's clock and gift-timer ring back at rest, their video alerts hidden.
  if (GamePlayUI* ui = GamePlayUI::Instance()) {
    ui->ResetTimer();
    ui->DisableTimerAlert();
  }
  ClearCompletionState();
  if (OrientationDetector* d = OrientationDetector::instance.Get()) d->LockOrientation(false);
  ApplyLevelTitles();
  isHardLevel = false;
  if (GameObject* tag = HardLevelTag.Get()) tag->SetActive(false);
  level->LevelName.clear();
  onOrientationChanged(CurrentOrientation());
  Engine* e = engine();
  // The inner loop counts on Destroy taking the child off its parent at once; if the removal
  // waited until the end of the frame, childCount would not fall and the loop would not end.
  for (GameObject* parent : {parentTransform.Get(), GroupDragDrop.Get(), groupHolderTransform.Get()}) {
    if (!parent) continue;
    while (parent->childCount() > 0) e->Destroy(parent->lastChild());
  }
  if (GameObject* back = groupHolderBack.Get()) e->Destroy(back);
  groupHolderBack = Handle<GameObject>();
  level = std::make_shared<GameplayLevelData>();
  boardCells_.clear();
  groupHolderTransformList.clear();
  HintPowerList.clear();
  // The automatic tray layout (a fixed-position level switched it off).
  if (GameObject* tray = groupHolderTransform.Get()) {
    if (auto* grid = tray->GetComponent<GridLayoutGroup>()) grid->SetEnabled(true);
    if (auto* fitter = tray->GetComponent<ContentSizeFitter>()) fitter->SetEnabled(true);
    // Off and on again makes the setter's enable step run even if it was already on, so the tray's
    // grid is set anew for the next level.
    if (auto* setter = tray->GetComponent<CustomGridSetter>()) {
      setter->SetEnabled(false);
      setter->SetEnabled(true);
    }
  }
  levelReady = false;
}

void Gameplay::OnScreenSizeChanged() {
  SetScalePropertyOfBoard();
  Invoke("CheckForCustomizeShop", 0.1, [this] { CheckForCustomizeShop(); });
}

void Gameplay::CheckForCustomizeShop() {
  StackManager* stack = StackManager::instance.Get();
  // The tray is switched in both directions: hidden while the shop is the top window, shown again
  // by the first check after it has gone.
  const bool shop = stack && stack->PeekScreenName() == "CustomizeGameplay";
  if (GameObject* tray = groupHolderTransform.Get()) tray->SetActive(!shop);
}

}  // namespace pel
