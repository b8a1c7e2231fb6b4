// The consent controller's record, migration, region test, identity display form and erasure rules:
// the migration of the consent keys, the region by currency and by locale, the display form both ways,
// the due time and its two texts from the server's time (offsets counted), the due test, storing a
// request seen in a cloud row, and the deferred social sign-out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/prng.h"
#include "platform/services/facebook_manager.h"
#include "state/config/gdpr_controller.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

// Checks the consent controller's static functions against a new SQLite settings store for each
// test. The controller also keeps one static record in memory, so many checks look at both places:
// the stored key and the record have to agree. Times are passed in as arguments, which lets the
// tables sit exactly on a boundary. The last test goes further and lets real login events reach
// the controller through its subscription.
class ConsentRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.made());
    store = std::make_unique<SettingsStore>(folder / "settings.sqlite3");
    // The record is static and would otherwise bring one test's consent into the next.
    GDPRController::UserGDPR_Data() = GDPR_Data{};
    // The due-time test leaves this flag true, and TearDown does not touch it, so it is reset here
    // before each test.
    GDPRController::shortErasureForDevelopers = false;
  }
  void TearDown() override { GDPRController::UserGDPR_Data() = GDPR_Data{}; }
  // Declared before the store on purpose: members are destroyed in reverse order, so the database
  // is closed before its folder goes away.
  test::TempFolder folder{"pel-consent-"};
  std::unique_ptr<SettingsStore> store;
};

// Lets the tables state expected times as UTC calendar fields instead of bare second counts.
std::int64_t Unix(int y, int mo, int d, int h, int mi, int s) { return UnixSecondsFromCivil({y, mo, d, h, mi, s, 0}); }

TEST_F(ConsentRecord, TheMigrationAsksAnEarlierConsentAgainOnce) {
  // An absent flow means that the key does not exist, which is what marks an install from before
  // the current flow.
  struct Case {
    bool consent;
    std::optional<int> flow;
    bool consentAfter;
    int flowAfter;
  };
  const Case cases[] = {
      {false, std::nullopt, false, 1},  // fresh install
      {true, std::nullopt, false, 2},   // consented under the earlier flow: asked again
      {true, 1, true, 1},               // already on the current flow: untouched
      {true, 2, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "consent " << c.consent << ", flow " << c.flow.value_or(-1));
    store->DeleteAll();
    if (c.consent) store->SetInt("GDPRPopup", 1);
    if (c.flow) store->SetInt("GDPRPopupNewFlow", *c.flow);
    // Loading is also what migrates. With GDPRPopup stored and no flow key, the consent key is
    // removed and the flow becomes 2; with neither key, the flow becomes 1.
    GDPRController::GetGDPR_Data(store.get());
    EXPECT_EQ(store->HasKey("GDPRPopup"), c.consentAfter);
    EXPECT_EQ(store->GetInt("GDPRPopupNewFlow", 0), c.flowAfter);
    // The first load wrote a flow key, so this one finds the store already migrated. Without that
    // mark, a consent given again would be removed at each load.
    GDPRController::GetGDPR_Data(store.get());  // a second load changes nothing
    EXPECT_EQ(store->HasKey("GDPRPopup"), c.consentAfter);
  }
}

