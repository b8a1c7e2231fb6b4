// The consent windows over the main menu: outside the consent region the Accept settles everything at
// once (both answers stored, the record with its time, the services started, level 1 0.2 s later);
// in the region (or with an unknown region) the question opens and refuses the back key until answered;
// accepting it stores the choice (which survives a reload), declining asks for a confirmation whose
// go-back returns to the refusing question and whose agree closes both and stores the non-personalised
// choice; a question left open is asked again at the next start.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "consent/consent_windows.h"
#include "platform/services/rewarded_video.h"
#include "startup/startup_world.h"
#include "state/config/gdpr_controller.h"
#include "state/config/sdk_initializer.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

class ConsentWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<test::StartupWorld>();
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    s->w.PersistentBoard(1, {"02:aa 13:ab 02:bb", "13:ac 02:cb 13:bd"});
    s->w.store->DeleteKey(keys::GDPRPopup);
    s->w.store->DeleteKey(keys::PersonalizeOfferAcceptSet);
  }
  void TearDown() override {
    ConsentHooks::regionCurrency = nullptr;
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    s.reset();
  }
  void Region(std::optional<std::string> currency) {
    ConsentHooks::regionCurrency = [currency] { return currency; };
  }
  std::string Top() { return s->Top(); }
  bool Tap(const std::string& window, const std::string& button) {
    return test::Tap(s->w.harness, "UICanvas/" + window + "/SafeArea/MainContent/" + button);
  }
  void OpenConsent() {
    s->chain->ConsentStep();
    s->w.Advance(0.8);
    ASSERT_EQ(Top(), "GDPRPopup");
  }
  SettingsStore& store() { return *s->w.store; }
  std::unique_ptr<test::StartupWorld> s;
};

TEST_F(ConsentWindows, OutsideTheRegionAcceptSettlesBothAnswersAndStartsLevelOne) {
  Region("USD");
  OpenConsent();
  ASSERT_TRUE(Tap("GDPRPopup", "btnAccept"));
  s->w.Advance(0.9);  // the handler's 1 s delay
  EXPECT_EQ(Top(), "GDPRPopup");
  s->w.Advance(0.2);
  EXPECT_EQ(store().GetInt(keys::GDPRPopup, 0), 1);
  EXPECT_EQ(store().GetInt(keys::PersonalizeOfferAcceptSet, -1), 1);  // settled now, not at the next start
  EXPECT_EQ(store().GetInt("ConsentReceived", 0), 1);
  EXPECT_NE(store().GetString("ConsentTimeStamp", "NULL"), "NULL");
  EXPECT_EQ(store().GetString("ConsentTimeStamp").find('.'), std::string::npos);
  EXPECT_EQ(store().GetInt("GDPR_user", -1), 0);
  EXPECT_EQ(store().GetInt("ads_personalized_status", 0), 1);
  EXPECT_NE(store().GetString("ads_personalized_timeStamp", "NULL"), "NULL");
  EXPECT_EQ(GDPRController::UserGDPR_Data().PrivacyPolicyVersion, "1.0.0");
  s->w.Advance(0.4);
  EXPECT_EQ(Top(), "Gameplay");
  EXPECT_EQ(UserProfile::CurrentLevel(), 1);
}

