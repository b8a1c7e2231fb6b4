// The built program on the local cloud, run headless as a player meets it: a fresh data folder inserts
// its profile row; a 25-coin grant put on the row is paid by the next run once (the row then reads 0, and
// a run after that pays nothing); a new data folder given the same identity id gets the levels and coins
// back. The row is read and written straight on the local database between the runs. A player asks for
// their data to be erased from the settings' legal window: the request is stored with the rows in the
// cloud; once it is due the back end's job removes the rows and the next start, its clock past the due
// time, begins as a fresh install.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/aws/cloud_services.h"
#include "platform/engine/engine.h"
#include "platform/base/datetime.h"
#include "platform/net/cloud_config.h"
#include "platform/net/http_client.h"
#include "platform/storage/settings_store.h"
#include "state/profile/data_encryptor.h"
#include "support/cloud_env.h"
#include "support/engine_harness.h"
#include "support/run_folder.h"

namespace pel {
namespace {

namespace fs = std::filesystem;

class CloudRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
    folder_ = std::make_unique<test::RunFolder>(test::RunFolder::CurrentTestName());
    root_ = folder_->path();
    auto config = LoadCloudConfig(test::CloudFile());
    ASSERT_TRUE(config.ok());
    cloud_ = std::make_unique<CloudServices>(harness_.engine().mainThreadQueue(), *config);
  }

