// The pause popup over the real level window: it holds the level clock while open (however it
// closes), its switches, resume, home to the menu, the theme shop, and its match layout.
#include <gtest/gtest.h>

#include "gameplay/display/pause_popup.h"
#include "level_window_world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "customise/customize_shop_popup.h"
#include "kit/popups/notice_popups.h"
#include "shell/audio/audio_manager.h"
#include "state/core/settings_keys.h"

namespace pel {
namespace {

// Ends in a slash so a child's name can be appended directly; the lookup of the panel itself has
// to spell the path without it.
constexpr const char* kPopup = "UICanvas/PausePopup/SafeArea/MainContent/";

class PausePopupTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the world already exists when the constants are
  // reset and the level opens. EXPECT is used because a fatal ASSERT cannot return from a
  // constructor.
  PausePopupTest() {
    Constants::ResetToDefaults();
    w.PersistentBoard(1, {"02:aa 13:ab", "13:bb 02:ab"});
    g = w.Open(1);
    EXPECT_TRUE(w.WaitReady(g));
  }
  // The audio switches and constants are static and outlive the world, so a test that turned sound
  // off would otherwise pass that on to the next one.
  ~PausePopupTest() override {
    AudioManager::SetSoundStatus(true);
    AudioManager::SetMusicStatus(true);
    Constants::ResetToDefaults();
  }
  // Invokes the button directly, without a pointer event, then runs the engine for `after` seconds
  // so the windows can settle. A failed ASSERT leaves only this helper and the calling test goes
  // on, which is why callers check the top window themselves.
  void Press(std::string_view path, double after = 1.0) {
    GameObject* o = FindByPath(w.engine, path);
    ASSERT_TRUE(o && o->GetComponent<Button>()) << path;
    o->GetComponent<Button>()->Invoke();
    w.Advance(after);
  }
  void OpenPause() {
    Press("UICanvas/Gameplay/SafeArea/NormalGamePlay/TopPanel_P/btnPause");
    ASSERT_EQ(w.Top(), "PausePopup");
  }
  // The knob rests at x = 30 when on and -30 when off. The popup must be open, as the lookup is
  // not checked for null.
  float KnobX(const char* toggle) {
    return FindByPath(w.engine, std::string(kPopup) + toggle + "/btnOn/btnOn_sliced")
        ->GetComponent<RectTransform>()
        ->anchoredPosition()
        .x;
  }
  test::LevelWindowWorld w;
  Gameplay* g = nullptr;
};

// Both buttons run in one world, so the second pass also proves that the first left the level
// usable.
TEST_F(PausePopupTest, TheClockIsHeldWhileThePopupIsOpenAndResumeOrCloseReleasesIt) {
  for (const char* button : {"btnResume", "btnClose"}) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(Constants::isGamePause);
    OpenPause();
    EXPECT_TRUE(Constants::isGamePause);
    Press(std::string(kPopup) + button);
    EXPECT_EQ(w.Top(), "Gameplay");
    EXPECT_FALSE(Constants::isGamePause);
  }
  // The back key closes it too, and the clock counts again.
  OpenPause();
  w.stack->OnBackButtonPressed(false);
  w.Advance(1);
  EXPECT_EQ(w.Top(), "Gameplay");
  EXPECT_FALSE(Constants::isGamePause);
}

TEST_F(PausePopupTest, HomeLeavesTheLevelForTheMenu) {
  OpenPause();
  // The handle reads as null once the window is destroyed, whereas the raw pointer g would dangle.
  Handle<Gameplay> level = g;
  Press(std::string(kPopup) + "btnHome", 2.0);
  EXPECT_EQ(w.Top(), "MainMenu");
  EXPECT_FALSE(level.Get());
  EXPECT_FALSE(Constants::isGamePause);
}

TEST_F(PausePopupTest, TheSoundSwitchMovesAtOnceAndFlipsSoundHalfASecondLaterMusicAtOnce) {
  OpenPause();
  EXPECT_FLOAT_EQ(KnobX("tSound"), 30);
  EXPECT_FLOAT_EQ(KnobX("tMusic"), 30);
  // Invoked without Press, whose one-second wait would skip the moment at 0.3 s when the knob has
  // moved but sound is still on; by 0.6 s it is off.
  FindByPath(w.engine, std::string(kPopup) + "tSound")->GetComponent<Button>()->Invoke();
  w.Advance(0.3);
  EXPECT_FLOAT_EQ(KnobX("tSound"), -30);
  EXPECT_TRUE(AudioManager::isSoundEnabled());
  w.Advance(0.3);
  EXPECT_FALSE(AudioManager::isSoundEnabled());
  w.Advance(1);
  FindByPath(w.engine, std::string(kPopup) + "tMusic")->GetComponent<Button>()->Invoke();
  // No time has passed since the click, so music must flip within the call itself.
  EXPECT_FALSE(AudioManager::isMusicEnabled());
  w.Advance(0.3);
  EXPECT_FLOAT_EQ(KnobX("tMusic"), -30);
  // Opened again, both switches show the states as they are, without moving.
  Press(std::string(kPopup) + "btnResume");
  OpenPause();
  EXPECT_FLOAT_EQ(KnobX("tSound"), -30);
  EXPECT_FLOAT_EQ(KnobX("tMusic"), -30);
}

TEST_F(PausePopupTest, TheThemeShopOpensOnTheStoredTab) {
  w.store->SetInt(keys::LastOpenedCustomiseTab, 2);
  OpenPause();
  Press(std::string(kPopup) + "SpotShop");
  ASSERT_EQ(w.Top(), "CustomizeShopPopup");
  EXPECT_EQ(w.stack->PeekScreen()->GetComponent<CustomizeShopPopup>()->shownTab(), 2);
  EXPECT_TRUE(Constants::isGamePause);  // the pause popup is still open below
}

TEST_F(PausePopupTest, InAMatchThePanelIsLowerAndHasNoThemeShop) {
  // Set before the popup opens, while the level beneath was opened as a normal game.
  w.profile->SetGameType(GameType::MultiplayerMode);
  OpenPause();
  EXPECT_FALSE(FindByPath(w.engine, std::string(kPopup) + "SpotShop")->activeSelf());
  EXPECT_FLOAT_EQ(FindByPath(w.engine, "UICanvas/PausePopup/SafeArea/MainContent")->GetComponent<RectTransform>()->sizeDelta().y,
                  PausePopup::kMatchPanelHeight);
  w.profile->SetGameType(GameType::NormalMode);
}

}  // namespace
}  // namespace pel
