// The level window's lessons: a new player's first Classic level starts the drag step at once (the
// clock held, the demonstration copy with the hand, the board and tray above the overlay); its tap button
// works after 1 s and the ending runs once; Expert shows no drag step; tooltips hold input for their
// delay and 2 s and stay until a control hides them; a lesson whose window goes leaves input open and
// the clock running; a hand step hides the banner and lets its rules decide again at its end; the end of an
// Expert level's first lesson starts its clock afresh, a later one lets it run on. The dark backdrop fades
// in to its theme's alpha and hides itself after its time.
#include <gtest/gtest.h>

#include "gameplay/help/help_overlays.h"
#include "kit/services/banner_ad_listener.h"
#include "level_window_world.h"
#include "support/ui_harness.h"
#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"
#include "state/profile/user_profile_data.h"

namespace pel {
namespace {

using test::LevelWindowWorld;

class LessonWorld : public LevelWindowWorld {
 public:
  explicit LessonWorld(int unlocked = 1, int firstTimeDone = 0) {
    Constants::isGamePause = false;
    store->SetInt("FisrttimeHelpDone", firstTimeDone);
    profile->SetLastUnlockLevel(unlocked);
    PersistentBoard(1, {"02:aa 13:ab", "02:cc 13:cc"});
  }
  ~LessonWorld() { Constants::isGamePause = false; }
  Gameplay* OpenReady(GameModes mode = GameModes::ClassicMode) {
    Gameplay* g = Open(1, mode);
    if (!g || !WaitReady(g)) return nullptr;
    return g;
  }
};

TEST(LessonTest, FirstClassicLevelShowsTheDragStepAndItsTapButtonEndsItOnce) {
  LessonWorld w;
  Gameplay* g = w.OpenReady();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(w.RunUntil([&] { return g->helpAvailable; }, 2));
  EXPECT_EQ(g->HelpNumber, 3);
  EXPECT_TRUE(Constants::isGamePause);
  EXPECT_EQ(w.store->GetInt("FisrttimeHelpDone", 0), 1);
  GameObject* overlay = g->helpObj.Get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->name(), "HelpObj");
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(overlay->Find("imgBlackBg")->GetComponent<Image>()->color.a, 1.0f / 255.0f);
  // The demonstration copy of "Group_0" rides on the drag layer with the hand under it.
  GameObject* copy = g->pickObjRectTransHelp.Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), g->GroupDragDrop.Get());
  EXPECT_EQ(copy->name(), "Group_0");
  ASSERT_NE(g->HandContent.Get(), nullptr);
  EXPECT_EQ(g->HandContent->parent(), copy);
  EXPECT_TRUE(g->HandAnim->activeInHierarchy());
  EXPECT_EQ(g->HandContent->localScale(), (Vec3{2, 2, 2}));
  // The board, the tray and the drag layer draw above the overlay.
  for (GameObject* o : {g->mainGridPanel.Get(), g->groupHolderTransform.Get(), g->GroupDragDrop.Get()}) {
    Canvas* c = o->GetComponent<Canvas>();
    ASSERT_NE(c, nullptr) << o->name();
    EXPECT_TRUE(c->overrideSorting);
    EXPECT_EQ(c->sortingOrder, 4);
  }
  EXPECT_FLOAT_EQ(g->PowerUpContainer->GetComponent<CanvasGroup>()->alpha, 0.0f);
  // The loop moves the copy onto its place: the marker "Dummy" lies at the group's solution position.
  w.Advance(0.6);
  GameObject* marker = g->parentTransform->Find("Dummy");
  ASSERT_NE(marker, nullptr);
  w.Advance(1.2);
  EXPECT_NEAR(copy->position().x, marker->position().x, 0.5f);
  EXPECT_NEAR(copy->position().y, marker->position().y, 0.5f);
  // The hand presses from the second round of the loop.
  w.Advance(3.0);
  EXPECT_TRUE(g->callUPAnima);

  // The tap button is on 1 s after the overlay showed; a tap ends the step.
  GameObject* tap = overlay->Find("btnRemoveHelp");
  ASSERT_TRUE(tap->activeSelf());
  overlay->GetComponent<HelpObj>()->onRemoveHelp();
  w.Step();
  EXPECT_FALSE(g->helpAvailable);
  EXPECT_FALSE(Constants::isGamePause);
  EXPECT_EQ(w.store->GetInt("FisrttimeHelpDone", 0), 2);
  EXPECT_FALSE(overlay->activeSelf());  // kept for reuse
  EXPECT_EQ(g->pickObjRectTransHelp.Get(), nullptr);
  EXPECT_EQ(g->parentTransform->Find("Dummy"), nullptr);
  EXPECT_FALSE(g->mainGridPanel->GetComponent<Canvas>()->overrideSorting);
  w.Advance(0.3);
  EXPECT_FLOAT_EQ(g->PowerUpContainer->GetComponent<CanvasGroup>()->alpha, 1.0f);

  // A second ending (the overlay still exists) changes nothing: a pause taken since stays.
  Constants::isGamePause = true;
  w.store->SetInt("FisrttimeHelpDone", 5);
  g->DestroyHintShuffleDeleteShareHelp();
  EXPECT_TRUE(Constants::isGamePause);
  EXPECT_EQ(w.store->GetInt("FisrttimeHelpDone", 0), 5);
}

