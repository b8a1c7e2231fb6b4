// The erasure windows over the main menu. Without a cloud: offline the request and the cancels open
// "ConnectionLostPopup" and nothing else; with no answer the overlay stays until the 45 s time-out,
// which hides it and opens "GDPRConnectionError", the device unchanged; the information window shows the
// due time on both layouts and goes straight back to the main menu, taking every window with it; the
// notice's back key asks the quit question and keeps the notice. On the local cloud: a request writes the
// profile row's three attributes and the pending-request row, then stores the due time and opens the
// information; its cancel (and the notice's) writes the row again, deletes the pending row, clears the
// device and lets the back key through; a maker's server that errors leaves it all to the time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "cloud/sync_overlay.h"
#include "consent/consent_windows.h"
#include "consent/erasure_windows.h"
#include "platform/net/cloud_config.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/input_controller.h"
#include "shell/windows/quit_game_popup.h"
#include "startup/startup_world.h"
#include "state/cloud/aws_manager.h"
#include "state/cloud/data_base_manager.h"
#include "state/cloud/ip_address_manager.h"
#include "state/config/gdpr_controller.h"
#include "support/cloud_env.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

// 2024-05-10 23:59:00 UTC, the due time of a request made at 2024-05-03 10:20:30.
constexpr const char* kDue = "1715385540";
// 2099-12-31 23:59:00 UTC: pending for as long as any test runs (a notice whose request is due gives way).
constexpr const char* kFutureDue = "4102444740";

class ErasureWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<test::StartupWorld>();
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    RegisterShellWindowTemplates();
    RegisterSyncOverlayTemplates();
  }
  void TearDown() override {
    DataBaseManager::showCommonSync = nullptr;
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    s.reset();
    AWSManager::SetCloudConfig(CloudConfig{});
    AWSManager::OnAWSInitDone.Clear();
    AWSManager::OnAWSUniqueIdFatched.Clear();
    IpAddressManager::OnIpAddressFetched.Clear();
    DataBaseManager::OnDataInsertTedInAws.Clear();
  }
  SettingsStore& store() { return *s->w.store; }
  std::string Top() { return s->Top(); }
  void Open(const char* window) {
    ASSERT_NE(s->w.stack->SpawnUIScreen(window, false, true), nullptr);
    s->w.Advance(0.8);
    ASSERT_EQ(Top(), window);
  }
  // The shown layout's object: "popup_P" in portrait, "popup_L" in landscape.
  ::testing::AssertionResult Tap(const std::string& window, const std::string& object, const char* layout = "MainContent") {
    return test::Tap(s->w.harness, "UICanvas/" + window + "/SafeArea/" + layout + "/" + object);
  }
  std::string TextAt(const std::string& path) {
    GameObject* o = s->w.stack->PeekScreen()->Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  bool Overlay() {
    DataBaseManager* db = DataBaseManager::instance.Get();
    return db && db->commonSyncShown();
  }
  std::unique_ptr<test::StartupWorld> s;
};

TEST_F(ErasureWindows, OfflineEveryStepOpensTheConnectionLostWindowOnly) {
  GDPRController::SetDeleteReqTime(kFutureDue, &store());
  DeviceNetwork::SetInternetAvailable(false);
  struct Case {
    const char* window;
    const char* button;
    const char* layout;
  };
  for (const Case& c : {Case{"PersonalizeDataDeleteRequest", "btnEraseMyData", "popup_P"},
                        Case{"PersonalizeDataDeleteInfo", "btnCancelRequest", "popup_P"},
                        Case{"PersonalizeDeleteNotice", "btnCancelErase", "MainContent"}}) {
    SCOPED_TRACE(c.window);
    Open(c.window);
    ASSERT_TRUE(Tap(c.window, c.button, c.layout));
    s->w.Advance(0.2);
    EXPECT_EQ(Top(), c.window);
    s->w.Advance(0.2);
    EXPECT_EQ(Top(), "ConnectionLostPopup");
    EXPECT_FALSE(InputController::isLoading);
    s->w.stack->OnBackButtonPressed(true);
    s->w.stack->OnBackButtonPressed(true);  // the notice lets nothing through: it stays
    s->w.Advance(0.6);
    while (Top() != "MainMenu") s->w.engine.Destroy(s->w.stack->PopScreeen()), s->w.Advance(0.1);
  }
  EXPECT_EQ(store().GetString("DataEraseEndDate", ""), kFutureDue);
}

