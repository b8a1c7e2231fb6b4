// The cloud client of the main scene on the local cloud: the identity id's first start (Processing,
// then Success) and a kept id (no request), the guard (not started, offline, undecided user type),
// expressions as sent, every page through the guard, the test-device flag, object statuses; and the
// user type and server clock of IpAddressManager; the REST variants of the tables and the identity, on
// the signed REST client against the same local cloud, and the store-app entry points that never answer.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "state/cloud/aws_manager.h"
#include "state/cloud/aws_rest.h"
#include "state/cloud/ip_address_manager.h"
#include "state/config/gdpr_controller.h"
#include "platform/base/log.h"
#include "state/session/session_manager.h"
#include "support/cloud_env.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

using AM = AWSManager;

// Gives 16 lower-case hex digits from a generator seeded once per process, so ids and folders made
// by one run don't meet those an earlier run left in the same local cloud. The leading zeros are
// kept, so a prefix such as substr(0, 6) has its full length.
std::string RandomHex() {
  static std::mt19937_64 gen(std::random_device{}());
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
  return buf;
}

// A test that needs the cloud calls UseLocalCloud first, then Start, and then drives the managers
// with Frames or Pump. Without UseLocalCloud the managers run offline, which several tests rely
// on.
class CloudWorld : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pelmora-cloud-");
    // The events are static and outlive an engine, while the tests subscribe lambdas that hold
    // their locals by reference. A subscriber left from an earlier test would write to a stack
    // frame that is gone, so they are cleared on both sides of a test.
    AWSManager::OnAWSInitDone.Clear();
    AWSManager::OnAWSUniqueIdFatched.Clear();
    IpAddressManager::OnIpAddressFetched.Clear();
    AWSManager::AdvertisingIdSource = nullptr;
  }
  void TearDown() override {
    // The engine goes first, so its managers are gone before the store closes and before the
    // static configuration and hooks are reset.
    DestroyEngine();
    DeviceClock::Set(nullptr);
    CloseStore();
    // The configuration is static too. The empty one puts the next test back offline unless that
    // test calls UseLocalCloud itself.
    AWSManager::SetCloudConfig(CloudConfig{});
    AWSManager::OnAWSInitDone.Clear();
    AWSManager::OnAWSUniqueIdFatched.Clear();
    IpAddressManager::OnIpAddressFetched.Clear();
    AWSManager::AdvertisingIdSource = nullptr;
  }
  // The local cloud's file, or a skip.
  bool UseLocalCloud() {
    // An empty path means that no local cloud is set up. The configuration then stays empty, and
    // the caller either skips or goes on with its offline part.
    if (test::CloudFile().empty()) return false;
    auto c = LoadCloudConfig(test::CloudFile());
    EXPECT_TRUE(c.ok());
    // The copy lets a test look up a bucket name, or change one endpoint and set the configuration
    // again before Start.
    config_ = *c;
    AWSManager::SetCloudConfig(config_);
    return true;
  }
  // The main scene's two managers; the user type is decided in the first frame.
  void Start(bool stepFirstFrames = true) {
    CreateEngine();
    ip_ = IpAddressManager::Instance();
    aws_ = AWSManager::Instance();
    // The first frame runs the managers' start and the second decides the user type, so after two
    // frames the guard has nothing to wait for. Passing false leaves the test ahead of the first
    // frame.
    if (stepFirstFrames) Frames(2);
  }
  // Steps frames, letting the requests in flight finish before each, until `done` holds.
  bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // limit turns a lost answer into a failed assertion rather than an endless loop.
    for (int i = 0; i < maxFrames && !done(); ++i) {
      // Waiting here makes the number of frames independent of how fast the cloud answers; the
      // step that follows lets the engine deliver the callbacks. Offline there are no services to
      // wait for, hence the null test.
      if (aws_->services()) aws_->services()->http().WaitIdle();
      harness().Step();
    }
    // Asked once more, so that a condition met in the last allowed frame still counts.
    return done();
  }

  CloudConfig config_;
  // Both pointers are set by Start and belong to the engine it created. After DestroyEngine they
  // must not be used until Start has run again.
  IpAddressManager* ip_ = nullptr;
  AWSManager* aws_ = nullptr;
};

