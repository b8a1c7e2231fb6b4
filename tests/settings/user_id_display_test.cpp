// The display form of the cloud identity id that the settings window shows and copies: worked examples
// for both suffix lengths, the install's suffix drawn once and kept, a broken stored suffix drawn
// again, and the erasure due test the menu asks when the settings close.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/storage/settings_store.h"
#include "state/config/gdpr_controller.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

class UserIdDisplayTest : public ::testing::Test {
 protected:
  test::TempFolder folder{"pel_uid_"};
  SettingsStore store{(folder.fs() / "settings.sqlite3").string()};
  Prng random{7};
};

TEST_F(UserIdDisplayTest, WorkedExamples) {
  // The alphabet's order: k 7 m q 2 x r f 9 a b 0 w d 5 u j h 1 n z c t 8 e g s 3 l p 4 y i v 6 o.
  store.SetString(GDPRController::kIdSuffixKey, "k7mq2");
  struct Case {
    const char* id;
    const char* shown;
  };
  const Case cases[] = {
      {"", ""},
      {"nocolon-12ab", "nocolon-12ab"},
      // "12ab" reversed is "ba21"; four suffix symbols outside us-west-2; every symbol moves one place.
      {"eu-west-1:12ab", "0bxn-7mq2"},
      {"us-west-2:12ab", "0bxn-7mq2x"},
      // Parts after the first ":" are joined; "-" and other characters outside the alphabet stay.
      {"eu-west-1:a-b:o", "k0-b-7mq2"},
      {"eu-west-1:", "-7mq2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GDPRController::GetEncryptedUniqueId(c.id, &store, random), c.shown);
  }
}

TEST_F(UserIdDisplayTest, TheSuffixIsDrawnOnceAndABrokenStoredOneIsDrawnAgain) {
  const std::string id = "us-west-2:3f2a9c1e-7b4d";
  const std::string first = GDPRController::GetEncryptedUniqueId(id, &store, random);
  const std::string kept = store.GetString(GDPRController::kIdSuffixKey, "NA");
  ASSERT_EQ(kept.size(), 5u);
  for (char c : kept) EXPECT_NE(GDPRController::kIdAlphabet.find(c), std::string_view::npos) << c;
  // The same install shows the same form every time.
  EXPECT_EQ(GDPRController::GetEncryptedUniqueId(id, &store, random), first);
  EXPECT_EQ(store.GetString(GDPRController::kIdSuffixKey, "NA"), kept);
  for (const char* broken : {"zz", "ABCDE", "k7mq2x", "k7-q2"}) {
    SCOPED_TRACE(broken);
    store.SetString(GDPRController::kIdSuffixKey, broken);
    const std::string shown = GDPRController::GetEncryptedUniqueId(id, &store, random);
    const std::string redrawn = store.GetString(GDPRController::kIdSuffixKey, "NA");
    ASSERT_EQ(redrawn.size(), 5u);
    EXPECT_EQ(shown.substr(shown.size() - 5).size(), 5u);
    EXPECT_EQ(shown.find(broken), std::string::npos);
  }
  // The alphabet has 36 different symbols.
  EXPECT_EQ(std::set<char>(GDPRController::kIdAlphabet.begin(), GDPRController::kIdAlphabet.end()).size(), 36u);
}

TEST_F(UserIdDisplayTest, AnErasureIsPendingOnlyWhileItsDueTimeLiesAhead) {
  const std::int64_t now = 1'800'000'000;
  struct Case {
    const char* due;  // nullptr: no request
    bool pending;
  };
  const Case cases[] = {{nullptr, false}, {"1800000001", true}, {"1800000000", false}, {"1700000000", false},
                        {"NULL", false},  {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.due ? c.due : "none");
    if (c.due) store.SetString("DataEraseEndDate", c.due);
    else store.DeleteKey("DataEraseEndDate");
    EXPECT_EQ(GDPRController::IsDeleteRequestInProcess(&store, now), c.pending);
  }
  EXPECT_FALSE(GDPRController::IsDeleteRequestInProcess(nullptr, now));
}

}  // namespace
}  // namespace pel
