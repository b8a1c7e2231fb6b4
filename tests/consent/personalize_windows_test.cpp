// The personalised-ads windows of the settings screen and the consent window's terms, and the legal
// window, over the main menu: switching off asks for a confirmation whose agree stores the choice,
// writes the cloud row and closes both; switching on stores, writes and closes only its own window; the
// terms window's toggles act at once (on while on does nothing, off asks, going back returns them to
// on, agreeing stores without a cloud write and closes both); the legal window's data request opens the
// erasure request, or the pending request's information; every page link goes through the opener,
// which keeps the address and shows it on the window.
#include <gtest/gtest.h>

#include <string>

#include "consent/consent_windows.h"
#include "consent/personalize_windows.h"
#include "platform/services/link_opener.h"
#include "platform/services/rewarded_video.h"
#include "startup/startup_world.h"
#include "state/config/gdpr_controller.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

class PersonalizeWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<test::StartupWorld>();
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    GDPRController::GetGDPR_Data(&store());
    ConsentHooks::updatePersonalizeData = [this] { ++cloudWrites; };
    UserProfile::promptHooks.openUrl = [](const std::string& url) { LinkOpener::Open(url); };
    LinkOpener::ResetForTests();
    for (const char* n : {"PersonalizeDataDeleteRequest", "PersonalizeDataDeleteInfo"})
      if (!WindowTemplates::Has(n)) test::RegisterTestWindow(n);
  }
  void TearDown() override {
    ConsentHooks::updatePersonalizeData = nullptr;
    UserProfile::promptHooks.openUrl = nullptr;
    LinkOpener::ResetForTests();
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    s.reset();
  }
  SettingsStore& store() { return *s->w.store; }
  std::string Top() { return s->Top(); }
  void Open(const char* window) {
    s->w.stack->SpawnUIScreen(window, false, true);
    s->w.Advance(0.8);  // the opening's input lock
    ASSERT_EQ(Top(), window);
  }
  ::testing::AssertionResult Tap(const std::string& window, const std::string& object) {
    return test::Tap(s->w.harness, "UICanvas/" + window + "/SafeArea/MainContent/" + object);
  }
  void Personalised(bool on) {
    GDPRController::UserGDPR_Data().ads_personalized_status = on;
    GDPRController::SetGDPR_Data(&store());
  }
  Toggle* TermsToggle(const char* name) {
    GameObject* o = s->w.stack->PeekScreen()->Find(std::string("SafeArea/MainContent/") + name);
    return o ? o->GetComponent<Toggle>() : nullptr;
  }
  std::unique_ptr<test::StartupWorld> s;
  int cloudWrites = 0;
};

TEST_F(PersonalizeWindows, SwitchingOffAsksThenStoresWritesTheCloudAndClosesBoth) {
  Personalised(true);
  Open("PersonalizeOfferOff");
  ASSERT_TRUE(Tap("PersonalizeOfferOff", "btnOff"));
  s->w.Advance(0.2);
  EXPECT_EQ(Top(), "PersonalizeOfferOff");  // after the 0.3 s delay
  s->w.Advance(0.9);
  ASSERT_EQ(Top(), "PersonalizeOfferOffConfiration");
  ASSERT_TRUE(Tap("PersonalizeOfferOffConfiration", "btnAgree"));
  s->w.Advance(1.0);
  EXPECT_EQ(store().GetInt("ads_personalized_status", 1), 0);
  EXPECT_EQ(store().GetInt("ads_personalized_modified", 0), 1);
  EXPECT_NE(store().GetString("ads_personalized_timeStamp", "NULL"), "NULL");
  EXPECT_EQ(cloudWrites, 1);
  EXPECT_EQ(GoogleAdMobController::npaValue, 1);
  EXPECT_EQ(Top(), "MainMenu");
}