TEST(AwsExpressions, AsSent) {
  // The third condition carries the operator value 9, cast from a plain number, and is expected to
  // be written with "=" just like Equals.
  auto q = AM::ConditionExpression({{"SlotNo", "4", AM::DataType::Number, AM::conditionExpression::Equals},
                                    {"StartTime", "2026", AM::DataType::String, AM::conditionExpression::GreaterThenOrEquals},
                                    {"Score", "1", AM::DataType::Number, static_cast<AM::conditionExpression>(9)}});
  ASSERT_TRUE(q.ok());
  // Each placeholder is the attribute name with a colon in front, and the values come back under
  // the same placeholders in the order of the conditions.
  EXPECT_EQ(q->first, "SlotNo = :SlotNo AND StartTime >= :StartTime AND Score = :Score");
  EXPECT_EQ(q->second, (TableRow{{":SlotNo", {AttrType::N, "4"}}, {":StartTime", {AttrType::S, "2026"}}, {":Score", {AttrType::N, "1"}}}));
  const std::pair<AM::conditionExpression, const char*> ops[] = {
      {AM::conditionExpression::NotEquals, "<>"}, {AM::conditionExpression::GreaterThen, ">"},
      {AM::conditionExpression::LessThen, "<"}, {AM::conditionExpression::LessThenOrEquals, "<="}};
  for (const auto& [op, text] : ops) EXPECT_STREQ(AM::ConditionText(op), text);
  EXPECT_FALSE(AM::ConditionExpression({{"a", "1", AM::DataType::Number}, {"a", "2", AM::DataType::Number}}).ok())
      << "two conditions on one attribute would share one value name";

  // SET writes "name = :name" pairs joined by a comma without a space, while ADD further down
  // writes the name and its placeholder with just a space between them.
  auto one = AM::UpdateExpression({{"CoinBalance", "120", AM::DataType::Number}}, AM::UpdateExpressionType::SET);
  EXPECT_EQ(one->first, "SET CoinBalance = :CoinBalance");
  auto two = AM::UpdateExpression({{"a", "x"}, {"b", "True", AM::DataType::Boolean}}, AM::UpdateExpressionType::SET);
  EXPECT_EQ(two->first, "SET a = :a,b = :b");
  // Index 1 is the second assignment, since the values keep the order of the list. The boolean
  // travels as the text "True" with its own type.
  EXPECT_EQ(two->second[1].second, (AttrValue{AttrType::BOOL, "True"}));
  EXPECT_EQ(AM::UpdateExpression({{"n", "1", AM::DataType::Number}}, AM::UpdateExpressionType::ADD)->first, "ADD n :n");
  // An empty list is no error: the result is the bare keyword, with no space after it.
  EXPECT_EQ(AM::UpdateExpression({}, AM::UpdateExpressionType::SET)->first, "SET");
  EXPECT_EQ(AM::UpdateExpression({}, AM::UpdateExpressionType::ADD)->first, "ADD");
  EXPECT_FALSE(AM::UpdateExpression({{"b", "yes", AM::DataType::Boolean}}, AM::UpdateExpressionType::SET).ok())
      << "a boolean that is neither True nor False cannot be sent";
  // Case doesn't matter for a boolean's text: "fAlSe" is accepted where "yes" was refused just
  // above.
  EXPECT_TRUE(AM::Typed("fAlSe", AM::DataType::Boolean).ok());
}

TEST_F(CloudWorld, UserTypeIsLiveOneFrameAfterStartAndEachDecisionIsAnnounced) {
  int announced = 0;
  // Subscribed before Start, because the first decision is announced during the frames that follow
  // and would otherwise be missed.
  IpAddressManager::OnIpAddressFetched.Subscribe([&] { ++announced; });
  Start(false);
  Frames(1);  // Start runs; the decision waits a frame
  EXPECT_EQ(ip_->gameUserType, IpAddressManager::GameUser::NotDefined);
  Frames(1);
  EXPECT_EQ(ip_->gameUserType, IpAddressManager::GameUser::Live);
  EXPECT_EQ(announced, 1);
  IpAddressManager::GameUser reported = IpAddressManager::GameUser::NotDefined;
  // Asking again makes a new decision two frames later at most. It answers both the caller's own
  // callback and the event, which takes the count from 1 to 2.
  ip_->CheckForLocalUser([&](IpAddressManager::GameUser t) { reported = t; });
  Frames(2);
  EXPECT_EQ(reported, IpAddressManager::GameUser::Live);
  EXPECT_EQ(announced, 2);
}