  std::string Store(const std::string& folder) const { return (root_ / folder).string() + "-settings.sqlite3"; }
  // A player who answered both consent questions (so the services and the cloud client start); `id`, when
  // given, is the identity id the folder already holds.
  void Prepare(const std::string& folder, const std::string& id = "") {
    SettingsStore s(Store(folder));
    s.SetInt("GDPRPopup", 1);
    s.SetInt("GDPRPopupNewFlow", 2);
    s.SetInt("PersonalizeOfferAcceptSet", 1);
    if (!id.empty()) s.SetString("UserUniqueId", id);
  }
  int Run(const std::string& folder, double seconds = 30, const std::string& script = "", const std::string& clock = "") {
    std::string extra;
    if (!script.empty()) {
      std::ofstream(root_ / (folder + "-script.txt")) << script;
      extra += " --script '" + (root_ / (folder + "-script.txt")).string() + "'";
    }
    if (!clock.empty()) extra += " --clock " + clock;
    const std::string cmd = "cd '" + root_.string() + "' && LC_ALL= LANG=en_US.UTF-8 '" + PELMORA_PROGRAM +
                            "' --headless --seconds " + std::to_string(seconds) + " --data-dir '" + (root_ / folder).string() +
                            "' --cloud '" + test::CloudFile() + "'" + extra + " >> '" + folder + ".log' 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string Log(const std::string& folder) const {
    std::ifstream in(root_ / (folder + ".log"));
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Setting(const std::string& folder, const std::string& key) const {
    SettingsStore s(Store(folder));
    return s.GetString(key, "");
  }
  // A field of the saved record ("Coins", "ClassicLastUnlockLevel"), "" when unreadable.
  std::string Recorded(const std::string& folder, const std::string& field) const {
    std::ifstream in(root_ / folder / "UserData.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto plain = DataEncryptor::TryDecrypt(text);
    if (!plain.ok()) return "";
    const auto from = plain->find("<" + field + ">");
    const auto to = plain->find("</" + field + ">");
    if (from == std::string::npos || to == std::string::npos) return "";
    return plain->substr(from + field.size() + 2, to - from - field.size() - 2);
  }

  bool Pump(const std::function<bool()>& done) {
    for (int i = 0; i < 900 && !done(); ++i) {
      cloud_->http().WaitIdle();
      harness_.Step();
    }
    return done();
  }
  std::optional<TableRow> Row(const std::string& id, const std::string& table = "Pelmora_UserProfile",
                              const std::string& key = "UniqueId") {
    std::optional<TableRow> row;
    bool done = false;
    cloud_->tables().Query({table, key + " = :id", {{":id", {AttrType::S, id}}}}, [&](const TablePage& page) {
      if (page.ok && !page.rows.empty()) row = page.rows.front();
      done = true;
    });
    EXPECT_TRUE(Pump([&] { return done; }));
    return row;
  }
  void SetOnRow(const std::string& id, const std::string& name, const std::string& number) {
    bool done = false;
    cloud_->tables().Update("Pelmora_UserProfile", {{"UniqueId", {AttrType::S, id}}}, "SET " + name + " = :v",
                            {{":v", {AttrType::N, number}}}, [&](bool ok, const std::string& e) {
                              EXPECT_TRUE(ok) << e;
                              done = true;
                            });
    ASSERT_TRUE(Pump([&] { return done; }));
  }
  static std::string Text(const TableRow& row, const char* name) {
    const AttrValue* v = FindAttr(row, name);
    return v ? v->text : "<absent>";
  }

  std::unique_ptr<test::RunFolder> folder_;
  fs::path root_;
  test::EngineHarness harness_;
  std::unique_ptr<CloudServices> cloud_;
};

TEST_F(CloudRun, FreshFolderInsertsItsRowAGrantIsPaidOnceAndANewFolderGetsTheProgressBack) {
  // A fresh folder: the identity id is kept and the row is inserted with the device's coins.
  Prepare("a");
  ASSERT_EQ(Run("a"), 0) << Log("a");
  const std::string id = Setting("a", "UserUniqueId");
  ASSERT_TRUE(IsIdentityIdForm(id)) << Log("a");
  EXPECT_EQ(SettingsStore(Store("a")).GetInt("UserProfileDataInserted", 0), 1) << Log("a");
  auto row = Row(id);
  ASSERT_TRUE(row) << Log("a");
  const std::string coins = Recorded("a", "Coins");
  ASSERT_FALSE(coins.empty());
  EXPECT_EQ(Text(*row, "CoinBalance"), coins);
  EXPECT_EQ(Text(*row, "CoinsToAdd"), "0");

  // 25 coins granted from outside, and progress made elsewhere: the next run pays the grant once.
  SetOnRow(id, "CoinsToAdd", "25");
  SetOnRow(id, "ClassicLastUnlockLevel", "12");
  ASSERT_EQ(Run("a"), 0) << Log("a");
  const std::string paid = std::to_string(std::stoi(coins) + 25);
  EXPECT_EQ(Recorded("a", "Coins"), paid) << Log("a");
  EXPECT_EQ(Recorded("a", "ClassicLastUnlockLevel"), "12");
  row = Row(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(Text(*row, "CoinsToAdd"), "0");
  EXPECT_EQ(Text(*row, "CoinBalance"), paid);
  ASSERT_EQ(Run("a", 20), 0) << Log("a");
  EXPECT_EQ(Recorded("a", "Coins"), paid) << "paid once";

  // Another data folder given the same id: its fresh profile meets the row and takes its progress.
  Prepare("b", id);
  ASSERT_EQ(Run("b"), 0) << Log("b");
  EXPECT_EQ(Setting("b", "UserUniqueId"), id);
  EXPECT_EQ(Recorded("b", "Coins"), paid) << Log("b");
  EXPECT_EQ(Recorded("b", "ClassicLastUnlockLevel"), "12");
  EXPECT_EQ(Text(*Row(id), "CoinBalance"), paid) << "the new folder's defaults were not pushed over the row";
}

TEST_F(CloudRun, AnErasureRequestedInTheGameEndsInAFreshInstallOnceDue) {
  Prepare("e");
  const std::string rows = "UICanvas/SettingsPopup/SafeArea/MainContent/ScrollView/Content/";
  ASSERT_EQ(Run("e", 16,
                "AT 4.0 tap UICanvas/MainMenu/SafeArea/Topcontainer/Btn_Settings\n"
                "AT 5.5 drag 270,250 270,850 0.4\n"  // the legal row is the last of the list
                "AT 7.0 tap " + rows + "Legal/btnLegal\n"
                "AT 8.5 tap UICanvas/PersonalizeOfferLegal/SafeArea/MainContent/btnDataRequest\n"
                "AT 10.0 tap UICanvas/PersonalizeDataDeleteRequest/SafeArea/popup_P/btnEraseMyData\n"),
            0)
      << Log("e");
  const std::string id = Setting("e", "UserUniqueId");
  ASSERT_TRUE(IsIdentityIdForm(id)) << Log("e");
  const std::string due = Setting("e", "DataEraseEndDate");
  ASSERT_FALSE(due.empty()) << Log("e");
  EXPECT_EQ(SettingsStore(Store("e")).GetInt("DeleteReqStatus", 0), 1);
  auto row = Row(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(Text(*row, "delete_request_status"), "True");
  EXPECT_EQ(Text(*row, "delete_request_timestamp"), due);
  auto pending = Row(id, "Personalizedata_DeleteReq_Info", "Unique_Id");
  ASSERT_TRUE(pending);
  EXPECT_EQ(Text(*pending, "GameName"), "PelmoraPuzzles");

  // A day after the due time: the back end's job removes the player's rows...
  const CivilTime after = CivilFromUnixSeconds(std::stoll(due) + 86400);
  char iso[32];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02dZ", after.year, after.month, after.day, after.hour,
                after.minute, after.second);
  HttpRequest job;
  job.method = "POST";
  job.url = LoadCloudConfig(test::CloudFile())->makerLive + "jobs/erase-due";
  job.body = std::string(R"({"now":")") + iso + "\"}";
  std::optional<HttpResponse> answer;
  cloud_->http().Send(job, [&](HttpResponse r) { answer = std::move(r); });
  ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->ok()) << answer->status << " " << answer->body;
  EXPECT_FALSE(Row(id).has_value());
  EXPECT_FALSE(Row(id, "Personalizedata_DeleteReq_Info", "Unique_Id").has_value());

  // ...and the next start, its clock past the due time, erases the device and begins as a fresh install.
  ASSERT_EQ(Run("e", 5, "AT 4 dump after.json\n", iso), 0) << Log("e");
  SettingsStore settings(Store("e"));
  EXPECT_FALSE(settings.HasKey("DataEraseEndDate"));
  EXPECT_FALSE(settings.HasKey("GDPRPopup"));
  EXPECT_EQ(settings.GetInt("IsRequiredToLogoutFB", 0), 1);
  std::ifstream in(root_ / "after.json");
  const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(dump.is_object()) << Log("e");
  EXPECT_EQ(dump.value("topWindow", ""), "GDPRPopup");
  EXPECT_NE(Log("e").find("the player's local data was erased"), std::string::npos);
}

}  // namespace
}  // namespace pel
