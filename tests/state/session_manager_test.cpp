// The session manager component on the engine's fake clock: a launch at the main scene's first frame,
// returns after a background stay (119 s continues, 120 s starts a new session and asks for a fetch),
// the resume check 0.1 s after the resume, and the closing moment when the game ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "state/session/session_manager.h"
#include "state/core/settings_keys.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

class SessionManagerTest : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pel-session-mgr-");
    CreateEngine();
    now_ = DeviceMoment{CivilTime{2024, 2, 14, 10, 0, 0, 0}, 0};
    DeviceClock::Set([this] { return now_; });
    SessionManager::PauseResumeSource = &pauseResume_;
    SessionManager::FetchDataAsync = [this] { ++fetches_; };
    SessionManager::UpdateTotalPlayedDays = [this] { ++playedDays_; };
    sub_ = SessionManager::OnSessionChangedEvent.Subscribe([this](const SessionInfo& i) { sessions_.push_back(i); });
  }
  void TearDown() override {
    SessionManager::OnSessionChangedEvent.Unsubscribe(sub_);
    DestroyEngine();
    SessionManager::PauseResumeSource = nullptr;
    SessionManager::FetchDataAsync = nullptr;
    SessionManager::UpdateTotalPlayedDays = nullptr;
    SessionManager::instance.Reset();
    DeviceClock::Set(nullptr);
    CloseStore();
  }
  void StartManager() {
    engine_->RegisterScene("MainScene", [](Engine& e, Scene&) { e.CreateObject("SessionManager")->AddComponent<SessionManager>(); });
    engine_->LoadScene("MainScene");
    Frames(1);
  }
  // The game goes to the background for `seconds` of device time and comes back.
  void Background(int seconds) {
    pauseResume_.Raise(true);
    now_.local = AddSeconds(now_.local, seconds);
    pauseResume_.Raise(false);
  }

  DeviceMoment now_;
  Event<bool> pauseResume_;
  std::vector<SessionInfo> sessions_;
  SubscriptionId sub_ = 0;
  int fetches_ = 0;
  int playedDays_ = 0;
};

TEST_F(SessionManagerTest, LaunchCountsAtTheFirstFrameOfTheMainScene) {
  engine_->RegisterScene("MainScene", [](Engine& e, Scene&) { e.CreateObject("SessionManager")->AddComponent<SessionManager>(); });
  engine_->LoadScene("MainScene");
  EXPECT_TRUE(sessions_.empty());  // counted when it starts, not when it is created
  Frames(1);
  ASSERT_EQ(sessions_.size(), 1u);
  EXPECT_TRUE(sessions_[0].isFreshLaunchSession);
  EXPECT_EQ(SessionManager::Instance()->GetSessionInfo().currentSessionCount, 1);
  EXPECT_EQ(playedDays_, 1);
  EXPECT_EQ(fetches_, 0);
}

TEST_F(SessionManagerTest, ReturnAfter119SecondsContinuesAfter120StartsANewSession) {
  StartManager();
  Background(119);
  Frames(7);  // past the 0.1 s resume check
  EXPECT_EQ(sessions_.size(), 1u);
  EXPECT_FALSE(store_->HasKey(keys::SessionPauseTime));

  Background(120);
  Frames(5);  // 0.083 s: the check has not run yet
  EXPECT_EQ(sessions_.size(), 1u);
  Frames(2);
  ASSERT_EQ(sessions_.size(), 2u);
  EXPECT_FALSE(sessions_[1].isFreshLaunchSession);
  EXPECT_EQ(sessions_[1].sessionBackgroundDuration, 120 * kMicrosPerSecond);
  EXPECT_EQ(sessions_[1].currentSessionCount, 2);
  EXPECT_EQ(fetches_, 1);
}

TEST_F(SessionManagerTest, ClosingTheGameStoresTheClosingMoment) {
  StartManager();
  now_.local = AddSeconds(now_.local, 42);
  DestroyEngine();  // the game ends: the manager is disabled
  EXPECT_EQ(store_->GetString(keys::SessionLastClosedTime), EncodeSessionMoment(now_));
}

TEST_F(SessionManagerTest, NextDayLaunchAfterTheGameClosedStartsTheDayAtOne) {
  now_ = DeviceMoment{CivilTime{2024, 2, 14, 23, 50, 0, 0}, 0};
  StartManager();
  now_.local = AddSeconds(now_.local, 300);
  DestroyEngine();  // closed at 23:55 on day 45
  SessionManager::instance.Reset();
  EXPECT_EQ(store_->GetInt(keys::SessionDayKey(2024, 45)), 1);

  CreateEngine();
  now_ = DeviceMoment{CivilTime{2024, 2, 15, 8, 0, 0, 0}, 0};
  StartManager();
  ASSERT_EQ(sessions_.size(), 2u);
  EXPECT_TRUE(sessions_[1].isFreshLaunchSession);
  EXPECT_EQ(sessions_[1].currentSessionCount, 2);
  EXPECT_EQ(sessions_[1].sessionCountOfDay, 1);
  EXPECT_EQ(sessions_[1].lastSessionLength, 300 * kMicrosPerSecond);
  EXPECT_FALSE(store_->HasKey(keys::SessionDayKey(2024, 45)));
  EXPECT_EQ(store_->GetInt(keys::SessionDayKey(2024, 46)), 1);
  EXPECT_EQ(playedDays_, 2);
}

}  // namespace
}  // namespace pel