TEST_F(CloudWorld, ServerClockCountsPausesOnceAndIgnoresDeviceClockChanges) {
  std::int64_t offset = 0;
  // The clock reads `offset` by reference and otherwise stands still at 23:59:50. Time that passes
  // in this test can therefore come only from the engine's frames and pauses, not from the device.
  DeviceClock::Set([&] {
    return DeviceMoment{AddSeconds(CivilTime{2026, 12, 27, 23, 59, 50}, offset), 3600};  // local, UTC+1
  });
  Start();
  const CivilTime start = ip_->GetCurrentServerTime();
  // 23:59:50 at 3600 seconds ahead of universal time is 22:59:50.
  EXPECT_EQ(start.hour, 22) << "universal time, not the local time";
  harness().Advance(10.9);
  harness().PauseFor(90.7);  // away: counted once, at its real length
  harness().Advance(1.0);
  // The expected sum is 10.9 + 90.7 + 1.0 = 102.6 seconds. A pause counted twice would give 193.3
  // and a pause left out 11.9, both far outside the tolerance of 0.1.
  const std::int64_t ticks = TicksFromCivil(ip_->GetCurrentServerTime()) - TicksFromCivil(start);
  EXPECT_NEAR(double(ticks) / kTicksPerSecond, 10.9 + 90.7 + 1.0, 0.1);
  offset = -86400 * 3;  // the device's clock is set back three days
  // No frame is stepped after the change, so the elapsed ticks must be exactly equal; a clock that
  // followed the device would be 259,200 seconds behind.
  EXPECT_EQ(TicksFromCivil(ip_->GetCurrentServerTime()) - TicksFromCivil(start), ticks);
  // The clock's lambda refers to a local of this test, and TearDown destroys the engine before it
  // resets the clock. It is removed here, while `offset` still exists.
  DeviceClock::Set(nullptr);
}

TEST_F(CloudWorld, WithoutACloudTableCallsFailOnceAndObjectCallsAnswerMinusOne) {
  Start();
  int calls = 0;
  // Null rows together with completed = true are how a table read reports failure: one last answer
  // that carries no page.
  aws_->QueryDataFromAWS("Pelmora_UserProfile", {{"UniqueId", "x"}}, std::nullopt, std::nullopt, true, -1, std::nullopt,
                         [&](const AM::Rows* rows, bool completed) {
                           ++calls;
                           EXPECT_EQ(rows, nullptr);
                           EXPECT_TRUE(completed);
                         });
  // The query above is made before the client is started and the insert below after it, so both
  // ways of being refused are covered: not started, and started without a cloud.
  aws_->callInitOfAwsData();
  aws_->InsertDataInAWS("Pelmora_UserProfile", {{"UniqueId", "x"}}, [&](bool ok) { ++calls; EXPECT_FALSE(ok); });
  // 99 is none of the statuses expected in these tests, so it shows that no answer has come yet.
  int status = 99;
  aws_->DownLoadDataFromS3("pelmora-levels-live", "Levels/Classic", "0.zip", [&](int s, const ObjectAnswer* a) {
    status = s;
    EXPECT_EQ(a, nullptr);
  });
  int listStatus = 99;
  aws_->ListDataFromS3("pelmora-levels-live", "Levels/Classic/", [&](int s, const ObjectListing*) { listStatus = s; });
  // The failures are not delivered inside the calls themselves. A caller can finish its own work
  // before its callback runs in a later frame.
  EXPECT_EQ(calls, 0);
  Frames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(listStatus, -1);
  // More frames give a repeated answer the time to show up.
  Frames(5);
  EXPECT_EQ(calls, 2) << "once only";
  EXPECT_EQ(aws_->UniqueId(), "");
}

