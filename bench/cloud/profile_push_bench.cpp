// Building the profile push as it is sent: the row's attributes from a long-playing player's profile,
// the "SET a = :a,..." expression with its typed values, and the request body's JSON text. The goal is
// at most 0.2 ms a push.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "state/cloud/aws_manager.h"
#include "state/cloud/data_base_manager.h"
#include "state/cloud/ip_address_manager.h"
#include "platform/aws/table_client.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/profile/user_profile.h"
#include "support/engine_harness.h"

namespace pel {
namespace {

void BM_BuildProfilePush(benchmark::State& state) {
  // mkdtemp overwrites the trailing XXXXXX in place, so the template has to be a writable string.
  std::string tmpl = std::string(PELMORA_BINARY_DIR) + "/bench-push-XXXXXX";
  const std::string folder = mkdtemp(tmpl.data());
  Files::SetPersistentDataPath(folder);
  {
    // The store is declared before the harness so that it outlives the engine holding a pointer to
    // it. The enclosing block ends both before the folder is deleted.
    SettingsStore store(folder + "/settings.sqlite3");
    test::EngineHarness harness;
    harness.engine().SetSettingsStore(&store);
    UserProfile* profile = harness.engine().CreateObject("UserProfile")->AddComponent<UserProfile>();
    harness.engine().CreateObject("IpAddressManager")->AddComponent<IpAddressManager>();
    AWSManager* aws = harness.engine().CreateObject("AWSManager")->AddComponent<AWSManager>();
    DataBaseManager* dbm = harness.engine().CreateObject("DataBaseManager")->AddComponent<DataBaseManager>();
    harness.Step();
    aws->SetUniqueId("us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64");
    UserProfileData* d = profile->userProfileData();
    // Both lists are emptied first, so the row's size does not depend on the profile's defaults:
    // 40 themes "0" to "39" and 40 avatars "100" to "139".
    d->_EnableTheme.clear();
    d->_EnableAvatar.clear();
    for (int i = 0; i < 40; ++i) {
      d->_EnableTheme.push_back(std::to_string(i));
      d->_EnableAvatar.push_back(std::to_string(100 + i));
    }
    d->_CompletedAchievementIds = "1;2;3;4;5;6;7;8;9;10;11;12";
    d->_UserName = "Guest482913";
    for (auto _ : state) {
      // The attributes are gathered again in each iteration, so reading the profile is part of the
      // measured time along with the expression and the JSON.
      auto fields = dbm->GetUserDataAttributesForLaunch(false);
      auto expr = AWSManager::UpdateExpression(fields, AWSManager::UpdateExpressionType::SET);
      // UpdateExpression yields a pair: the first part is the expression text, the second the
      // typed values its placeholders refer to. The row's key travels separately, as an item of
      // its own.
      Json body = {{"TableName", DataBaseManager::TABLE_UserProfile},
                   {"Key", TableClient::ItemJson({{"UniqueId", {AttrType::S, aws->UniqueId()}}})},
                   {"UpdateExpression", expr->first},
                   {"ExpressionAttributeValues", TableClient::ItemJson(expr->second)}};
      // The text is built and dropped; handing it to DoNotOptimize keeps the compiler from
      // removing the work.
      benchmark::DoNotOptimize(body.dump());
    }
  }
  // With an error code passed in, a failed delete is ignored instead of throwing out of the
  // benchmark.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_BuildProfilePush)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pel