TEST_F(ConsentRecord, StoringAndLoadingKeepEveryFieldAndTheDefaultsWithoutKeys) {
  GDPRController::GetGDPR_Data(store.get());
  // A copy, not a reference, so it keeps the defaults while the shared record is changed below.
  // The text "NULL" stands for a time that was never set.
  const GDPR_Data fresh = GDPRController::UserGDPR_Data();
  EXPECT_FALSE(fresh.ConsentReceived);
  EXPECT_EQ(fresh.ConsentTimeStamp, "NULL");
  EXPECT_TRUE(fresh.ads_personalized_status);
  EXPECT_FALSE(fresh.ads_personalized_modified);
  EXPECT_EQ(fresh.DeleteReqTime, "NULL");
  GDPR_Data& d = GDPRController::UserGDPR_Data();
  d.ConsentReceived = true;
  d.ConsentTimeStamp = "1714731630";
  d.GDPR_user = true;
  d.ads_personalized_status = false;
  d.ads_personalized_modified = true;
  d.ads_personalized_timeStamp = "1714731700";
  d.DeleteReqCurretTimeStamp = "1714731800";
  GDPRController::SetGDPR_Data(store.get());
  // This key is put into the store by the test itself, apart from the SetGDPR_Data call.
  store->SetInt("ConsentReceived", 1);
  // Clearing the record means the values checked below can only come from the store.
  GDPRController::UserGDPR_Data() = GDPR_Data{};
  GDPRController::GetGDPR_Data(store.get());
  const GDPR_Data back = GDPRController::UserGDPR_Data();
  EXPECT_TRUE(back.ConsentReceived);
  EXPECT_EQ(back.ConsentTimeStamp, "1714731630");
  EXPECT_TRUE(back.GDPR_user);
  EXPECT_FALSE(back.ads_personalized_status);
  EXPECT_TRUE(back.ads_personalized_modified);
  EXPECT_EQ(back.ads_personalized_timeStamp, "1714731700");
  EXPECT_EQ(back.DeleteReqCurretTimeStamp, "1714731800");
  // A boolean is true only for 1.
  store->SetInt("ads_personalized_status", 2);
  EXPECT_FALSE(GDPRController::UserGDPR_Data(store.get()).ads_personalized_status);
}

// A currency in the setting wins over the locale: en_US with "PLN" counts as inside the region,
// de_DE with "USD" as outside. Otherwise the country part of the locale decides, after "_" or "-"
// and without the encoding. "C", "en" and an unknown country give no currency at all.
TEST_F(ConsentRecord, TheRegionComesFromTheCurrencyOfTheLocalesCountryOrTheSetting) {
  struct Case {
    const char* locale;
    const char* setting;
    std::optional<std::string> currency;
    bool region;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "", "EUR", true}, {"en_GB", "", "GBP", true},   {"sv-SE", "", "SEK", true},
      {"en_US.UTF-8", "", "USD", false}, {"es_MX", "", "MXN", false}, {"en_US", "PLN", "PLN", true},
      {"de_DE", "USD", "USD", false},   {"C", "", std::nullopt, false}, {"en", "", std::nullopt, false},
      {"xx_ZZ", "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " / " + c.setting);
    const auto currency = GDPRController::RegionCurrency(c.locale, c.setting);
    EXPECT_EQ(currency, c.currency);
    if (currency) {
      // The check does more than answer: it also stores the result and updates the record, as the
      // next two lines confirm. The -1 default shows whether the key was written.
      EXPECT_EQ(GDPRController::checkCountry(*currency, store.get()), c.region);
      EXPECT_EQ(store->GetInt("GDPR_user", -1), c.region ? 1 : 0);
      EXPECT_EQ(GDPRController::UserGDPR_Data().GDPR_user, c.region);
    }
  }
  EXPECT_FALSE(GDPRController::checkCountry("eur", store.get()));  // exact, case included
  EXPECT_FALSE(GDPRController::checkCountry("", store.get()));
}