// The REST variants reach the local cloud through the signed REST client: the identity id is fetched
// and kept, rows are inserted, queried, added to and scanned with their values as text; a table that
// does not exist is a failure. The store-app entry points never call back.
TEST_F(CloudWorld, TheRestVariantsGoThroughTheRestClient) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  Start();
  AwsRest* rest = AwsRest::Instance();
  ASSERT_NE(rest, nullptr);
  rest->RequestTimeOut = 20;
  // The REST client has an HTTP client of its own, so the fixture's Pump, which waits on the
  // services' client, would not wait for these requests.
  auto pump = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 1200 && !done(); ++i) {
      rest->http()->WaitIdle();
      harness().Step();
    }
    return done();
  };
  std::optional<AM::RequestStatus> status;
  // An optional tells "no answer yet" apart from any status the call can report.
  aws_->FetchUserCognitoIdForWindows([&](AM::RequestStatus s) { status = s; });
  ASSERT_TRUE(pump([&] { return status.has_value(); }));
  EXPECT_EQ(*status, AM::RequestStatus::Success);
  const std::string id = aws_->UniqueId();
  // The text before the colon is the region. An id without a colon would be compared whole and
  // fail.
  EXPECT_EQ(id.substr(0, id.find(':')), "us-west-2") << id;
  EXPECT_EQ(store_->GetString("UserUniqueId", ""), id);
  // Emptied so that the next assertion sees a new answer and not the first one. No frame is
  // stepped before it, which shows that the callback runs inside the call.
  status.reset();
  aws_->FetchUserCognitoIdForWindows([&](AM::RequestStatus s) { status = s; });
  ASSERT_TRUE(status.has_value()) << "a known id answers at once";
  EXPECT_EQ(*status, AM::RequestStatus::Success);
  EXPECT_EQ(aws_->UniqueId(), id);

  // Takes a lambda that starts a write with the callback it is given, then pumps until the answer
  // is in. A write that gets no answer counts as false as well as failing the expectation.
  auto write = [&](auto call) {
    std::optional<bool> r;
    call([&](bool ok) { r = ok; });
    EXPECT_TRUE(pump([&] { return r.has_value(); }));
    return r.value_or(false);
  };
  // The date is the second half of the row's key, next to Unique_Id. The later update has to name
  // both to reach this row.
  const std::string date = "2026-12-28 " + RandomHex().substr(0, 6);
  EXPECT_TRUE(write([&](auto cb) {
    aws_->InsertDataFromAWSPHP("SupportData", {{"Unique_Id", id}, {"RegisterDate", date}, {"Coins", "7", AM::DataType::Number}}, cb);
  }));
  // The three parts are kept separately so that no callback, a failure and an answer without rows
  // can be told apart.
  struct Answer {
    bool called = false, flag = false;
    std::optional<AM::Rows> rows;
  };
  auto query = [&](const std::string& table) {
    Answer a;
    aws_->QueryDataFromAWSPHP(table, {{"Unique_Id", id}}, "any process", std::nullopt, std::nullopt,
                              [&](const AM::Rows* rows, bool ok) {
                                a.called = true, a.flag = ok;
                                // The rows are copied, since they are checked after the callback
                                // has returned.
                                if (rows) a.rows = *rows;
                              });
    EXPECT_TRUE(pump([&] { return a.called; }));
    return a;
  };
  Answer q = query("SupportData");
  ASSERT_TRUE(q.flag);
  ASSERT_TRUE(q.rows.has_value());
  ASSERT_EQ(q.rows->size(), 1u);
  const AttrValue* coins = FindAttr(q.rows->front(), "Coins");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->text, "7");
  // The stored 7 plus 5 makes 12. The scan below asks for Coins above 11, so it finds the row only
  // if the addition took place.
  EXPECT_TRUE(write([&](auto cb) {
    aws_->UpdateDataFromAWSPHP("SupportData", {{"Unique_Id", id}, {"RegisterDate", date}}, {{"Coins", "5", AM::DataType::Number}},
                               AM::UpdateExpressionType::ADD, "any process", "any origin", cb);
  }));
  Answer scan;
  aws_->ScanDataFromAWSPHP("SupportData",
                           std::vector<AM::QueryConditions>{{"Unique_Id", id},
                                                            {"Coins", "11", AM::DataType::Number, AM::conditionExpression::GreaterThen}},
                           [&](const AM::Rows* rows, bool completed) {
                             scan.called = true, scan.flag = completed;
                             if (rows) scan.rows = *rows;
                           });
  ASSERT_TRUE(pump([&] { return scan.called; }));
  EXPECT_TRUE(scan.flag);
  ASSERT_TRUE(scan.rows.has_value());
  ASSERT_EQ(scan.rows->size(), 1u);
  EXPECT_EQ(FindAttr(scan.rows->front(), "Coins")->text, "12");
  EXPECT_EQ(FindAttr(scan.rows->front(), "RegisterDate")->text, date);

  // Failures: an unknown table, a value the database would refuse.
  const Answer missing = query("No_Such_Table");
  // A failed REST query answers with flag false and null rows, unlike the other table calls, which
  // report completed = true with null rows.
  EXPECT_FALSE(missing.flag);
  EXPECT_FALSE(missing.rows.has_value());
  EXPECT_FALSE(write([&](auto cb) { aws_->InsertDataFromAWSPHP("No_Such_Table", {{"Unique_Id", id}}, cb); }));
  EXPECT_FALSE(write([&](auto cb) {
    aws_->UpdateDataFromAWSPHP("SupportData", {{"Unique_Id", id}, {"RegisterDate", date}},
                               {{"Flag", "maybe", AM::DataType::Boolean}}, AM::UpdateExpressionType::SET, "", "", cb);
  }));

  // Both calls share one counter, so a callback from either would show.
  int wsa = 0;
  aws_->DownLoadDataFromS3_WSA("pelmora-levels-live", "Levels/Classic", "0.zip", [&](int, const std::string&) { ++wsa; });
  aws_->ListDataFromS3_WSA("pelmora-levels-live", "Levels/Classic/", [&](int, const std::string&) { ++wsa; });
  Frames(5);
  EXPECT_EQ(wsa, 0);
}

