// The level window "Gameplay": finds the level of the current mode, reads it, builds the board and
// the tray, plays the entrance, lays the window out for portrait, landscape and the match, and keeps
// the input gate closed from the start of a load until the level is ready (a guard in the loading
// routines reopens it when a load is stopped). A level that cannot be found or read is logged, the
// gate released, the cover hidden, a short notice shown and the menu reached again. The end of a
// level (completion, scoring, reset, pause, the level clock) is defined in gameplay/completion; play
// (lifting, dragging, turning, the placement test and the drop) is declared here and built in
// gameplay/play.
#pragma once
#include <functional>
#include <optional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/board/board_rules.h"
#include "state/levels/level_finder.h"
#include "platform/engine/component.h"
#include "state/session/level_session.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/vec.h"
#include "platform/ui/graphic.h"
#include "platform/ui/camera.h"
#include "platform/ui/pointer_events.h"
#include "play/gameplay_level_data.h"
#include "play/placement_rule.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/window_answers.h"
#include "state/core/game_modes.h"

namespace pel {

class AssetbundleManager;
struct AudioClip;
class BoxCollider;
class CellArt;
class GameObject;
class UiSystem;

class Gameplay : public ComponentT<Gameplay, GameplayFlow>,
                 public LevelSession,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public BeginDragHandler {
 public:

  // The level window while it exists.
  static Gameplay* Instance();

  // ---- Scene content (set by the template builder; copies point at their own)
  Handle<GameObject> mainGridPanel, parentTransform, GroupDragDrop, magnetEffect, groupHolderTransform;
  Handle<GameObject> HardLevelTag, LoadingContent, LoadingBar, NormalGamePlay, MultiplayerGamePlay;
  Handle<GameObject> Reset_P, Reset_L, Reset_M, LevelLableText, levelNoText, PowerUpContainer, txt_difficultydata;
  Handle<GameObject> Loadingbar, otherPlayerBoardView, Background;
  // The cell templates, by name ("SquarePieceGameplay0" ...), from which cells are made.
  static const GameObject* CellTemplate(std::string_view name);

  // ---- Level state
  std::shared_ptr<GameplayLevelData> level = std::make_shared<GameplayLevelData>();
  std::string LevelFolderName = "Levels";
  std::string DailyChallangeLevelName;
  bool isdd_level_start_Called = false;
  bool LoadInterstitialAdsFlag = false;
  bool IsAssetBundleLoaded = false;
  bool isShowLoading = false;
  bool MultiplayerGameRedy = false;
  std::string levelSource;  // where the level shown came from (for logs and the dump)
  int width = 100, height = 100;
  int imgWidth = 250, imgHeight = 250;
  float totalHeightofMiddleBoardMultiplayer = 0, totalWidthofMiddleBoardMultiplayer = 0;
  BoardFit lastFit;
  // The board's display objects of each cell, in listOfPieces order.
  struct BoardCell {
    Handle<GameObject> pieceObject, DefaultObject, Photoshop_Overlay;
    SpritePtr _Sprite;
  };
  std::vector<BoardCell> boardCells_;
  // The board cell of a level cell id, or null.
  const BoardCell* BoardCellOf(int pieceId) const;
  std::vector<Handle<GameObject>> groupHolderTransformList;
  std::vector<std::string> HintPowerList;
  Handle<GameObject> groupHolderBack;
  bool isCallHelp = false;
  double wavEffactCallWFS = 0.005, AfterBoardMoveFinishWFS = 0.035, GroupWaitForSeconds = 0.07;
  // Loads started and levels that failed to load (for tests and logs).
  int loadsStarted = 0, loadsFailed = 0;
  bool levelReady = false;  // the last load reached the running state

  // ---- Flow flags the window stack reads
  // (homeButtonPressed and levelCompleted are the session record's: state/session/level_session.h)
  bool rescueCalled = false, helpAvailable = false;
  bool isHomeButtonPressed() const override { return homeButtonPressed; }
  bool isLevelCompleted() const override { return levelCompleted; }
  bool isRescueCalled() const override { return rescueCalled; }
  bool isHelpAvailable() const override { return helpAvailable; }
  // Ends the running hand step (gameplay/tutorial); once per step.
  void DestroyHintShuffleDeleteShareHelp() override;
  void OnPauseButton() override;
  void MarkHomeButtonPressed() override { homeButtonPressed = true; }


  // ---- Completion, scoring, reset, pause, the level clock (gameplay/completion)
  // The completion check after a drop: 0.5 s later, a solved board outside a match is scored, paid,
  // unlocked (in the one save that pays), celebrated and handed to "LevelCompletedPopupAB" 3.0 s after
  // the start. Checks may overlap; only the first that finds the board solved completes the level.
  RoutineHandle checkLevelCompleted();
  // The solved rule on the current board (false once the level is completed).
  bool IsBoardSolved();
  // Groups on the board with cells under them (what a match counts as placed).
  int PlacedGroupCount() const;
  // A match board found solved: the match decides what follows (nothing is scored or paid here). Empty
  // outside the program (tests without a match).
  static inline std::function<void(Gameplay&)> onMatchBoardSolved;
  // accuracy = groups placed once and never lifted x 100 / groups (0 for none).
  int LevelAccuracy() const;
  void LevelCompleteRewards();  // coins of a first completion with the unlock, in one save
  void TournamentManage();      // records the level in a running tournament (none runs yet)
  Routine LevelCompEffact();    // the 1.8 s completion effect
  void LevelCompletedPopup();   // opens "LevelCompletedPopupAB"
  // Closes every window stacked above this one.
  void DestroyOtherScreen();
  // The reset buttons: every group on the board goes back to its tray slot.
  void OnResetButtonClick();
  void OnResetButton();
  Routine ResetLevelCalled();
  // The pause button (OnPausePlay, then OnPauseButton 0.2 s later) and leaving the app.
  void OnPausePlay();
  void OnAppPauseResumeHandle(bool pause);
  void CallGamePauseScreen();
  // The pause state of the level clock for the pause popup: paused while it is shown.
  static void PauseGame();
  static void ResumeGame();
  // The level clock: StartLevelClock (re)starts the tick, first at once, then every second.
  void StartLevelClock();
  void CalculateTime();
  bool IsLevelClockRunning() const;
  // Developer buttons (shown only with the developer switch): end the level at once.
  void OnLevelCompleteButtonPressed();
  void OnLevelFailButtonPressed();
  Routine LevelCompleteCall();
  void OnLevelCompleteCallPressed();  // starts LevelCompleteCall
  // The end-of-level state of the last level gone: backdrops, fireworks, faded panel, flags, clock.
  void ClearCompletionState();
  // Shows or hides the developer buttons by the developer switch.
  void ApplyDeveloperButtons();

  Handle<GameObject> HelpBG, LCompBG, fireworksLC, DeveloperButtons;
  Color Anim_Color{1.0f, 1.0f, 1.0f, 1.0f};  // placed cells flash opaque white
  std::shared_ptr<const AudioClip> LevelCompleteSound, Puzzle_Reset;
  // The entrance sound, 0.2 s into the board's entrance outside a match.
  std::shared_ptr<const AudioClip> Puzzle_Intro;
  bool isRotateModeLevelComplete = false;
  bool isToolTipHelpShow = false;
  // Extra-time video alerts offered in the current level (cleared with the level's data).
  int extraTimerCall = 0;
  bool isLevelcompFlag = false;
  bool canGamePlayInput = true;
  bool IsVideoWatching = false;  // a rewarded video is being watched
  // An interstitial advertisement is on screen (set by the advertising while one shows); every app
  // pause and resume clears it.
  bool showingInterstitial = false;
  std::vector<std::string> usedHintPowerList;
  // What the last completion paid and raised (the popup and the dump show them).
  int lastCoinsPaid = 0;
  int lastAccuracy = 0;
  // Set while a held group must be released as if the finger were lifted (the pause steps call it);
  // the drag code installs it.
  std::function<void()> releaseHeldGroup;
  // Hides the turn handles of every group in a level that turns; the drag code installs it.
  std::function<void()> hideTurnHandles;

  // ---- In-level display (gameplay/display; the power buttons and their events are with the powers)
  // The coin button: gated, opens "CoinShopPopup".
  void OnCoinShopPurchaseButtonClicked();

  // ---- Entry points
  Routine LoadHexaPuzzle(int levelNo);
  void LoadNextLevel();
  void NextLevelFromLevelComplete();
  void ResetCurrentLevelData();
  // Sets LevelFolderName (and the daily name and counters) from the profile's mode.
  void ChooseLevelFolder(bool recordDailyStart);
  // ---- Start analytics (gameplay_analytics.cpp)
  // The start events of the level being loaded: the first level of a shown window also records the
  // tutorial-begin and first-level marks and the daily start; later levels do not.
  void RecordStartAnalytics(bool firstOfWindow);
  // The start of the next daily level of a difficulty (1-3), recorded when it is chosen.
  void RecordDailyStart(int difficulty);
  // The dynamic-difficulty start of a slot level once it runs.
  void RecordDDLevelStart(int levelNo);
  // The completion events of a level just recorded (after RecordCompletion): the level completed of its
  // mode, and for a first Classic completion the level-up and level-end events, the dynamic-difficulty
  // end and milestones and the completed-level property; the tutorial's end once past level 4.
  void RecordCompletionAnalytics();

  // ---- Board (fitting, cells, entrance)
  void SetScalePropertyOfBoard();
  void LoadGridFromXML();
  Routine boardAnimation();
  Routine wavEffactCall(std::vector<Piece*> blist);
  // The entrance's end state (every cell at full size, every tray holder at 0.45), set by a delayed
  // call kEntranceSettle seconds after the entrance routine ends (its last tweens have run by then).
  static constexpr double kEntranceSettle = 0.7;
  void SettleEntrance();
  void OnScreenSizeChanged();
  // Re-renders the cell art at the size the board's cells are drawn on screen now (the board's scale
  // follows the window size and orientation); nothing when no board is built.
  void FitArtToBoard();
  // ---- Tray
  void ShowWithBevel(int groupNo);
  void OnBottomBorder(Piece& PD, GameObject* pickObjTrns);
  // Gives a group cell's image the puzzle material: the theme's picture where the cell lies on the
  // board, cut to the cell's shape and tinted by its colour.
  void shaderManage(Piece& piece, GameObject* childObj);
  Routine setBack(float delay);
  void onOrientationChanged(ScreenOrientation orientation);
  // In a level that turns, on a turn of the screen: the groups carried and not placed (in hand or
  // left on the free play area) go back to their tray slots; then the drop shadows go.
  void RotateModeSetOrientation();
  // The board cell that carries every cell's outline once the entrance is over (the last shown cell;
  // a level's last cells may be hidden). A group covering it leaves it shown with its glow cleared.
  GameObject* BoardOutlineCarrier() const;
  void CheckForCustomizeShop();
  // The gameplay loading cover.
  void OnGameplayLoadingScreen(bool show);
  void EnableHardTagAnimator();

  // ---- Play: lift, drag and turn (gameplay/play/pick_up.cpp)
  bool GroupPicked = false;
  int GroupPickedPointerId = -1;
  // The held group's copy on the drag layer (empty when none).
  Handle<GameObject> pickObjRectTrans;
  bool callBeginDragFlag = false;
  bool RotationApply = false;
  bool PointerUPCalled = false;
  // Screen position of the held group at the lift (its depth is used for every finger position), the
  // finger's last screen and world positions.
  Vec3 screenPoint, cursorPoint, cursorPosition;
  // Degrees: the finger's angle about the group's centre at a handle press less the group's turn then,
  // and the group's current turn.
  float offSetAngleRad = 0, AngleRad = 0;
  std::vector<Handle<BoxCollider>> GroupColDownList;
  std::shared_ptr<const AudioClip> Puzzle_Select, Puzzle_putBack, Puzzle_Put, Puzzle_Snap;
  // The four objects whose places bound the free drop area of levels that turn.
  Handle<GameObject> HintPowerObject, pauseBtn, CustomizeBtnBg, L_Drag_Limit;
  // Read by play, set by the hint power.
  bool HintPowerUsed = false, CallVideoPowerUse = false;

  void OnPointerDown(PointerEventData& eData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eData) override;
  // Every group on the drag layer but `ignoreGroup` drawn at order 1 with its turn handle hidden ("":
  // every handle); nothing while the hint power places.
  void RotateImgOff(const std::string& ignoreGroup);
  // Returns the held group to its tray slot (in levels that turn it may stay on the free play area).
  Routine pointerEndAnim(std::string groupname);
  // A held group goes back to its tray slot at once, without animation, and every hold flag is
  // cleared (the window closing or a load starting while a finger holds a group).
  void ReturnHeldGroupNow();

  // ---- Play: placement test and shadow (gameplay/play/placement.cpp)
  // Group cell id -> board cell id of its latest accepted contact, in insertion order; and the copy
  // taken when the whole group last fitted.
  using ContactRecord = std::vector<std::pair<std::string, std::string>>;
  ContactRecord DictCollisionTemp, DictCollisionLastDone;
  int diffNo = -1000;
  bool isPlacebleValue = false;
  Handle<GameObject> pickObjDummy, HolderDummy;
  Vec3 colliderPos;
  // A begin-contact of the held group's cell `cell` with `other`.
  void OnCellContact(GameObject& cell, BoxCollider& other);
  void GameplayCollisionEnter(BoxCollider* col, GameObject* ColTr);
  bool isPieceSetCheck(Piece& pieceDetails, const std::string& transName);
  Routine callAfterCollisionTest(Piece* pieceDetails, Handle<GameObject> trans);
  bool isPlaceble(GameObject* HolderTemp);
  void removeDummy();
  // Begin-contact reports say nothing of contacts that end: a record whose board cell the group cell
  // no longer overlaps is replaced by the latest accepted contact it still overlaps (or dropped), so
  // the records always name board cells the group lies on. True when a record changed.
  bool RefreshContactRecords();
  // The cell records by id and the board cell objects by id (built when the level changes).
  const PieceIdIndex& PieceIndex();
  GameObject* BoardObjectOf(int pieceId);

  // ---- Play: drop and snap (gameplay/play/drop.cpp)
  bool allowPut = false;
  Vec3 setGroupPos;
  int GroupId = -1;
  Color old_Color;  // a placed cell's colour before its flash (to Anim_Color and back)
  Handle<GameObject> correct_place, correct_place_Parti;
  Handle<GameObject> holderTemp;
  // The release: with a pointer id, only that pointer's; without, whatever holds the group (the pause
  // releases a held group as a lifted finger would).
  Routine OnPointerUpCalled(std::optional<int> pointerId);
  // The placing step: puts the held group down where the last release found it fits, or sends it
  // back; then the completion check. Also called by the hint power (with HintPowerUsed and allowPut).
  void setPieceonboard();

  // ---- Powers (gameplay/powers)
  // (HintPowerUsed and CallVideoPowerUse are with the play fields above.)
  int ComboHintPowerCount = 0;                 // magnets still to come in the combo
  bool PreviewPowerUseThisLevel = false;       // a bought preview is showing
  bool isShowPreviewFirstTime = false;         // the preview outlines of this level are decided
  int hintpowerZpos = 0;
  Handle<GameObject> HintParticles, hintCliclAnim, magnetCliclAnim;
  // The power buttons (the in-level display builds them; the powers give them their actions).
  Handle<GameObject> btnHintPower, btnPreviewPower;
  // (power, animate): a power's count changed here.
  static inline Event<GameDataType, bool> PowerCounterUIUpdate;
  // An empty power was pressed while the power shop is switched off.
  static inline Event<GameDataType> PowerPurchase;
  // Called right after "PowerShopPopup" opens with the power it offers (1 the hint, 2 the preview).
  static inline std::function<void(GameObject& shop, int powerType)> onPowerShopOpened;
  // Starts the combo power (a free preview, then several hints); the in-level display calls it.
  static inline std::function<void(Gameplay&)> comboPowerStarter;
  // The board cells' glow lines the preview shows (decided at the level's first preview).
  std::vector<Handle<GameObject>> previewGlows;
  void OnHintPowerButtonPressed();
  void OnHintPower();
  Routine HintPowerCall(std::string pickObj);
  Routine ResetLevelCalledForHintPower();
  Routine setHintDummy(Handle<GameObject> pickObjRectTrans);
  void OnPreviewPowerButtonPressed();
  void OnPreviewPower();
  void OnShowPreview();
  void OnDisablePreview();
  Routine onCallVideoPower();
  // Raises PowerCounterUIUpdate for both powers.
  void UpdatePowerCount();
  // The powers' state of a level being loaded.
  void ResetPowersForLevel();

  // ---- Lessons and help (gameplay/tutorial, gameplay/help)
  // The tooltips: theme button, reset button (portrait and landscape), preview button, magnet button,
  // opponent board.
  Handle<GameObject> ChooseTheme, ResetToolTip_P, ResetToolTip_L, HintToolTip, PutToolTip, MultiplayerToolTip;
  // The running hand step's overlay (kept hidden for reuse after the first-level step), its hand, the
  // hand's animated part and the demonstration copy of the first group.
  Handle<GameObject> helpObj, HandContent, HandAnim, pickObjRectTransHelp;
  // Controls a lesson lifts above its overlay (set by the parts that build them; null ones are skipped).
  Handle<GameObject> comboHandAnimTheme, ComboPowerObjectTheme, PreviewPowerObject;  // and HintPowerObject, CustomizeBtnBg
  int HelpNumber = 0;               // 3 the first-level drag step, 5 the combo step
  std::string helpGroupName = "Group_0";
  bool callUPAnima = false;
  // Picks the lesson of this level once the tray is laid out (sets isCallHelp when one takes the gate).
  void ChooseLevelLesson();
  // Shows tooltip `helpNo` after `delay` (input held meanwhile and 2 s after); it stays until a control
  // hides it.
  Routine ToolTipHelpShow(int helpNo, float delay);
  // Hides every tooltip, while input is open.
  void ToolTipHelpDisable();
  // Shows hand step `helpNum` after `delay`.
  Routine FunctionForHintShuffleDeleteShareHelp(int helpNum, float delay);
  // The drag demonstration of the first-level step, looping every 4 s.
  Routine helpAnim();
  void RemapLessonReferences(const CloneMap& map);

  // The parsed level document (the level data points into it).
  std::shared_ptr<pugi::xml_document> xDocLevel;
  // Without a match controller the match board counts as ready as soon as it is built; the match
  // subsystem sets this to start its replay and set MultiplayerGameRedy itself.
  static inline std::function<void(Gameplay&)> onMatchBoardBuilt;

  // The cell art registered for this window.
  const CellArt* art() const { return art_.get(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  // The pattern picture new group cells are drawn with (the equipped theme's, shared with the store's
  // other users of that theme).
  TextureId selectedImageBg() const { return selectedImageBg_; }
  void SetSelectedImageBg(TextureId texture) { selectedImageBg_ = texture; }

 private:
  bool laterLevelLoads_ = false;  // the window's first level was loaded: later loads record their start
  Routine FirstShown();
  Routine SpawnGameplayObj();
  void FailLoad(const std::string& reason);
  void BuildCell(Piece& p, GameObject* holder, int groupNo);
  void ApplyLevelTitles();
  void FinishEntranceLayers();
  GameObject* MakeCell(const Piece& p, GameObject* parent, const char* templateName);
  ScreenOrientation CurrentOrientation() const;

  std::shared_ptr<CellArt> art_;
  TextureId selectedImageBg_ = kWhiteTexture;  // the theme's picture in the UI texture store
  std::shared_ptr<bool> gateHandedOver_ = std::make_shared<bool>(false);
  SubscriptionId orientationSub_ = 0;
  SubscriptionId shapeSub_ = 0;
  Handle<GameObject> outlineCarrier_;
  SubscriptionId appPauseSub_ = 0;
  RoutineHandle loader_;
  Routine CheckLevelCompletedRoutine();
  void RecordCompletion();
  bool unlockRaisedWithCoins_ = false;
  std::vector<Vec2> sparkHomes_;  // where the fireworks' sparks end their burst
  Routine DestroyHintDummies();
  static inline Handle<Gameplay> instance_;
  // Play's lookups of the current level.
  std::shared_ptr<GameplayLevelData> indexedLevel_;
  std::shared_ptr<PieceIdIndex> pieceIndex_;
  std::unordered_map<int, std::size_t> boardIndex_;
  // Accepted contacts of this hold, oldest first: (group cell name, board cell id).
  std::vector<std::pair<std::string, int>> contactHistory_;
  std::int64_t recheckFrame_ = -1;
  Routine RecheckAtEndOfFrame();
  void Lift(PointerEventData& e, GameObject* group, bool onHandle);
  void FreeBoardUnder(GameObject* held);
  // Board cell `i` free again: no group's cell recorded on it, its overlays off, shown (when the level shows
  // it) and touchable. The caller decides whether the cell still counts as covered.
  void ShowBoardCellFree(std::size_t i, bool turning);
  void ShowShadow(Piece& p);
  Camera MainCamera() const;
  Vec3 FingerWorld(Vec2 screen) const;
  void GoBackToTray(GameObject* held);
};

// Shows the lines of `o` under a cell's line holder ("Border", "Border_Bottom", "Border_Glow").
void ApplyOutline(GameObject* lines, const CellOutline& o);

// Registers the "Gameplay" window template.
void RegisterGameplayWindowTemplate();

}  // namespace pel