TEST(LessonTest, ExpertShowsNoDragStep) {
  LessonWorld w;
  w.PersistentLevel("RotateLevels", "1", WriteLevelFile(test::BoardContent({"02:aa 13:ab", "02:cc 13:cc"})));
  Gameplay* g = w.OpenReady(GameModes::ExpertMode);
  ASSERT_NE(g, nullptr);
  w.Advance(0.5);
  EXPECT_FALSE(g->helpAvailable);
  EXPECT_EQ(w.store->GetInt("FisrttimeHelpDone", 0), 0);
  EXPECT_TRUE(InputController::canInput());
}

// The banner makes way for a hand step (hidden at its start, announced gone half a second later) and its
// rules decide again when the step ends.
TEST(LessonTest, AHandStepHidesTheBannerAndItsEndLetsTheBannerRulesDecideAgain) {
  LessonWorld w;
  ASSERT_NE(BannerAdListener::Instance(), nullptr);
  Gameplay* g = nullptr;
  int duringStep = 0, total = 0;
  const SubscriptionId sub = BannerAdListener::OnAdBannerShowing.Subscribe([&](bool on) {
    ++total;
    const Gameplay* level = Gameplay::Instance();
    if (level && level->helpAvailable && !on) ++duringStep;
  });
  g = w.OpenReady();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(w.RunUntil([&] { return g->helpAvailable; }, 2));
  w.Advance(0.6);
  EXPECT_EQ(duringStep, 1) << "the banner is announced gone once while the step shows";
  w.Advance(1.0);
  const int before = total;
  g->helpObj->GetComponent<HelpObj>()->onRemoveHelp();
  w.Step();
  EXPECT_EQ(total, before + 1) << "no new banner decision after the step";
  BannerAdListener::OnAdBannerShowing.Unsubscribe(sub);
}

// The end of a lesson in an Expert level: the first one ("ExpertModeHelpDone" 0) starts the level's clock
// afresh (no rescue or extra time taken, none asked for); a later one resumes it (board input on, the
// rescue's pause lifted) and keeps what was taken.
TEST(LessonTest, TheEndOfAnExpertLevelsFirstLessonStartsItsClockAfresh) {
  LessonWorld w;
  w.PersistentLevel("RotateLevels", "1", WriteLevelFile(test::BoardContent({"02:aa 13:ab", "02:cc 13:cc"})));
  Gameplay* g = w.OpenReady(GameModes::ExpertMode);
  ASSERT_NE(g, nullptr);
  for (const int keyBefore : {0, 1}) {
    SCOPED_TRACE(keyBefore);
    w.store->SetInt("ExpertModeHelpDone", keyBefore);
    g->rescueCall = 1;
    g->extraTimerCall = 1;
    g->rescueCalled = true;
    g->canGamePlayInput = false;
    Constants::isRetryTimeAdd = true;
    g->helpAvailable = true;  // a step is showing
    g->DestroyHintShuffleDeleteShareHelp();
    EXPECT_EQ(w.store->GetInt("ExpertModeHelpDone", 0), 1);
    const bool fresh = keyBefore == 0;
    EXPECT_EQ(g->rescueCall, fresh ? 0 : 1);
    EXPECT_EQ(g->extraTimerCall, fresh ? 0 : 1);
    EXPECT_EQ(Constants::isRetryTimeAdd, !fresh);
    EXPECT_FALSE(Constants::isGamePause);
    if (!fresh) {
      EXPECT_TRUE(g->canGamePlayInput);
      EXPECT_FALSE(g->rescueCalled);
    }
  }
  Constants::isRetryTimeAdd = false;
}

TEST(LessonTest, LeavingTheLevelDuringTheDragStepReleasesTheClock) {
  LessonWorld w;
  Gameplay* g = w.OpenReady();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(w.RunUntil([&] { return g->helpAvailable; }, 2));
  ASSERT_TRUE(Constants::isGamePause);
  GameObject* window = g->gameObject();
  w.stack->PopScreeen();
  w.engine.Destroy(window);
  w.Advance(0.3);
  EXPECT_FALSE(Constants::isGamePause);
  EXPECT_TRUE(InputController::canInput());
}

struct TooltipCase {
  const char* name;
  int unlocked;
  int firstTimeDone;
  const char* key;       // set to 1 when it shows ("" none)
  const char* tooltip;   // the Gameplay field's object name
};

class TooltipLesson : public ::testing::TestWithParam<TooltipCase> {};