// Without a cloud the REST identity path reports an exception at once and keeps no id.
TEST_F(CloudWorld, TheRestIdentityPathOfflineIsAnException) {
  Start();
  std::optional<AM::RequestStatus> status;
  aws_->FetchUserCognitoIdForWindows([&](AM::RequestStatus s) { status = s; });
  // No frame has been stepped: this answer comes inside the call, whereas the failed table calls
  // without a cloud wait for a frame.
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, AM::RequestStatus::Exception);
  EXPECT_EQ(aws_->UniqueId(), "");
}

// Goes through the start as the game makes it, then the two identity attempts one by one, and at
// last a restart on the same settings.
TEST_F(CloudWorld, FirstStartTakesTwoIdentityAttemptsThenTheIdIsKept) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  Start();
  std::vector<AM::RequestStatus> statuses;
  int fetched = 0, initDone = 0;
  // Adding the flag counts the successes alone; an announcement with false would leave the count
  // as it is.
  AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool ok) { fetched += ok; });
  AWSManager::OnAWSInitDone.Subscribe([&](bool ok) { initDone += ok; });
  aws_->callInitOfAwsData();
  aws_->callInitOfAwsData();  // a second start does nothing
  EXPECT_EQ(initDone, 1);
  ASSERT_TRUE(Pump([&] { return fetched == 1; }));
  const std::string id = aws_->UniqueId();
  EXPECT_TRUE(IsIdentityIdForm(id)) << id;
  EXPECT_EQ(store_->GetString(AM::kUniqueIdKey), id);

  // The two attempts, seen from outside: a fresh client fetches once (Processing), then finds the id.
  aws_->SetUniqueId("");
  // Emptying the manager's id is not enough, since the identity client caches an id and
  // credentials of its own. Both have to go before the next fetch starts from nothing.
  aws_->RemoveCognitoId();  // the identity client forgets its id and credentials
  EXPECT_EQ(aws_->services()->identity().cachedIdentityId(), "");
  EXPECT_EQ(aws_->services()->identity().validCredentials(), nullptr);
  // Processing is the answer to the call that had to fetch the identity. The second call is made
  // only after that answer, and finds the id ready.
  aws_->FetchUserCognitoId([&](AM::RequestStatus s) { statuses.push_back(s); });
  ASSERT_TRUE(Pump([&] { return statuses.size() == 1; }));
  aws_->FetchUserCognitoId([&](AM::RequestStatus s) { statuses.push_back(s); });
  ASSERT_TRUE(Pump([&] { return statuses.size() == 2; }));
  EXPECT_EQ(statuses, (std::vector<AM::RequestStatus>{AM::RequestStatus::Processing, AM::RequestStatus::Success}));
  EXPECT_NE(aws_->UniqueId(), id) << "a forgotten identity gives a new id";

  // The next run: the kept id is announced at once, with no identity request.
  DestroyEngine();
  // The store stays open across the two engines, so the id saved in the settings survives as it
  // would between two runs of the game.
  Start();
  fetched = 0;
  // The subscriber of the first run is still in the static event. Left there, it would count the
  // same announcement too and give 2 instead of 1.
  AWSManager::OnAWSUniqueIdFatched.Clear();
  AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool ok) { fetched += ok; });
  aws_->callInitOfAwsData();
  // No frame is stepped between the call and this check, so the announcement was made within the
  // call.
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(aws_->services()->http().inFlight(), 0);
}

TEST_F(CloudWorld, IdentityErrorEndsTheAttemptsWithALogLine) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  // Just the identity endpoint is led to a server that answers with errors; the tables stay on the
  // local cloud. It has to be set before Start creates the managers.
  config_.endpoints["cognito-identity"] = test::StandIn("ERROR");
  AWSManager::SetCloudConfig(config_);
  Start();
  LogCapture log;
  int fetched = 0;
  AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool) { ++fetched; });
  aws_->callInitOfAwsData();
  // A failed identity is not announced to the subscribers, so the log line is the one sign that
  // the attempts have ended.
  ASSERT_TRUE(Pump([&] { return log.Contains("Exception"); }));
  // A late retry or announcement would have to show up within these frames.
  Frames(120);
  EXPECT_EQ(fetched, 0);
  EXPECT_EQ(aws_->UniqueId(), "");
  // A table call that has to fetch the identity fails once instead of never answering.
  int calls = 0;
  aws_->ScanDataFromAWS("Pelmora_Constants", std::nullopt, std::nullopt, [&](const AM::Rows* rows, bool done) {
    ++calls;
    EXPECT_EQ(rows, nullptr);
    EXPECT_TRUE(done);
  });
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  Frames(10);
  EXPECT_EQ(calls, 1);
}