TEST_F(PersonalizeWindows, SwitchingOnStoresWritesTheCloudAndClosesOnlyItsWindow) {
  Personalised(false);
  Open("PersonalizeOfferOff");  // any window beneath: only the top one closes
  s->w.stack->SpawnUIScreen("PersonalizeOfferOn", false, true);
  s->w.Advance(0.8);
  ASSERT_EQ(Top(), "PersonalizeOfferOn");
  ASSERT_TRUE(Tap("PersonalizeOfferOn", "btnOn"));
  s->w.Advance(1.0);
  EXPECT_EQ(store().GetInt("ads_personalized_status", 0), 1);
  EXPECT_EQ(store().GetInt("ads_personalized_modified", 0), 1);
  EXPECT_EQ(cloudWrites, 1);
  EXPECT_EQ(GoogleAdMobController::npaValue, 0);
  EXPECT_EQ(Top(), "PersonalizeOfferOff");
}

TEST_F(PersonalizeWindows, CloseButtonsLeaveTheChoiceAlone) {
  for (const char* window : {"PersonalizeOfferOff", "PersonalizeOfferOn", "PersonalizeOfferLegal", "PersonalizeOfferTermsAndPolicy"}) {
    SCOPED_TRACE(window);
    Open(window);
    ASSERT_TRUE(Tap(window, "btnClose"));
    s->w.Advance(0.8);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_FALSE(store().HasKey("ads_personalized_modified") && store().GetInt("ads_personalized_modified", 0) == 1);
  }
  EXPECT_EQ(cloudWrites, 0);
}

TEST_F(PersonalizeWindows, TheTermsTogglesActAtOnceAndGoingBackTurnsThemOnAgain) {
  Personalised(true);
  Open("PersonalizeOfferTermsAndPolicy");
  Toggle* on = TermsToggle("tglPersonalizeOn");
  Toggle* off = TermsToggle("tglPersonalizeOff");
  ASSERT_TRUE(on && off);
  EXPECT_TRUE(on->isOn());
  EXPECT_FALSE(off->isOn());
  // On while on: nothing.
  ASSERT_TRUE(Tap("PersonalizeOfferTermsAndPolicy", "tglPersonalizeOn"));
  s->w.Advance(0.5);
  EXPECT_EQ(Top(), "PersonalizeOfferTermsAndPolicy");
  EXPECT_TRUE(on->isOn());
  EXPECT_EQ(store().GetInt("ads_personalized_modified", 0), 0);
  // Off asks at once (no input gate, no delay); going back returns the toggles to on.
  InputController::DisableInputForDelay(5.0f);
  ASSERT_TRUE(Tap("PersonalizeOfferTermsAndPolicy", "tglPersonalizeOff"));
  EXPECT_EQ(Top(), "PersonalizeOfferTemsPolicyConfirmation");
  s->w.Advance(5.5);
  ASSERT_TRUE(Tap("PersonalizeOfferTemsPolicyConfirmation", "btnGoBack"));
  s->w.Advance(0.8);
  ASSERT_EQ(Top(), "PersonalizeOfferTermsAndPolicy");
  EXPECT_TRUE(on->isOn());
  EXPECT_FALSE(off->isOn());
  EXPECT_EQ(store().GetInt("ads_personalized_status", 1), 1);
  // Off again and agree: stored, no cloud write, both windows closed.
  ASSERT_TRUE(Tap("PersonalizeOfferTermsAndPolicy", "tglPersonalizeOff"));
  s->w.Advance(0.8);
  ASSERT_TRUE(Tap("PersonalizeOfferTemsPolicyConfirmation", "btnAgree"));
  s->w.Advance(0.8);
  EXPECT_EQ(store().GetInt("ads_personalized_status", 1), 0);
  EXPECT_EQ(store().GetInt("ads_personalized_modified", 0), 1);
  EXPECT_EQ(GoogleAdMobController::npaValue, 1);
  EXPECT_EQ(cloudWrites, 0);
  EXPECT_EQ(Top(), "MainMenu");
  // Shown again, the toggles follow the stored choice; on stores it and closes the window.
  Open("PersonalizeOfferTermsAndPolicy");
  EXPECT_FALSE(TermsToggle("tglPersonalizeOn")->isOn());
  EXPECT_TRUE(TermsToggle("tglPersonalizeOff")->isOn());
  ASSERT_TRUE(Tap("PersonalizeOfferTermsAndPolicy", "tglPersonalizeOn"));
  EXPECT_EQ(store().GetInt("ads_personalized_status", 0), 1);
  s->w.Advance(0.5);
  EXPECT_EQ(Top(), "MainMenu");
  EXPECT_EQ(cloudWrites, 0);
}

