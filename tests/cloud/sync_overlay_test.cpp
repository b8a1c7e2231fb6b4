// The sync overlay "P_facebookSync" and the sync indicator "FacebookSync" in the main scene's window
// stack: the overlay's message, its checks of the sync's end flag (at once, then every 5 s three times,
// at the latest 120 s), that it never closes a window above it, the profile manager taking it down when
// on top, and the indicator's place, done look and removal.
#include <gtest/gtest.h>

#include "state/cloud/aws_manager.h"
#include "state/cloud/data_base_manager.h"
#include "cloud/sync_overlay.h"
#include "gameplay/level_window_world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

// The end flag is a static that outlives each test, so the fixture clears it before and after; a
// value left true would make the next overlay close at its first check. The world is a member, so
// it already exists when the constructor body runs, and it is destroyed only after the destructor
// body.
class SyncOverlayTest : public ::testing::Test {
 protected:
  SyncOverlayTest() {
    RegisterSyncOverlayTemplates();
    WindowTemplates::Register("OtherPopup", [](const std::string& n) {
      auto root = MakeWindowTemplate(n);
      AddMainContent(root.get(), {200, 100}, Color::White(), false);
      return root;
    });
    DataBaseManager::removedFBSyncLoading = false;
    w.Advance(1.0);  // the menu's first lock
  }
  ~SyncOverlayTest() override { DataBaseManager::removedFBSyncLoading = false; }

  GameObject* OpenOverlay() { return w.stack->SpawnUIScreen(S_FacebookSync::kWindowName, false, true); }
  // Asks about membership of the stack, not about being on top, so it stays true while another
  // popup covers the overlay.
  bool OverlayOpen() const { return w.stack->IsOnStack(FindByPath(w.engine, "UICanvas/P_facebookSync")); }

  test::LevelWindowWorld w;
};