TEST_F(CloudWorld, RequestInTheFirstFrameWaitsForTheUserTypeThenRuns) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  int announced = 0;
  IpAddressManager::OnIpAddressFetched.Subscribe([&] { ++announced; });
  Start(false);
  // An id the identity service issued, kept as from an earlier run (got without stepping a frame).
  bool got = false;
  // The id is fetched through the identity client directly, because Pump would step frames and let
  // the user type be decided. WaitIdle ends the request and Drain then runs its callback on this
  // thread.
  aws_->services()->identity().GetId([&](bool ok, const std::string&) { got = ok; });
  aws_->services()->http().WaitIdle();
  engine_->mainThreadQueue()->Drain();
  ASSERT_TRUE(got);
  // With an id already kept, the insert below has the user type alone left to wait for.
  aws_->SetUniqueId(aws_->services()->identity().cachedIdentityId());
  aws_->isAWSAvailable = true;  // as after the start, before the first frame's decision
  bool ok = false, done = false;
  aws_->InsertDataInAWS("DevicesInfo", {{"AdvertiseId", "first-frame-" + RandomHex()}}, [&](bool k) { ok = k, done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(announced, 2) << "the start's decision and the guard's";
}

TEST_F(CloudWorld, TablesThroughTheGuardEveryPageAndTheTestDeviceFlag) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  Start();
  int fetched = 0;
  AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool) { ++fetched; });
  aws_->callInitOfAwsData();
  ASSERT_TRUE(Pump([&] { return fetched == 1; }));
  const std::string id = aws_->UniqueId();

  // The rows share Unique_Id and differ in RegisterDate, hours 00 to 04, so they are five rows and
  // not one written five times. They are sent together and counted, because the order of their
  // answers doesn't matter.
  int writes = 0;
  for (int i = 0; i < 5; ++i)
    aws_->InsertDataInAWS("SupportData", {{"Unique_Id", id}, {"RegisterDate", "2026-12-27 0" + std::to_string(i) + ":00:00"}, {"Coins", "7", AM::DataType::Number}},
                          [&](bool ok) { EXPECT_TRUE(ok); ++writes; });
  ASSERT_TRUE(Pump([&] { return writes == 5; }));

  std::vector<std::pair<std::size_t, bool>> pages;
  // Five rows read two at a time come as pages of 2, 2 and 1. The completed flag is true on the
  // last one, and the pump below waits for it.
  aws_->QueryDataFromAWS("SupportData", {{"Unique_Id", id}}, std::nullopt, std::nullopt, true, 2, std::nullopt,
                         [&](const AM::Rows* rows, bool completed) {
                           // A failed assertion leaves just this lambda, but that is enough to
                           // keep null rows from being read on the next line.
                           ASSERT_NE(rows, nullptr);
                           pages.emplace_back(rows->size(), completed);
                         });
  ASSERT_TRUE(Pump([&] { return !pages.empty() && pages.back().second; }));
  EXPECT_EQ(pages, (std::vector<std::pair<std::size_t, bool>>{{2, false}, {2, false}, {1, true}}));

  // Update with ADD, then a filtered scan finds the row by its new value.
  bool updated = false;
  // The full key picks the row of hour 00, whose Coins go from 7 to 12 while the other four keep
  // 7. The scan for exactly 12 must then find this row alone.
  aws_->UpdateDataInAWS("SupportData", {{"Unique_Id", id}, {"RegisterDate", "2026-12-27 00:00:00"}},
                        {{"Coins", "5", AM::DataType::Number}}, AM::UpdateExpressionType::ADD, [&](bool ok) { updated = ok; });
  ASSERT_TRUE(Pump([&] { return updated; }));
  std::vector<std::string> found;
  bool last = false;
  // Rows are gathered over all the callbacks until the completed one, as a filtered scan can
  // answer with pages that hold no match.
  aws_->ScanDataFromAWS("SupportData", std::vector<AM::QueryConditions>{{"Unique_Id", id}, {"Coins", "12", AM::DataType::Number}},
                        std::nullopt, [&](const AM::Rows* rows, bool completed) {
                          ASSERT_NE(rows, nullptr);
                          for (const auto& r : *rows) found.push_back(FindAttr(r, "RegisterDate")->text);
                          last = completed;
                        });
  ASSERT_TRUE(Pump([&] { return last; }));
  EXPECT_EQ(found, (std::vector<std::string>{"2026-12-27 00:00:00"}));

  // A request that cannot be sent fails once, without a request.
  int bad = 0;
  // Success would add 100 and each failure adds 1, so the one value 1 proves a single failure and
  // no success.
  aws_->UpdateDataInAWS("SupportData", {{"Unique_Id", id}}, {{"Flag", "maybe", AM::DataType::Boolean}},
                        AM::UpdateExpressionType::SET, [&](bool ok) { bad += ok ? 100 : 1; });
  ASSERT_TRUE(Pump([&] { return bad != 0; }));
  EXPECT_EQ(bad, 1);

  // The test-device flag: a registered advertising id gives 1, an unknown one 0, both kept in the settings.
  const std::string device = "device-" + RandomHex();
  bool inserted = false;
  aws_->InsertDataInAWS(AM::kDevicesTable, {{"AdvertiseId", device}}, [&](bool ok) { inserted = ok; });
  ASSERT_TRUE(Pump([&] { return inserted; }));
  // -1 means undecided. Setting it back before each lookup makes the pump wait for the new answer
  // rather than accept the previous one.
  aws_->isLocalTestDevice = -1;
  aws_->getLocalTestDeviceStatus(device);
  ASSERT_TRUE(Pump([&] { return aws_->isLocalTestDevice != -1; }));
  EXPECT_EQ(aws_->isLocalTestDevice, 1);
  EXPECT_EQ(store_->GetInt(AM::kLocalTestDeviceKey, -1), 1);
  aws_->isLocalTestDevice = -1;
  aws_->getLocalTestDeviceStatus("unknown-" + RandomHex());
  ASSERT_TRUE(Pump([&] { return aws_->isLocalTestDevice != -1; }));
  EXPECT_EQ(aws_->isLocalTestDevice, 0);
  // With the flag at 0 the user type decides, and a live user is no test user.
  EXPECT_FALSE(aws_->isTestDevice());

  // Undecided, with the platform's advertising id: a live user's flag is looked up in the table.
  store_->SetInt(AM::kLocalTestDeviceKey, -1);
  // The setting and the member both go back to undecided, or the 0 kept for the unknown device
  // could still answer.
  aws_->isLocalTestDevice = -1;
  // The device id is captured by value, since this hook is static and stays set until TearDown.
  AWSManager::AdvertisingIdSource = [device](std::function<void(const std::string&)> answer) { answer(device); };
  // The first question starts the lookup and answers false without waiting. Once the table has
  // answered, the same question gives true.
  EXPECT_FALSE(aws_->isTestDevice()) << "not known yet, and a live user is not a test user";
  ASSERT_TRUE(Pump([&] { return aws_->isLocalTestDevice != -1; }));
  EXPECT_TRUE(aws_->isTestDevice());
  EXPECT_EQ(store_->GetInt(AM::kLocalTestDeviceKey, -1), 1);
}