TEST_P(TooltipLesson, HoldsInputThenStaysUntilAControlHidesIt) {
  const TooltipCase c = GetParam();
  LessonWorld w(c.unlocked, c.firstTimeDone);
  Gameplay* g = w.Open(1);
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(w.RunUntil([&] { return g->levelReady && g->isCallHelp; }));
  GameObject* tip = nullptr;
  for (GameObject* t : {g->ChooseTheme.Get(), g->HintToolTip.Get(), g->PutToolTip.Get()})
    if (t->name() == c.tooltip) tip = t;
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(InputController::canInput());
  ASSERT_TRUE(w.RunUntil([&] { return tip->activeSelf(); }, 0.5));
  if (*c.key) EXPECT_EQ(w.store->GetInt(c.key, 0), 1);
  EXPECT_FALSE(InputController::canInput());
  w.Advance(2.05);
  EXPECT_TRUE(InputController::canInput());
  EXPECT_FALSE(g->helpAvailable);
  w.Advance(5);
  EXPECT_TRUE(tip->activeSelf());  // tooltips never end on their own
  // Touching a group hides it.
  test::Finger finger(w.harness);
  ASSERT_TRUE(finger.Press("UICanvas/Gameplay/SafeArea/GroupHolderParent/GroupHolder/Group_1/Holder"));
  w.Step();
  EXPECT_FALSE(tip->activeSelf());
  finger.Release();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TooltipLesson,
    ::testing::Values(TooltipCase{"ThemeAt12", 12, 2, "CustomizeInGameHelpDone", "ChooseTheme"},
                      TooltipCase{"PreviewAt2", 2, 0, "HintPowerHelpDone", "HintToolTip"},
                      TooltipCase{"MagnetAt5", 5, 2, "", "PutToolTip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LessonTest, ATooltipWhoseWindowGoesMidwayLeavesInputOpen) {
  LessonWorld w(2, 0);
  Gameplay* g = w.Open(1);
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(w.RunUntil([&] { return g->levelReady && g->HintToolTip->activeSelf(); }));
  ASSERT_FALSE(InputController::canInput());
  GameObject* window = g->gameObject();
  w.stack->PopScreeen();
  w.engine.Destroy(window);
  w.Step();
  EXPECT_TRUE(InputController::canInput());
}

TEST(LessonTest, TheEquippedThemeIsTheFirstEnabledEntryMarkedOn) {
  test::TempFolder folder{"pel_theme_"};
  SettingsStore store(folder.path() + "/s.sqlite3");
  CustomiseCatalogue catalogue;
  for (int id : {0, 3, 7, 11, 12}) catalogue.ThemeDataList.push_back(CatalogueEntry{id, 0});
  EXPECT_EQ(EquippedThemeIndex(catalogue, {"0", "7"}, &store), -1);  // none marked
  store.SetString("statusTheme11", "1");                               // marked but not enabled
  EXPECT_EQ(EquippedThemeIndex(catalogue, {"0", "7"}, &store), -1);
  store.SetString("statusTheme7", "1");
  EXPECT_EQ(EquippedThemeIndex(catalogue, {"0", "7"}, &store), 2);
  store.SetString("statusTheme3", "1");
  EXPECT_EQ(EquippedThemeIndex(catalogue, {"3", "7"}, &store), 1);  // the first one wins
}

struct BackdropCase {
  const char* name;
  int themeIndex;  // catalogue index of the equipped theme
  bool completed;
  bool combo;
  float alpha;
  double hiddenBy;  // seconds after it was shown
};

class Backdrop : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(Backdrop, FadesInToItsAlphaAndHidesAfterItsTime) {
  const BackdropCase c = GetParam();
  LessonWorld w(1, 2);
  CustomiseCatalogue catalogue;
  for (int id = 0; id < 10; ++id) catalogue.ThemeDataList.push_back(CatalogueEntry{id, 0});
  w.profile->customiseData = catalogue;
  const std::string id = std::to_string(c.themeIndex);
  w.profile->userProfileData()->_EnableTheme = {id};
  w.store->SetString("statusTheme" + id, "1");
  Gameplay* g = w.OpenReady();
  ASSERT_NE(g, nullptr);
  g->levelCompleted = c.completed;
  g->CallVideoPowerUse = c.combo;
  GameObject* bg = g->HelpBG.Get();
  bg->SetActive(true);
  Image* image = bg->GetComponent<Image>();
  EXPECT_TRUE(bg->GetComponent<Canvas>()->overrideSorting);
  w.Advance(0.55);
  EXPECT_NEAR(image->color.a, c.alpha, 1e-3f);
  w.Advance(c.hiddenBy - 0.55 - 0.1);
  EXPECT_TRUE(bg->activeSelf());
  w.Advance(0.15);
  EXPECT_FALSE(bg->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Themes, Backdrop,
                         ::testing::Values(BackdropCase{"Theme4Power", 4, false, false, 0.92f, 1.5},
                                           BackdropCase{"Theme9Combo", 9, false, true, 0.92f, 2.6},
                                           BackdropCase{"Theme2Completed", 2, true, false, 0.85f, 3.3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pel