TEST_F(PersonalizeWindows, TheConsentWindowsTermsLinkOpensTheTermsOverIt) {
  store().DeleteKey(keys::GDPRPopup);
  s->chain->ConsentStep();
  s->w.Advance(0.8);
  ASSERT_EQ(Top(), "GDPRPopup");
  ASSERT_TRUE(Tap("GDPRPopup", "btnTermsAndPolicy"));
  s->w.Advance(0.1);
  EXPECT_EQ(Top(), "GDPRPopup");  // after its 0.2 s delay
  s->w.Advance(0.8);
  ASSERT_EQ(Top(), "PersonalizeOfferTermsAndPolicy");
  ASSERT_TRUE(Tap("PersonalizeOfferTermsAndPolicy", "btnClose"));
  s->w.Advance(0.8);
  EXPECT_EQ(Top(), "GDPRPopup");
  EXPECT_FALSE(store().HasKey(keys::GDPRPopup));  // nothing accepted on the way
}

TEST_F(PersonalizeWindows, TheDataRequestOpensTheRequestOrThePendingRequestsInformation) {
  for (const bool pending : {false, true}) {
    SCOPED_TRACE(pending);
    if (pending) GDPRController::SetDeleteReqTime("4102444800", &store());
    Open("PersonalizeOfferLegal");
    ASSERT_TRUE(Tap("PersonalizeOfferLegal", "btnDataRequest"));
    s->w.Advance(1.0);
    EXPECT_EQ(Top(), pending ? "PersonalizeDataDeleteInfo" : "PersonalizeDataDeleteRequest");
    s->w.stack->OnBackButtonPressed(true);
    s->w.Advance(0.5);
    EXPECT_EQ(Top(), "MainMenu");  // the legal window closed first
  }
}

TEST_F(PersonalizeWindows, PageLinksGoThroughTheOpenerAndShowTheAddress) {
  for (const char* window : {"PersonalizeOfferOff", "PersonalizeOfferOn", "PersonalizeOfferLegal", "PersonalizeOfferTermsAndPolicy"}) {
    for (const auto& [button, url] : {std::pair{"btnPrivacyPolicy", &ConsentLinks::privacyPolicy},
                                      std::pair{"btnTermsPolicy", &ConsentLinks::termsOfService}}) {
      SCOPED_TRACE(std::string(window) + " " + button);
      LinkOpener::ResetForTests();
      Open(window);
      ASSERT_TRUE(Tap(window, button));
      s->w.Advance(0.2);
      EXPECT_TRUE(LinkOpener::Opened().empty());  // after the 0.3 s delay
      s->w.Advance(0.3);
      ASSERT_EQ(LinkOpener::Opened().size(), 1u);
      EXPECT_EQ(LinkOpener::Opened().back(), *url);
      GameObject* line = s->w.stack->PeekScreen()->Find("SafeArea/MainContent/txt_link");
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->GetComponent<Text>()->text, *url);
      EXPECT_EQ(Top(), window);
      s->w.stack->OnBackButtonPressed(true);
      s->w.Advance(0.5);
    }
  }
}

}  // namespace
}  // namespace pel