TEST_F(ConsentWindows, InTheRegionOrUnknownTheQuestionRefusesTheBackKeyUntilAnswered) {
  for (const std::optional<std::string>& currency : {std::optional<std::string>("EUR"), std::optional<std::string>()}) {
    SCOPED_TRACE(currency.value_or("unknown"));
    TearDown();
    SetUp();
    Region(currency);
    OpenConsent();
    ASSERT_TRUE(Tap("GDPRPopup", "btnAccept"));
    s->w.Advance(1.2);
    ASSERT_EQ(Top(), "PersonalizeOfferAccept");
    EXPECT_EQ(store().GetInt(keys::PersonalizeOfferAcceptSet, -1), 0);
    EXPECT_EQ(store().GetInt("GDPR_user", 0), 1);
    test::PressBack(s->w.harness);
    s->w.Advance(0.5);
    EXPECT_EQ(Top(), "PersonalizeOfferAccept");
    // Accepting stores the choice at once (it was kept in memory only, lost at the next start).
    ASSERT_TRUE(Tap("PersonalizeOfferAccept", "btnAccept"));
    s->w.Advance(0.5);
    EXPECT_EQ(store().GetInt(keys::PersonalizeOfferAcceptSet, -1), 1);
    EXPECT_EQ(store().GetInt("ads_personalized_modified", 0), 1);
    EXPECT_EQ(store().GetInt("ads_personalized_status", 0), 1);
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    GDPRController::GetGDPR_Data(&store());  // what the next start loads
    EXPECT_TRUE(GDPRController::UserGDPR_Data().ads_personalized_modified);
    s->w.Advance(0.5);
    EXPECT_EQ(Top(), "Gameplay");
  }
}

TEST_F(ConsentWindows, DecliningAsksAgainOnGoBackAndAgreeClosesBothWithTheChoiceStored) {
  Region("PLN");
  OpenConsent();
  ASSERT_TRUE(Tap("GDPRPopup", "btnAccept"));
  s->w.Advance(1.2);
  ASSERT_EQ(Top(), "PersonalizeOfferAccept");
  s->w.Advance(0.6);  // the input lock of a window opening over the menu
  ASSERT_TRUE(Tap("PersonalizeOfferAccept", "btnThanks"));
  s->w.Advance(0.5);
  ASSERT_EQ(Top(), "PersonalizeOfferOffConfiration");
  s->w.Advance(0.6);
  ASSERT_TRUE(Tap("PersonalizeOfferOffConfiration", "btnGoBack"));
  s->w.Advance(0.5);
  ASSERT_EQ(Top(), "PersonalizeOfferAccept");
  test::PressBack(s->w.harness);  // refused again
  s->w.Advance(0.5);
  EXPECT_EQ(Top(), "PersonalizeOfferAccept");
  EXPECT_EQ(store().GetInt(keys::PersonalizeOfferAcceptSet, -1), 0);

  s->w.Advance(0.6);
  ASSERT_TRUE(Tap("PersonalizeOfferAccept", "btnThanks"));
  s->w.Advance(1.1);
  ASSERT_EQ(Top(), "PersonalizeOfferOffConfiration");
  ASSERT_TRUE(Tap("PersonalizeOfferOffConfiration", "btnAgree"));
  s->w.Advance(0.45);
  EXPECT_EQ(store().GetInt("ads_personalized_status", 1), 0);
  EXPECT_EQ(store().GetInt("ads_personalized_modified", 0), 1);
  EXPECT_EQ(GoogleAdMobController::npaValue, 1);
  s->w.Advance(1.0);
  EXPECT_EQ(store().GetInt(keys::PersonalizeOfferAcceptSet, -1), 1);
  EXPECT_EQ(Top(), "Gameplay");  // both windows closed, then level 1
}

TEST_F(ConsentWindows, AQuestionLeftOpenIsAskedAgainAtTheNextStart) {
  Region("SEK");
  OpenConsent();
  ASSERT_TRUE(Tap("GDPRPopup", "btnAccept"));
  s->w.Advance(1.2);
  ASSERT_EQ(Top(), "PersonalizeOfferAccept");
  // The game ends with the question open: the window goes without an answer.
  s->w.engine.Destroy(s->w.stack->PeekScreen());
  s->w.Advance(0.1);
  EXPECT_EQ(store().GetInt(keys::PersonalizeOfferAcceptSet, -1), 0);
  s->chain->ConsentStep();
  s->w.Advance(0.8);
  EXPECT_EQ(Top(), "PersonalizeOfferAccept");
}

}  // namespace
}  // namespace pel