TEST_F(ConsentRecord, TheDisplayFormTurnsBackIntoTheIdForBothRegions) {
  // A fixed seed makes the display forms the same in each run, so a failure can be repeated.
  Prng random(7);
  for (const char* id : {"us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "ap-southeast-1:0d8e1b7f-aaaa-4e7a-9c35-000000000001"}) {
    SCOPED_TRACE(id);
    const std::string shown = GDPRController::GetEncryptedUniqueId(id, store.get(), random);
    EXPECT_EQ(shown.find(':'), std::string::npos);
    // Turning the text back takes only the shown form, with neither the store nor the generator.
    // Two ids with different regions show that the region comes back too.
    EXPECT_EQ(GDPRController::GetDecryptedUniqueId(shown), id);
  }
  EXPECT_EQ(GDPRController::GetDecryptedUniqueId(""), "");
  // Text that still has its colon is not a display form and is returned unchanged.
  EXPECT_EQ(GDPRController::GetDecryptedUniqueId("us-west-2:x"), "us-west-2:x");
}

// The time of day in the server's answer is dropped after conversion to UTC; only the date counts.
// May 3 at 10:20:30 gives May 10 at 23:59:00. An offset can move the date: May 4 at 00:30 with
// +0200 is May 3 at 22:30 UTC, so it is also due on May 10.
TEST_F(ConsentRecord, TheDueTimeIsTheServerDatesSeventhDayAt2359UtcWithItsTwoTexts) {
  struct Case {
    const char* server;
    std::int64_t due;
    const char* deleteTime;
    const char* shown;
  };
  const Case cases[] = {
      {"2024-05-03 10:20:30", Unix(2024, 5, 10, 23, 59, 0), "2024-05-10 23:59:00", "May 10, 2024 11:59 PM UTC"},
      {"5/3/2024 10:20:30 AM", Unix(2024, 5, 10, 23, 59, 0), "2024-05-10 23:59:00", "May 10, 2024 11:59 PM UTC"},
      {" 2024-05-03T10:20:30Z\n", Unix(2024, 5, 10, 23, 59, 0), "2024-05-10 23:59:00", "May 10, 2024 11:59 PM UTC"},
      // The offset counts: 23:30 at -02:00 is already the next day in UTC.
      {"2024-05-03T23:30:00-02:00", Unix(2024, 5, 11, 23, 59, 0), "2024-05-11 23:59:00", "May 11, 2024 11:59 PM UTC"},
      {"2024-05-04 00:30:00 +0200", Unix(2024, 5, 10, 23, 59, 0), "2024-05-10 23:59:00", "May 10, 2024 11:59 PM UTC"},
      // Over a month's and a year's end, and a leap day.
      {"2024-12-28 08:00:00 UTC", Unix(2025, 1, 4, 23, 59, 0), "2025-01-04 23:59:00", "January 4, 2025 11:59 PM UTC"},
      {"2/22/2024 1:00:00 PM", Unix(2024, 2, 29, 23, 59, 0), "2024-02-29 23:59:00", "February 29, 2024 11:59 PM UTC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    const auto server = ParseServerTime(c.server);
    ASSERT_TRUE(server.has_value());
    const std::string due = GDPRController::GetDataErasureTimestampServer(*server);
    // The due time is kept as text with whole Unix seconds, the form in which it is stored and
    // later read back.
    EXPECT_EQ(due, std::to_string(c.due));
    EXPECT_EQ(due.find('.'), std::string::npos);
    EXPECT_EQ(GDPRController::DeleteTimeText(due), c.deleteTime);
    EXPECT_EQ(GDPRController::DueTimeDisplay(due), c.shown);
  }
  const auto server = ParseServerTime("2024-05-03 10:20:30");
  // The current timestamp, unlike the due time, keeps the server's exact second.
  EXPECT_EQ(GDPRController::GetCurrentTimestampServer(*server), std::to_string(Unix(2024, 5, 3, 10, 20, 30)));
  GDPRController::shortErasureForDevelopers = true;  // the developer aids of a development build
  // With the developer flag set, erasure is due one minute after the server time, 10:21:30,
  // instead of on the seventh day.
  EXPECT_EQ(GDPRController::GetDataErasureTimestampServer(*server), std::to_string(Unix(2024, 5, 3, 10, 21, 30)));
  for (const char* bad : {"", "NULL", "-5", "1e9", "99999999999999999999"}) {
    // Only plain non-negative digits that fit the integer type are read, so "1e9" and the
    // twenty-digit number are refused. The two functions report this differently: the display
    // gives an empty text, the other an empty optional.
    EXPECT_EQ(GDPRController::DueTimeDisplay(bad), "") << bad;
    EXPECT_FALSE(GDPRController::DeleteTimeText(bad).has_value()) << bad;
  }
}

// Refusing matters because a due time is computed from the result. The calendar is really checked:
// February 30 fails even in the leap year 2024. So do an offset of 25 hours, a time without a
// date, a moment before 1970 and a bare count of seconds.
TEST_F(ConsentRecord, ServerTimesThatAreNotTimesAreRefused) {
  for (const char* bad : {"", "   ", "<html>502</html>", "2024-13-01 00:00:00", "2024-02-30 10:00:00",
                          "1969-12-31 23:59:59", "2024-05-03 10:20:30 +25:00", "2024-05-03 10:20:30 +ab",
                          "10:20:30", "2024-05-03 25:00:00", "1714731630"}) {
    EXPECT_FALSE(ParseServerTime(bad).has_value()) << "'" << bad << "'";
  }
}

TEST_F(ConsentRecord, TheDueTestIsPendingBeforeTheDueTimeAndNeverWipesInThisForm) {
  const std::int64_t due = Unix(2024, 5, 10, 23, 59, 0);
  struct Case {
    std::optional<std::string> stored;
    std::int64_t now;
    bool pending;
  };
  // The boundary belongs to "due": one minute before, the request is pending; at the exact second
  // it no longer is. An unreadable or missing date is never pending.
  const Case cases[] = {{std::to_string(due), due - 60, true}, {std::to_string(due), due, false},
                        {std::to_string(due), due + 1, false}, {"soon", due - 60, false},
                        {std::nullopt, due - 60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.value_or("(none)") << " at " << c.now - due);
    store->DeleteAll();
    if (c.stored) store->SetString("DataEraseEndDate", *c.stored);
    // The cast to a const store selects the form that can only read. The next line confirms it:
    // the key remains even when the due time has passed or the text is unreadable.
    EXPECT_EQ(GDPRController::IsDeleteRequestInProcess(static_cast<const SettingsStore*>(store.get()), c.now), c.pending);
    EXPECT_EQ(store->HasKey("DataEraseEndDate"), c.stored.has_value());
  }
}

TEST_F(ConsentRecord, ARequestIsStoredAndCancelledAndACloudRowOnlyEverClearsIt) {
  // 1715385540 is May 10, 2024 at 23:59:00 UTC. One call writes the date, the status and the
  // record, and cancelling has to undo all three.
  GDPRController::SetDeleteReqTime("1715385540", store.get());
  EXPECT_EQ(store->GetString("DataEraseEndDate"), "1715385540");
  EXPECT_EQ(store->GetInt("DeleteReqStatus", 0), 1);
  EXPECT_TRUE(GDPRController::UserGDPR_Data().DeleteReqStatus);
  GDPRController::CancelDataDeleteReq(store.get());
  EXPECT_FALSE(store->HasKey("DataEraseEndDate"));
  // The default is 1, so this passes only if a 0 was really stored.
  EXPECT_EQ(store->GetInt("DeleteReqStatus", 1), 0);
  EXPECT_EQ(GDPRController::UserGDPR_Data().DeleteReqTime, "NULL");

  // The optional device value is the due time already stored here; the row's status and due time
  // are what the cloud reports.
  struct Case {
    const char* name;
    std::optional<std::string> device;
    bool rowStatus;
    const char* rowDue;
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {"made on another device", std::nullopt, true, "1715385540", "1715385540"},
      {"cancelled on another device", "1715385540", false, "NULL", std::nullopt},
      {"the same request", "1715385540", true, "1715385540", "1715385540"},
      {"nothing either side", std::nullopt, false, "NULL", std::nullopt},
      {"a row's unreadable due time", std::nullopt, true, "NULL", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->DeleteAll();
    if (c.device) GDPRController::SetDeleteReqTime(*c.device, store.get());
    // The row decides in both directions: status true with a readable time stores it, status false
    // removes what the device had. Status true with "NULL" stores nothing, so no request exists
    // without a date.
    GDPRController::ApplyCloudDeleteRequest(c.rowStatus, c.rowDue, store.get());
    // Asking for the key first keeps a missing date apart from a stored empty text.
    EXPECT_EQ(store->HasKey("DataEraseEndDate") ? std::optional(store->GetString("DataEraseEndDate")) : std::nullopt, c.after);
  }
}

// The answer is true only when a sign-out is due and somebody is logged in, and giving it also
// uses up the mark. With nobody logged in the mark stays at 1 for a later login.
TEST_F(ConsentRecord, TheSocialAccountIsSignedOutOnceAfterAWipe) {
  EXPECT_FALSE(GDPRController::CheckFacebookLogoutStatus(store.get(), true));  // no wipe
  store->SetInt("IsRequiredToLogoutFB", 1);
  EXPECT_FALSE(GDPRController::CheckFacebookLogoutStatus(store.get(), false));  // nobody logged in: waits
  EXPECT_EQ(store->GetInt("IsRequiredToLogoutFB", 0), 1);
  EXPECT_TRUE(GDPRController::CheckFacebookLogoutStatus(store.get(), true));
  EXPECT_EQ(store->GetInt("IsRequiredToLogoutFB", 1), 0);
  EXPECT_FALSE(GDPRController::CheckFacebookLogoutStatus(store.get(), true));  // the logout's own answer
}

// Acted on: a social login answer after a wipe signs the account out once and stores 0; a later login
// stays; the client's start signs out an account kept logged in from before the wipe.
TEST_F(ConsentRecord, ALoginAnswerAfterAWipeSignsTheAccountOutOnce) {
  // The login state and its events are static, so the test clears them before and after itself.
  FacebookManager::ResetForTests();
  GDPRController::ListenForSocialSignOut(store.get());
  // Makes each simulated login succeed.
  FacebookManager::LoginAnswer = [] { return true; };
  int answers = 0;
  const SubscriptionId counting = FacebookManager::OnLoginResponse.Subscribe([&](bool) { ++answers; });
  store->SetInt("IsRequiredToLogoutFB", 1);
  FacebookManager::Login();
  // The sign-out happens inside the Login call: the listener reacts to the answer before Login
  // returns.
  EXPECT_FALSE(FacebookManager::IsUserLoggedIn());
  EXPECT_EQ(store->GetInt("IsRequiredToLogoutFB", 1), 0);
  // The logout is announced through the same event and so reaches the same listener. Exactly two
  // answers show that it does not start another sign-out.
  EXPECT_EQ(answers, 2);  // the login's, then the logout's
  FacebookManager::Login();
  EXPECT_TRUE(FacebookManager::IsUserLoggedIn());
  // Logged in when the client starts, with a sign-out due.
  store->SetInt("IsRequiredToLogoutFB", 1);
  // The account is still logged in from the second login above, which stands for a session kept
  // from before the wipe.
  FacebookManager::InitFacebook();
  GDPRController::OnInitCompleted(true);
  EXPECT_FALSE(FacebookManager::IsUserLoggedIn());
  EXPECT_EQ(store->GetInt("IsRequiredToLogoutFB", 1), 0);
  // The callback refers to a local counter and the event is static, so it must be removed before
  // the test ends.
  FacebookManager::OnLoginResponse.Unsubscribe(counting);
  // The listener was given a raw pointer to this test's store, which is destroyed with the
  // fixture.
  GDPRController::StopListeningForSocialSignOut();
  FacebookManager::ResetForTests();
}

}  // namespace
}  // namespace pel