TEST_F(SyncOverlayTest, ShowsItsMessageAndClosesWhenTheFlagIsSeenOrAt120Seconds) {
  struct Case {
    const char* what;
    double flagAt;    // seconds after the opening; < 0: never; 0: already set
    bool popupAbove;  // another popup opened above the overlay after 1 s
    // Seconds after the opening: the overlay must still be there at openUntil and gone at
    // closedBy. A negative closedBy means it must not close by itself. With the flag set at 7 s,
    // the checks at 0 and 5 s have missed it and the one at 10 s sees it, hence 9.9 and 10.2.
    double openUntil, closedBy;
  };
  const Case cases[] = {
      {"flag already set", 0, false, 0, 0.2},
      {"flag at 7 s: the 10 s check", 7, false, 9.9, 10.2},
      {"flag at 12 s: the 15 s check", 12, false, 14.9, 15.2},
      {"flag at 16 s: too late for the checks", 16, false, 119.8, 120.2},
      {"never set", -1, false, 119.8, 120.2},
      {"never set, a popup above", -1, true, 125, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the overlay opens, because the first check comes at once. The -1 of the "never"
    // rows also gives false here, which clears what an earlier row left set.
    DataBaseManager::removedFBSyncLoading = c.flagAt == 0;
    GameObject* overlay = OpenOverlay();
    ASSERT_NE(overlay, nullptr);
    const Text* msg = overlay->Find("SafeArea/MainContent/msg")->GetComponent<Text>();
    EXPECT_EQ(msg->text, "Syncing your progress. This may take a few seconds.");
    EXPECT_EQ(overlay->GetComponent<S_FacebookSync>()->msg, msg->text);
    double t = 0;
    // Takes a time since the opening, not a duration: from t = 7, advanceTo(9.9) runs 2.9 s. A
    // time already reached does nothing, so the first row looks at the overlay before any frame
    // has run.
    auto advanceTo = [&](double to) {
      if (to > t) w.Advance(to - t);
      t = std::max(t, to);
    };
    if (c.popupAbove) {
      advanceTo(1);
      w.stack->SpawnUIScreen("OtherPopup", false, true);
    }
    if (c.flagAt > 0) {
      advanceTo(c.flagAt);
      DataBaseManager::removedFBSyncLoading = true;
    }
    advanceTo(c.openUntil);
    EXPECT_TRUE(OverlayOpen()) << "at " << t << " s";
    if (c.closedBy > 0) {
      advanceTo(c.closedBy);
      EXPECT_FALSE(OverlayOpen()) << "at " << t << " s";
      EXPECT_EQ(w.Top(), "MainMenu");
    } else {
      EXPECT_EQ(w.Top(), "OtherPopup");
      // The first press closes the popup and the second the overlay below it, so the row ends with
      // both windows gone.
      w.stack->OnBackButtonPressed(true);
      w.Advance(1);
      w.stack->OnBackButtonPressed(true);
      w.Advance(1);
    }
    w.Advance(1);
  }
}

TEST_F(SyncOverlayTest, TheProfileManagerTakesTheOverlayDownOnlyWhenItIsOnTop) {
  DataBaseManager* dbm = w.engine.CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
  w.Step();
  OpenOverlay();
  w.Advance(0.5);
  w.stack->SpawnUIScreen("OtherPopup", false, true);
  w.Advance(0.5);
  // The call sets the flag even though it cannot close the covered overlay.
  dbm->removeFBSyncLoading();
  w.Advance(0.5);
  EXPECT_TRUE(DataBaseManager::removedFBSyncLoading);
  EXPECT_EQ(w.Top(), "OtherPopup") << "a window above the overlay is not closed";
  EXPECT_TRUE(OverlayOpen());
  w.stack->OnBackButtonPressed(true);
  w.Advance(1);
  ASSERT_EQ(w.Top(), S_FacebookSync::kWindowName);
  // Only about 2.5 s have passed since the opening, and the wait below ends near 3.5 s. The
  // overlay's own 5 s check has not come yet, so it is this call that closes it.
  dbm->removeFBSyncLoading();
  w.Advance(1);
  EXPECT_FALSE(OverlayOpen());
  EXPECT_EQ(w.Top(), "MainMenu");
}

TEST_F(SyncOverlayTest, IndicatorSitsUnderTheCanvasShowsDoneAndGoes) {
  DataBaseManager* dbm = w.engine.CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
  w.Step();
  dbm->FacebookSyncGameObjet = CreateFacebookSyncIndicator();
  GameObject* indicator = dbm->FacebookSyncGameObjet.Get();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator, FindByPath(w.engine, "UICanvas/FacebookSync"));
  EXPECT_EQ(RectTransform::Ensure(indicator)->anchoredPosition(), (Vec2{0, -90}));
  GameObject* spin = indicator->Find("RoundCircle/Sync-Continue");
  GameObject* done = indicator->Find("RoundCircle/SyncDone");
  ASSERT_TRUE(spin && done);
  EXPECT_TRUE(spin->activeSelf());
  EXPECT_FALSE(done->activeSelf());
  dbm->synCompletd();
  // Brackets the change of look: the spinner is still shown at 0.1 s, the done mark has replaced
  // it by 0.3 s, and the whole indicator is gone by 2.4 s. The raw pointers must not be used after
  // that, so the last checks go by path and handle.
  w.Advance(0.1);
  EXPECT_TRUE(spin->activeSelf());
  w.Advance(0.2);
  EXPECT_FALSE(spin->activeSelf());
  EXPECT_TRUE(done->activeSelf());
  w.Advance(2.1);
  EXPECT_EQ(FindByPath(w.engine, "UICanvas/FacebookSync"), nullptr);
  EXPECT_EQ(dbm->FacebookSyncGameObjet.Get(), nullptr);

  // DestroySync removes a live indicator at once, and does nothing without one.
  dbm->FacebookSyncGameObjet = CreateFacebookSyncIndicator();
  dbm->DestroySync();
  w.Step();
  EXPECT_EQ(FindByPath(w.engine, "UICanvas/FacebookSync"), nullptr);
  // No expectation follows: the test only needs this call to return with the handle empty.
  dbm->DestroySync();
}

}  // namespace
}  // namespace pel