// The object calls answer 1 for success and 0 for an object that doesn't exist; the -1 of the
// offline test means that there was no cloud to ask.
TEST_F(CloudWorld, ObjectStatusesAndTheShortId) {
  if (!UseLocalCloud()) GTEST_SKIP() << test::kNoLocalCloud;
  Start();
  test::TempFolder files;
  // The braces around the stream below close it, so the bytes are on disk before the upload reads
  // the file.
  const std::string path = files / "pack.bin";
  { std::ofstream(path, std::ios::binary) << "pack bytes"; }
  const std::string bucket = config_.Bucket("scratch");
  // A folder of its own lets the listing at the end expect exactly one key, whatever earlier runs
  // have left in the bucket.
  const std::string folder = "tests/" + RandomHex();
  int up = 99;
  std::string message;
  // The upload takes the file and the object name ahead of the bucket and folder, while the
  // downloads take the bucket and folder first. The object ends up under folder + "/" + name.
  aws_->UploadDataToS3(path, "1.zip", bucket, folder, [&](int s, const std::string& m) { up = s, message = m; });
  ASSERT_TRUE(Pump([&] { return up != 99; }));
  EXPECT_EQ(up, 1) << message;
  EXPECT_EQ(message, "Successful");

  int got = 99;
  std::string bytes;
  aws_->DownLoadDataFromS3(bucket, folder, "1.zip", [&](int s, const ObjectAnswer* a) { got = s, bytes = a ? a->bytes : ""; });
  ASSERT_TRUE(Pump([&] { return got != 99; }));
  EXPECT_EQ(got, 1);
  EXPECT_EQ(bytes, "pack bytes");
  // Without this the pump would see the 1 of the first download and return at once.
  got = 99;
  // A missing object still comes with an answer object, whereas the download without a cloud got
  // null.
  aws_->DownSpotAdLoadDataFromS3(bucket, folder, "2.zip", [&](int s, const ObjectAnswer* a) { got = s; EXPECT_NE(a, nullptr); });
  ASSERT_TRUE(Pump([&] { return got != 99; }));
  EXPECT_EQ(got, 0) << "a missing object";
  int listed = 99;
  std::vector<std::string> keys;
  aws_->ListDataFromS3(bucket, folder, [&](int s, const ObjectListing* l) { listed = s, keys = l ? l->keys : keys; });
  ASSERT_TRUE(Pump([&] { return listed != 99; }));
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(keys, (std::vector<std::string>{folder + "/1.zip"}));

  // The short id is made of the last two groups of the identity id, 17 characters with the dash.
  aws_->SetUniqueId("us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64");
  EXPECT_EQ(aws_->GetShortUniqueId(), "9c35-0d8e1b7f2a64");
  aws_->SetUniqueId("");
  EXPECT_EQ(aws_->GetShortUniqueId(), "");
  aws_->SetUniqueId("not an id at all, quite long");
  EXPECT_EQ(aws_->UniqueId(), "") << "a stored id of another form is read as none";
}

}  // namespace
}  // namespace pel