TEST_F(ErasureWindows, WithoutAnAnswerTheTimeOutHidesTheOverlayAndOpensTheError) {
  // A cloud client without a cloud: the server's time never comes.
  s->w.engine.CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
  s->w.engine.CreateObject("AWSManager")->AddComponent<AWSManager>();
  Open("PersonalizeDataDeleteRequest");
  ASSERT_TRUE(Tap("PersonalizeDataDeleteRequest", "btnEraseMyData", "popup_P"));
  s->w.Advance(0.4);
  EXPECT_TRUE(Overlay());
  EXPECT_FALSE(InputController::canInput());
  s->w.Advance(44.0);
  EXPECT_TRUE(Overlay());
  EXPECT_EQ(Top(), "PersonalizeDataDeleteRequest");
  s->w.Advance(1.0);
  EXPECT_FALSE(Overlay());
  EXPECT_EQ(Top(), "GDPRConnectionError");
  EXPECT_FALSE(store().HasKey("DataEraseEndDate"));
  s->w.Advance(0.8);
  ASSERT_TRUE(Tap("GDPRConnectionError", "btnOk"));
  s->w.Advance(0.5);
  EXPECT_EQ(Top(), "PersonalizeDataDeleteRequest");
  s->w.Advance(0.5);  // the OK button's own lock
  EXPECT_FALSE(InputController::isLoading);
  EXPECT_TRUE(InputController::canInput());
}

TEST_F(ErasureWindows, TheInformationShowsTheDueTimeInBothLayoutsAndGoesBackToTheMenu) {
  GDPRController::SetDeleteReqTime(kDue, &store());
  for (const char* n : {"DailyChallenge", "DailyChallengeEnable"}) Open(n);
  Open("PersonalizeDataDeleteInfo");
  EXPECT_EQ(TextAt("SafeArea/popup_P/EraseTimeText"), "May 10, 2024 11:59 PM UTC");
  EXPECT_EQ(TextAt("SafeArea/popup_L/EraseTimeText_L"), "May 10, 2024 11:59 PM UTC");
  GameObject* info = s->w.stack->PeekScreen();
  EXPECT_TRUE(info->Find("SafeArea/popup_P")->activeSelf());
  EXPECT_FALSE(info->Find("SafeArea/popup_L")->activeSelf());
  // Back (the key as well as the button) unwinds to the menu: every window above it is gone.
  test::PressBack(s->w.harness);
  s->w.Advance(0.5);
  EXPECT_EQ(Top(), "MainMenu");
  EXPECT_EQ(s->w.stack->WindowsTopFirst().size(), 1u);
  EXPECT_EQ(FindObject("UICanvas/DailyChallenge"), nullptr);
  EXPECT_EQ(FindObject("UICanvas/PersonalizeDataDeleteInfo"), nullptr);
}

TEST_F(ErasureWindows, TheNoticesBackKeyAsksTheQuitQuestionAndKeepsTheNotice) {
  GDPRController::SetDeleteReqTime(kFutureDue, &store());
  Open("PersonalizeDeleteNotice");
  EXPECT_EQ(TextAt("SafeArea/MainContent/EraseDate"), "December 31, 2099 11:59 PM UTC");
  test::PressBack(s->w.harness);
  s->w.Advance(0.8);
  EXPECT_EQ(Top(), "QuitGamePopup");
  s->w.stack->OnBackButtonPressed(true);
  s->w.Advance(0.5);
  EXPECT_EQ(Top(), "PersonalizeDeleteNotice");
}