namespace pel {
namespace {

// The consent and erasure writes: each dropped one (client not started, or no cloud) answers Exception
// once, the delete included; on the local cloud the personalised-ads choice lands in the profile row, the
// pending-request row is written whatever status it is given, and the delete removes it.
TEST_F(CloudWorld, ConsentWritesReportDropsAndLandInTheirRows) {
  // The result is kept instead of skipping at once, because the first half checks the dropped
  // writes and needs no cloud.
  const bool cloud = UseLocalCloud();
  Start();
  std::vector<AM::RequestStatus> answers;
  auto record = [&](AM::RequestStatus s) { answers.push_back(s); };
  aws_->UpdateDeleteReqData_Userprofile(true, "1715385540", "1714731630", record);
  aws_->UpdateDeleteReqData_DeleteTable(true, "2024-05-10 23:59:00", record);
  aws_->DeleteRecordFrom_DeleteReqTable(record);
  Frames(3);
  // Comparing the whole list checks the count as well: three calls, three answers, none repeated.
  EXPECT_EQ(answers, std::vector<AM::RequestStatus>(3, AM::RequestStatus::Exception)) << "not started: dropped, and said so";
  if (!cloud) GTEST_SKIP() << test::kNoLocalCloud;

  aws_->callInitOfAwsData();
  ASSERT_TRUE(Pump([&] { return !aws_->UniqueId().empty(); }));
  // Reads the row straight from the table client, around the manager methods being tested. The
  // key's name is a parameter because the profile table calls it UniqueId and the pending-request
  // table Unique_Id.
  auto row = [&](const char* table, const char* key) {
    std::optional<TableRow> found;
    bool done = false;
    TableQuery q{table, std::string(key) + " = :id", {{":id", {AttrType::S, aws_->UniqueId()}}}};
    aws_->services()->tables().Query(q, [&](const TablePage& p) {
      if (p.ok && !p.rows.empty()) found = p.rows.front();
      done = true;
    });
    EXPECT_TRUE(Pump([&] { return done; }));
    return found;
  };
  // A missing row or attribute becomes a marker text, so that it can't be mistaken for an
  // attribute that is stored empty.
  auto attr = [](const std::optional<TableRow>& r, const char* name) {
    const AttrValue* v = r ? FindAttr(*r, name) : nullptr;
    return v ? v->text : std::string("<absent>");
  };
  GDPR_Data& d = GDPRController::UserGDPR_Data();
  // The consent data is one static object shared by the whole process. This copy is put back once
  // the writes are through.
  const GDPR_Data kept = d;
  d.ads_personalized_status = false;
  d.ads_personalized_modified = true;
  d.ads_personalized_timeStamp = "1714731630";
  aws_->UpdatePersonalizeData();
  answers.clear();
  aws_->UpdateDeleteReqData_DeleteTable(false, "2024-05-10 23:59:00", record);  // the status is not written
  ASSERT_TRUE(Pump([&] { return answers.size() == 1; }));
  // The condition never holds, so this runs its full ten rounds and the result is ignored on
  // purpose.
  Pump([] { return false; }, 10);  // the choice's write, which answers no one, has landed too
  d = kept;
  EXPECT_EQ(answers.back(), AM::RequestStatus::Success);
  const auto profile = row(AM::kProfileTable, "UniqueId");
  EXPECT_EQ(attr(profile, "ads_personalized_status"), "False");
  EXPECT_EQ(attr(profile, "ads_personalized_modified"), "True");
  EXPECT_EQ(attr(profile, "ads_personalized_timeStamp"), "1714731630");
  const auto pending = row(AM::kDeleteReqTable, "Unique_Id");
  EXPECT_EQ(attr(pending, "GameName"), "PelmoraPuzzles");
  EXPECT_EQ(attr(pending, "Delete_Time"), "2024-05-10 23:59:00");
  aws_->DeleteRecordFrom_DeleteReqTable(record);
  ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers.back(), AM::RequestStatus::Success);
  EXPECT_FALSE(row(AM::kDeleteReqTable, "Unique_Id").has_value());
}

}  // namespace
}  // namespace pel