TEST_F(ErasureWindows, ThePendingNoticeGivesWayToTheErasedNoticeOnceDueWhichOnlyClosesAndErases) {
  int erased = 0;
  GDPRController::eraseAtQuit = [&] { ++erased; };
  const DeviceMoment now = DeviceClock::Now();
  const std::int64_t nowUnix = UnixSecondsFromCivil(now.local) - now.utcOffsetSeconds;
  GDPRController::SetDeleteReqTime(std::to_string(nowUnix + 3), &store());
  Open("PersonalizeDeleteNotice");
  s->w.Advance(1.5);
  EXPECT_EQ(Top(), "PersonalizeDeleteNotice");
  s->w.Advance(1.5);
  ASSERT_EQ(Top(), "PersonalizeDataErasedNotice");
  std::string names;
  for (GameObject* w : s->w.stack->WindowsTopFirst()) names += w->name() + " ";
  EXPECT_EQ(s->w.stack->WindowsTopFirst().size(), 2u) << "the pending notice made way: " << names;
  s->w.Advance(0.8);
  test::PressBack(s->w.harness);
  s->w.Advance(0.5);
  EXPECT_EQ(Top(), "PersonalizeDataErasedNotice");
  EXPECT_EQ(erased, 0);
  s->w.Advance(1.0);  // the back key's own lock
  ASSERT_TRUE(InputController::canInput());
  ASSERT_TRUE(Tap("PersonalizeDataErasedNotice", "btnOk"));
  s->w.Advance(0.5);
  EXPECT_EQ(erased, 1);
  EXPECT_TRUE(store().HasKey("DataEraseEndDate")) << "the window erases nothing itself: the program does, last";
  GDPRController::eraseAtQuit = nullptr;
}

// ---- On the local cloud ----

class ErasureOnTheLocalCloud : public ErasureWindows {
 protected:
  // The cloud managers in the world's engine, started, with the identity known.
  bool StartCloud(const std::string& makerBase = "") {
    if (test::CloudFile().empty()) return false;
    auto c = LoadCloudConfig(test::CloudFile());
    EXPECT_TRUE(c.ok());
    if (!makerBase.empty()) c->makerLive = c->makerTest = makerBase;
    AWSManager::SetCloudConfig(*c);
    s->w.engine.CreateObject("IpAddressManager")->AddComponent<IpAddressManager>();
    aws = s->w.engine.CreateObject("AWSManager")->AddComponent<AWSManager>();
    s->w.engine.CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
    // The local cloud may answer a whole request within a frame or two: every showing is counted.
    DataBaseManager::showCommonSync = [this, view = DataBaseManager::showCommonSync](bool shown) {
      if (shown) ++overlayShown;
      if (view) view(shown);
    };
    s->w.Step();
    aws->callInitOfAwsData();
    EXPECT_TRUE(Pump([&] {
      DataBaseManager* db = DataBaseManager::instance.Get();
      return !aws->UniqueId().empty() && db && !db->syncing() && db->outstanding() == 0;
    }));
    return true;
  }
  bool Pump(const std::function<bool()>& done, int frames = 1500) {
    for (int i = 0; i < frames && !done(); ++i) {
      if (aws && aws->services()) aws->services()->http().WaitIdle();
      s->w.Step();
    }
    return done();
  }
  std::optional<TableRow> Row(const char* table, const char* key) {
    std::optional<TableRow> row;
    bool done = false;
    TableQuery q{table, std::string(key) + " = :id", {{":id", {AttrType::S, aws->UniqueId()}}}};
    aws->services()->tables().Query(q, [&](const TablePage& page) {
      if (page.ok && !page.rows.empty()) row = page.rows.front();
      done = true;
    });
    EXPECT_TRUE(Pump([&] { return done; }));
    return row;
  }
  static std::string Attr(const std::optional<TableRow>& row, const char* name) {
    if (!row) return "<no row>";
    const AttrValue* v = FindAttr(*row, name);
    return v ? v->text : "<absent>";
  }
  static std::int64_t NowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  // Makes a request through the request window; true when the information window opened.
  bool Request() {
    Open("PersonalizeDataDeleteRequest");
    const int shown = overlayShown;
    EXPECT_TRUE(Tap("PersonalizeDataDeleteRequest", "btnEraseMyData", "popup_P"));
    const bool done = Pump([&] { return Top() == "PersonalizeDataDeleteInfo"; });
    EXPECT_EQ(overlayShown, shown + 1);
    return done;
  }
  AWSManager* aws = nullptr;
  int overlayShown = 0;
};

TEST_F(ErasureOnTheLocalCloud, ARequestWritesBothRowsThenStoresTheDueTime) {
  if (!StartCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  const std::int64_t before = NowUnix();
  ASSERT_TRUE(Request());
  EXPECT_FALSE(Overlay());
  EXPECT_FALSE(InputController::isLoading);
  const std::string due = store().GetString("DataEraseEndDate", "");
  // The server's date's 23:59:00 plus seven days (the server is asked now).
  const std::string expected = GDPRController::GetDataErasureTimestampServer(CivilFromUnixSeconds(before));
  const std::string expectedLater = GDPRController::GetDataErasureTimestampServer(CivilFromUnixSeconds(NowUnix()));
  EXPECT_TRUE(due == expected || due == expectedLater) << due;
  EXPECT_EQ(store().GetInt("DeleteReqStatus", 0), 1);
  EXPECT_NE(store().GetString("DeleteReqCurrentTimeStamp", "NULL"), "NULL");
  const auto profile = Row(AWSManager::kProfileTable, "UniqueId");
  EXPECT_EQ(Attr(profile, "delete_request_status"), "True");
  EXPECT_EQ(Attr(profile, "delete_request_timestamp"), due);
  EXPECT_EQ(Attr(profile, "delete_request_current_timestamp"), store().GetString("DeleteReqCurrentTimeStamp", ""));
  const auto pending = Row(AWSManager::kDeleteReqTable, "Unique_Id");
  EXPECT_EQ(Attr(pending, "GameName"), "PelmoraPuzzles");
  EXPECT_EQ(Attr(pending, "Delete_Time"), GDPRController::DeleteTimeText(due).value_or("?"));
  EXPECT_EQ(TextAt("SafeArea/popup_P/EraseTimeText"), GDPRController::DueTimeDisplay(due));
}

TEST_F(ErasureOnTheLocalCloud, EitherCancelClearsTheRowsAndTheDeviceAndLetsTheBackKeyThrough) {
  if (!StartCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  struct Case {
    const char* window;
    const char* button;
    const char* layout;
  };
  for (const Case& c : {Case{"PersonalizeDataDeleteInfo", "btnCancelRequest", "popup_P"},
                        Case{"PersonalizeDeleteNotice", "btnCancelErase", "MainContent"}}) {
    SCOPED_TRACE(c.window);
    ASSERT_TRUE(Request());
    ASSERT_TRUE(Row(AWSManager::kDeleteReqTable, "Unique_Id").has_value());
    if (std::string(c.window) != Top()) {
      s->w.stack->OnBackButtonPressed(true);  // the information goes back to the menu
      s->w.Advance(0.5);
      Open(c.window);
    }
    s->w.Advance(0.5);
    const int shown = overlayShown;
    ASSERT_TRUE(Tap(c.window, c.button, c.layout));
    ASSERT_TRUE(Pump([&] { return Top() == "MainMenu"; }));
    EXPECT_EQ(overlayShown, shown + 1);
    EXPECT_FALSE(Overlay());
    EXPECT_FALSE(store().HasKey("DataEraseEndDate"));
    EXPECT_EQ(store().GetInt("DeleteReqStatus", 1), 0);
    const auto profile = Row(AWSManager::kProfileTable, "UniqueId");
    EXPECT_EQ(Attr(profile, "delete_request_status"), "False");
    EXPECT_EQ(Attr(profile, "delete_request_timestamp"), "NULL");
    EXPECT_FALSE(Row(AWSManager::kDeleteReqTable, "Unique_Id").has_value());
  }
}

TEST_F(ErasureOnTheLocalCloud, AMakersServerThatErrorsLeavesEverythingToTheTimeOut) {
  if (test::StandIn("ERROR").empty()) GTEST_SKIP() << test::kNoLocalCloud;
  if (!StartCloud(test::StandIn("ERROR") + "/")) GTEST_SKIP() << test::kNoLocalCloud;
  Open("PersonalizeDataDeleteRequest");
  ASSERT_TRUE(Tap("PersonalizeDataDeleteRequest", "btnEraseMyData", "popup_P"));
  s->w.Advance(0.4);
  Pump([] { return false; }, 30);  // the server's answer has come and gone
  EXPECT_TRUE(Overlay());
  s->w.Advance(45.0);
  EXPECT_EQ(Top(), "GDPRConnectionError");
  EXPECT_FALSE(Overlay());
  EXPECT_FALSE(store().HasKey("DataEraseEndDate"));
  // The row as the launch wrote it: no request.
  const auto profile = Row(AWSManager::kProfileTable, "UniqueId");
  EXPECT_EQ(Attr(profile, "delete_request_status"), "False");
  EXPECT_FALSE(GDPRController::UnixTimeStampToDateTime(Attr(profile, "delete_request_timestamp")).has_value());
  EXPECT_FALSE(Row(AWSManager::kDeleteReqTable, "Unique_Id").has_value());
}

}  // namespace
}  // namespace pel
