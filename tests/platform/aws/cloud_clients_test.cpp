// The identity, database and object-storage clients against the local cloud (dynalite, s3rver and our
// identity stand-in, which scripts/test.sh starts): real requests, real answers, real signatures
// (s3rver refuses a wrong one), the stand-in's fault modes, and the offline answers without a cloud.
// A log sink stays installed over the whole program and, at its end, must have seen no secret.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "platform/aws/cloud_services.h"
#include "platform/base/log.h"
#include "support/cloud_env.h"
#include "support/no_secret_log.h"

namespace pel {
namespace {

// ---- The log sink over every test of this program ----

const auto* const kLogEnvironment = ::testing::AddGlobalTestEnvironment(new test::NoSecretInTheLog);

// The generator is seeded once per program run, and each call gives 16 lower-case hex digits.
// Tests put such ids in row and object keys because the tables and buckets are shared: rows left
// by another test or an earlier run then do not disturb the counts.
std::string RandomId() {
  static std::mt19937_64 gen(std::random_device{}());
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
  return buf;
}

// ---- A cloud of the local emulators, stepped without an engine ----

class CloudClientsTest : public ::testing::Test {
 protected:
  // Both early exits keep the test body from running: a skip when there is no cloud file, a
  // failure when the file does not load. The proof text is registered with the log sink here,
  // before a test can send a request that might log it.
  void SetUp() override {
    if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
    auto loaded = LoadCloudConfig(test::CloudFile());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    config_ = *loaded;
    test::RememberSecret(config_.proofText);
  }
  // Replaces the whole set of clients, so cached identity, credentials and a timeout set earlier
  // are gone afterwards; call SetTimeout or SetEnvironment after Make, not before. The clock
  // lambda reads clockOffset_ when it is called, which lets a test move time forward on clients
  // that already exist.
  void Make(const CloudConfig& config) {
    services_ = std::make_unique<CloudServices>(queue_, config, [this] { return SystemUnixTime() + clockOffset_; });
  }
  // Delivers answers until `done` holds (each round waits for the requests in flight).
  bool Pump(const std::function<bool()>& done, double limitSeconds = 20) {
    // The limit is looked at between rounds, so a WaitIdle that blocks on a slow request can run
    // past it. A false result means that the condition did not hold in time, and callers wrap the
    // call in ASSERT_TRUE to stop there.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      services_->http().WaitIdle();
      // Sleeps only when the round delivered nothing, nothing is in flight and the condition still
      // fails. This avoids a busy loop, while a callback that starts a follow-up request goes
      // straight into the next round.
      if (queue_->Drain() == 0 && services_->http().inFlight() == 0 && !done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Credentials are fetched inside the clients, so a test learns of them only afterwards. Call
  // this after an exchange that may have fetched new ones and while they are still valid; once
  // they have expired there is nothing to read and their secrets would not be registered.
  void RecordCredentials() {
    if (const AwsCredentials* c = services_->identity().validCredentials()) {
      test::RememberSecret(c->secretKey);
      test::RememberSecret(c->sessionToken);
    }
  }
  // Redirects one service and leaves the others on the local cloud, so a failure can be pinned to
  // a single step. It works on a copy, and config_ stays usable for the next mode.
  CloudConfig WithEndpoint(const std::string& service, const std::string& url) const {
    CloudConfig c = config_;
    c.endpoints[service] = url;
    return c;
  }

  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  CloudConfig config_;
  std::int64_t clockOffset_ = 0;
  // Declared last and so destroyed first: the clock lambda held by the services reads clockOffset_
  // through this fixture, which must still exist while they shut down.
  std::unique_ptr<CloudServices> services_;
};

TEST_F(CloudClientsTest, IdentityIdIsKeptAndCredentialsAreReusedUntilTheyExpire) {
  Make(config_);
  bool idDone = false, idOk = false;
  services_->identity().GetId([&](bool ok, const std::string&) { idDone = true, idOk = ok; });
  EXPECT_EQ(services_->identity().cachedIdentityId(), "") << "nothing before the answer";
  ASSERT_TRUE(Pump([&] { return idDone; }));
  ASSERT_TRUE(idOk);
  const std::string id = services_->identity().cachedIdentityId();
  EXPECT_TRUE(IsIdentityIdForm(id)) << id;
  EXPECT_TRUE(id.starts_with("us-west-2:"));

  std::string first, second;
  // The callbacks are counted apart from the strings they fill, so the wait also ends when a fetch
  // fails and leaves a string empty. Both requests are made before the queue is drained, which is
  // what makes them wait on the same fetch.
  int calls = 0;
  services_->identity().GetCredentials([&](const AwsCredentials* c, const std::string&) { ++calls, first = c ? c->accessKeyId : ""; });
  services_->identity().GetCredentials([&](const AwsCredentials* c, const std::string&) { ++calls, second = c ? c->accessKeyId : ""; });
  ASSERT_TRUE(Pump([&] { return calls == 2; }));
  RecordCredentials();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second) << "two callers waiting share one fetch";
  EXPECT_EQ(services_->identity().cachedIdentityId(), id);

  // An hour later (the credentials' lifetime) they are fetched again, for the same id.
  clockOffset_ = 3600;
  std::string third;
  // A failure stores "-" rather than an empty text, because the wait below ends on a non-empty
  // string. Without the mark, a failed fetch would look like no answer until the time limit.
  services_->identity().GetCredentials([&](const AwsCredentials* c, const std::string&) { third = c ? c->accessKeyId : "-"; });
  ASSERT_TRUE(Pump([&] { return !third.empty(); }));
  RecordCredentials();
  EXPECT_NE(third, first);
  EXPECT_EQ(services_->identity().cachedIdentityId(), id);

  // Clearing drops the credentials together with the id, as they were issued for that identity.
  services_->identity().ClearCachedIdentity();
  EXPECT_EQ(services_->identity().cachedIdentityId(), "");
  EXPECT_EQ(services_->identity().validCredentials(), nullptr);
}

TEST_F(CloudClientsTest, TestEnvironmentAndUnknownPool) {
  Make(config_);
  // Must come before GetId, since the environment decides which identity pool is asked. The region
  // prefix of the returned id shows which one answered: eu-west-1 here, us-west-2 for the live
  // pool in the test above.
  services_->SetEnvironment(false);
  bool done = false, ok = false;
  services_->identity().GetId([&](bool k, const std::string&) { done = true, ok = k; });
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(services_->identity().cachedIdentityId().starts_with("eu-west-1:"));

  CloudConfig unknown = config_;
  unknown.identityPoolLive = "us-west-2:00000000-0000-0000-0000-000000000000";
  Make(unknown);
  std::string error;
  // Reset before the second request; left at true from the first one, it would end the wait before
  // the answer arrived. The new services do not inherit the switch to the test environment, so the
  // changed live pool id is the one used.
  done = false;
  services_->identity().GetId([&](bool k, const std::string& e) { done = true, ok = k, error = e; });
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("ResourceNotFoundException"), std::string::npos) << error;
  EXPECT_EQ(services_->identity().cachedIdentityId(), "");
}

TEST_F(CloudClientsTest, RowWrittenReadUpdatedAndDeleted) {
  Make(config_);
  TableClient& t = services_->tables();
  const std::string id = "us-west-2:" + RandomId();
  // Attribute values travel as text beside their type: the number as "120", the boolean as "True".
  // The name holds characters outside ASCII to check that UTF-8 survives the request body, its
  // signature and the answer.
  const TableRow row = {{"UniqueId", {AttrType::S, id}},
                        {"CoinBalance", {AttrType::N, "120"}},
                        {"ConsentReceived", {AttrType::BOOL, "True"}},
                        {"UserName", {AttrType::S, "Zoë ✓"}}};
  // One running total serves all four writes of this test, and each wait names the next value (1
  // to 4). A callback that ran twice would push the total past the awaited value and make the wait
  // fail.
  int writes = 0;
  bool putOk = false;
  t.Put("Pelmora_UserProfile", row, [&](bool ok, const std::string&) { ++writes, putOk = ok; });
  ASSERT_TRUE(Pump([&] { return writes == 1; }));
  RecordCredentials();
  ASSERT_TRUE(putOk);

  // Replaces the rows in `out` and returns false only if no answer came in time. A failed page is
  // reported by the check inside the callback, so an empty result after the delete means a query
  // that worked and found nothing.
  auto query = [&](std::vector<TableRow>& out) {
    TableQuery q;
    q.table = "Pelmora_UserProfile";
    q.keyCondition = "UniqueId = :UniqueId";
    q.values = {{":UniqueId", {AttrType::S, id}}};
    bool done = false;
    t.Query(q, [&](const TablePage& p) {
      EXPECT_TRUE(p.ok) << p.error;
      out = p.rows;
      done = true;
    });
    return Pump([&] { return done; });
  };
  std::vector<TableRow> rows;
  ASSERT_TRUE(query(rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(*FindAttr(rows[0], "CoinBalance"), (AttrValue{AttrType::N, "120"}));
  EXPECT_EQ(*FindAttr(rows[0], "ConsentReceived"), (AttrValue{AttrType::BOOL, "True"}));
  EXPECT_EQ(FindAttr(rows[0], "UserName")->text, "Zoë ✓");

  bool updOk = false;
  // The update touches one attribute that exists and one that does not: CoinBalance goes from 120
  // to 95 and UserRank is created with 3. The key map names the row, and the expression refers to
  // values through placeholders.
  t.Update("Pelmora_UserProfile", {{"UniqueId", {AttrType::S, id}}}, "SET CoinBalance = :CoinBalance,UserRank = :UserRank",
           {{":CoinBalance", {AttrType::N, "95"}}, {":UserRank", {AttrType::N, "3"}}},
           [&](bool ok, const std::string&) { ++writes, updOk = ok; });
  ASSERT_TRUE(Pump([&] { return writes == 2; }));
  EXPECT_TRUE(updOk);
  ASSERT_TRUE(query(rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(FindAttr(rows[0], "CoinBalance")->text, "95");
  EXPECT_EQ(FindAttr(rows[0], "UserRank")->text, "3");

  // A malformed expression is the service's error, reported as a failed write.
  bool badOk = true;
  std::string badError;
  t.Update("Pelmora_UserProfile", {{"UniqueId", {AttrType::S, id}}}, "SET", {},
           [&](bool ok, const std::string& e) { ++writes, badOk = ok, badError = e; });
  ASSERT_TRUE(Pump([&] { return writes == 3; }));
  EXPECT_FALSE(badOk);
  EXPECT_NE(badError.find("ValidationException"), std::string::npos) << badError;

  bool delOk = false;
  t.Delete("Pelmora_UserProfile", {{"UniqueId", {AttrType::S, id}}}, [&](bool ok, const std::string&) { ++writes, delOk = ok; });
  ASSERT_TRUE(Pump([&] { return writes == 4; }));
  EXPECT_TRUE(delOk);
  ASSERT_TRUE(query(rows));
  EXPECT_TRUE(rows.empty());
}

// The local cloud's erasure job (what a deployment's back end runs): each request row whose
// "Delete_Time" has passed takes the player's profile row and support rows with it, and goes itself; a
// request not yet due and its player's rows stay.
TEST_F(CloudClientsTest, TheErasureJobRemovesOnlyDueRequestsWithTheirPlayersRows) {
  Make(config_);
  TableClient& t = services_->tables();
  const std::string due = "us-west-2:" + RandomId();
  const std::string later = "us-west-2:" + RandomId();
  int writes = 0, expected = 0;
  // Counts the puts as they are issued, so the wait below needs no fixed number: two players with
  // one profile, two support rows and one request each make 8.
  auto put = [&](const std::string& table, const TableRow& row) {
    ++expected;
    t.Put(table, row, [&](bool ok, const std::string& e) { EXPECT_TRUE(ok) << e; ++writes; });
  };
  for (const auto& [id, when] : {std::pair{due, "2024-05-10 23:59:00"}, std::pair{later, "2030-01-01 00:00:00"}}) {
    put("Pelmora_UserProfile", {{"UniqueId", {AttrType::S, id}}, {"CoinBalance", {AttrType::N, "5"}}});
    put("SupportData", {{"Unique_Id", {AttrType::S, id}}, {"RegisterDate", {AttrType::S, "2024-05-01 10:00:00"}}});
    // Same player as the row before but another RegisterDate, which makes it a second row and not
    // an overwrite. The final count of 2 for the later player depends on this, and it makes the
    // job remove more than one support row for the due player.
    put("SupportData", {{"Unique_Id", {AttrType::S, id}}, {"RegisterDate", {AttrType::S, "2024-05-02 10:00:00"}}});
    put("Personalizedata_DeleteReq_Info",
        {{"Unique_Id", {AttrType::S, id}}, {"GameName", {AttrType::S, "PelmoraPuzzles"}}, {"Delete_Time", {AttrType::S, when}}});
  }
  ASSERT_TRUE(Pump([&] { return writes == expected; }));
  RecordCredentials();

  HttpRequest job;
  job.method = "POST";
  job.url = config_.makerLive + "jobs/erase-due";
  // The job takes its present time from the body, so the outcome does not depend on the day the
  // test runs. At this time the request for 2024-05-10 23:59:00 is one minute overdue and the one
  // for 2030 is not due.
  job.body = R"({"now":"2024-05-11T00:00:00Z"})";
  // An empty optional means no answer yet, so an error answer also ends the wait and is then
  // printed with its status and body.
  std::optional<HttpResponse> answer;
  services_->http().Send(job, [&](HttpResponse r) { answer = std::move(r); });
  ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->ok()) << answer->status << " " << answer->body;
  EXPECT_NE(answer->body.find(due), std::string::npos);
  EXPECT_EQ(answer->body.find(later), std::string::npos);

  auto count = [&](const std::string& table, const std::string& key, const std::string& id) {
    TableQuery q;
    q.table = table;
    q.keyCondition = key + " = :id";
    q.values = {{":id", {AttrType::S, id}}};
    // -1 stands for no answer yet and -2 for a failed query. Keeping both apart from 0 matters
    // because 0 is the expected result for the erased rows, and a failed query must not pass as an
    // empty table.
    int n = -1;
    t.Query(q, [&](const TablePage& p) { n = p.ok ? static_cast<int>(p.rows.size()) : -2; });
    EXPECT_TRUE(Pump([&] { return n != -1; }));
    return n;
  };
  EXPECT_EQ(count("Pelmora_UserProfile", "UniqueId", due), 0);
  EXPECT_EQ(count("SupportData", "Unique_Id", due), 0);
  EXPECT_EQ(count("Personalizedata_DeleteReq_Info", "Unique_Id", due), 0);
  EXPECT_EQ(count("Pelmora_UserProfile", "UniqueId", later), 1);
  EXPECT_EQ(count("SupportData", "Unique_Id", later), 2);
  EXPECT_EQ(count("Personalizedata_DeleteReq_Info", "Unique_Id", later), 1);
}

TEST_F(CloudClientsTest, EveryPageOfAQueryAndAScanArrives) {
  Make(config_);
  TableClient& t = services_->tables();
  const std::string id = "us-west-2:" + RandomId();
  int writes = 0;
  // The digit goes into the minutes, giving 10:00 to 10:04. The parts have equal width, so sorting
  // the dates as text is the same as sorting them by time.
  for (int i = 0; i < 5; ++i)
    t.Put("SupportData",
          {{"Unique_Id", {AttrType::S, id}}, {"RegisterDate", {AttrType::S, "2026-12-27 10:0" + std::to_string(i) + ":00"}}},
          [&](bool ok, const std::string& e) { EXPECT_TRUE(ok) << e; ++writes; });
  ASSERT_TRUE(Pump([&] { return writes == 5; }));

  TableQuery q;
  q.table = "SupportData";
  q.keyCondition = "Unique_Id = :Unique_Id";
  q.values = {{":Unique_Id", {AttrType::S, id}}};
  q.limit = 2;
  std::vector<std::pair<std::size_t, bool>> pages;
  std::vector<std::string> dates;
  t.QueryAll(q, [&](const TablePage& p, bool last) {
    EXPECT_TRUE(p.ok) << p.error;
    pages.emplace_back(p.rows.size(), last);
    for (const auto& r : p.rows) dates.push_back(FindAttr(r, "RegisterDate")->text);
  });
  ASSERT_TRUE(Pump([&] { return !pages.empty() && pages.back().second; }));
  // Five rows at a limit of 2 arrive as pages of 2, 2 and 1. The limit is the size of a page, not
  // of the whole result, and the last flag is set on the final page alone.
  EXPECT_EQ(pages, (std::vector<std::pair<std::size_t, bool>>{{2, false}, {2, false}, {1, true}}));
  ASSERT_EQ(dates.size(), 5u);
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));

  // Backwards, and a scan of the whole table without a filter sees the five rows among any others.
  q.forward = false;
  // A limit of -1 sends no limit, so the service chooses the page size. The dates must be cleared
  // first, or the ascending ones from the earlier query would spoil the descending check.
  q.limit = -1;
  dates.clear();
  bool last = false;
  t.QueryAll(q, [&](const TablePage& p, bool l) {
    for (const auto& r : p.rows) dates.push_back(FindAttr(r, "RegisterDate")->text);
    last = l;
  });
  ASSERT_TRUE(Pump([&] { return last; }));
  EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));

  TableScan s;
  s.table = "SupportData";
  // Other tests also write to this table, so the scan counts the rows with this test's id instead
  // of comparing the total.
  int mine = 0;
  last = false;
  t.ScanAll(s, [&](const TablePage& p, bool l) {
    EXPECT_TRUE(p.ok);
    for (const auto& r : p.rows) mine += FindAttr(r, "Unique_Id")->text == id;
    last = l;
  });
  ASSERT_TRUE(Pump([&] { return last; }));
  EXPECT_EQ(mine, 5);
  s.filter = "Unique_Id = :Unique_Id";
  s.values = {{":Unique_Id", {AttrType::S, id}}};
  // This looks only at the request body; the filtered scan is not sent.
  EXPECT_EQ(TableClient::ScanBody(s)["FilterExpression"], "Unique_Id = :Unique_Id");
}

// Values that do not fit are dropped one at a time, so a bad attribute does not cost the row its
// good ones. Attributes A, B and C of the first row survive although ten others in it are
// unusable.
TEST(TableRows, HostileValuesAreSkippedNotTrusted) {
  auto items = ParseJson(R"([
    {"A": {"S": "kept"}, "B": {"N": "-12.5e3"}, "C": {"BOOL": false},
     "D": {"N": "12abc"}, "E": {"N": 12}, "F": {"L": [{"S": "x"}]}, "G": {"M": {}}, "H": {"NULL": true},
     "I": {"BOOL": "True"}, "J": "bare", "K": {"S": "x", "N": "1"}, "L": {"SS": ["a"]}, "M": {"N": "1e"}},
    "not a row",
    {"UniqueId": {"S": "us-west-2:abc"}}
  ])");
  ASSERT_TRUE(items.ok());
  int skipped = 0;
  auto rows = TableClient::ReadRows(*items, skipped);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (TableRow{{"A", {AttrType::S, "kept"}}, {"B", {AttrType::N, "-12.5e3"}}, {"C", {AttrType::BOOL, "False"}}}));
  // D to M are ten skipped attributes: malformed numbers (D, M), a number or boolean of the wrong
  // JSON type (E, I), kinds that are not read (F, G, H, L), a value without a type (J) and one
  // with two types (K). The entry that is no object adds one more, giving 11.
  EXPECT_EQ(skipped, 11);
  EXPECT_EQ(FindAttr(rows[1], "UniqueId")->text, "us-west-2:abc");
  int none = 0;
  EXPECT_TRUE(TableClient::ReadRows(Json::object(), none).empty());
}

TEST(TableRows, RequestBodies) {
  TableQuery q;
  q.table = "Pelmora_Tournament_Slot";
  q.keyCondition = "SlotNo = :SlotNo AND StartTime = :StartTime";
  q.values = {{":SlotNo", {AttrType::N, "4"}}, {":StartTime", {AttrType::S, "2026-12-27 10:00:00"}}};
  q.index = "SlotNo-StartTime-index";
  q.limit = 100;
  q.projection = "Score";
  Json body = TableClient::QueryBody(q);
  EXPECT_EQ(body["IndexName"], "SlotNo-StartTime-index");
  EXPECT_EQ(body["Limit"], 100);
  EXPECT_EQ(body["Select"], "SPECIFIC_ATTRIBUTES");
  // DynamoDB carries numbers as JSON strings under "N", so the 4 has to stay text.
  EXPECT_EQ(body["ExpressionAttributeValues"][":SlotNo"], (Json{{"N", "4"}}));
  q.limit = -1;
  q.projection = "";
  body = TableClient::QueryBody(q);
  EXPECT_FALSE(body.contains("Limit"));
  EXPECT_FALSE(body.contains("ProjectionExpression"));
  EXPECT_FALSE(body.contains("Select"));
  // Booleans are matched without regard to case, so "tRuE" becomes true. Text that is not a form
  // of true, such as "no", becomes false rather than an error.
  EXPECT_EQ(TableClient::ItemJson({{"b", {AttrType::BOOL, "tRuE"}}, {"c", {AttrType::BOOL, "no"}}}),
            (Json{{"b", {{"BOOL", true}}}, {"c", {{"BOOL", false}}}}));
  EXPECT_FALSE(TableClient::ScanBody({"Pelmora_Constants", "", {}, std::nullopt}).contains("FilterExpression"));
}

TEST_F(CloudClientsTest, ObjectsPutGetAndListedVirtualHostedAndSigned) {
  Make(config_);
  ObjectClient& o = services_->objects();
  const std::string bucket = config_.Bucket("scratch");
  ASSERT_FALSE(bucket.empty());
  const std::string folder = "tests/" + RandomId();
  // The umlaut, the space and the plus sign all need percent-encoding in the request path. The
  // path that is signed must be encoded exactly like the one sent, or the storage refuses the
  // signature.
  const std::string key = folder + "/über 1+1.txt";
  // The explicit length keeps the zero byte inside the data; built from the bare literal, the
  // string would end after "pack". The read below then proves that contents are handled as bytes
  // and not as C text.
  const std::string bytes = std::string("pack\0bytes ✓", 13);
  // 99 means no answer yet. The results seen in these tests are 1 for success, 0 for an answer
  // with an error such as 404, and -1 for offline.
  int putStatus = 99;
  std::string putMessage;
  o.Put(bucket, key, bytes, [&](int s, const std::string& m) { putStatus = s, putMessage = m; });
  ASSERT_TRUE(Pump([&] { return putStatus != 99; }));
  RecordCredentials();
  ASSERT_EQ(putStatus, 1) << putMessage;
  EXPECT_EQ(putMessage, "Successful");

  ObjectAnswer got;
  bool done = false;
  o.Get(bucket, key, [&](const ObjectAnswer& a) { got = a, done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_EQ(got.status, 1) << got.error;
  EXPECT_EQ(got.bytes, bytes);

  // putStatus still holds 1 from the first put, so this callback adds 10 to tell the new answer
  // apart: success gives 11. Any other result never reaches 11 and shows up as a failed wait.
  o.Put(bucket, folder + "/b.zip", "b", [&](int s, const std::string&) { putStatus = s + 10; });
  ASSERT_TRUE(Pump([&] { return putStatus == 11; }));
  ObjectListing listing;
  done = false;
  o.List(bucket, folder + "/", [&](const ObjectListing& l) { listing = l, done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_EQ(listing.status, 1) << listing.error;
  // The listing is in UTF-8 byte order, not the order of upload: "b" is 0x62 and the first byte of
  // "ü" is 0xC3, so b.zip comes first. The key also has to come back decoded, just as it was
  // passed to Put.
  EXPECT_EQ(listing.keys, (std::vector<std::string>{folder + "/b.zip", key}));

  done = false;
  o.Get(bucket, folder + "/missing.zip", [&](const ObjectAnswer& a) { got = a, done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.httpStatus, 404);
  EXPECT_NE(got.error.find("NoSuchKey"), std::string::npos) << got.error;
}

TEST(ObjectHosts, VirtualHostedNamesAndListingReader) {
  EXPECT_EQ(ObjectClient::BucketHost("pelmora-levels-live", "us-west-2"), "pelmora-levels-live.s3.us-west-2.amazonaws.com");
  // us-east-1 uses the host without a region part, and the region is compared without regard to
  // case.
  EXPECT_EQ(ObjectClient::BucketHost("b", "US-EAST-1"), "b.s3.amazonaws.com");
  EXPECT_EQ(ObjectClient::BucketHost("b", ""), "b.s3.amazonaws.com");
  ObjectListing l;
  EXPECT_TRUE(ObjectClient::ReadListing(
      "<?xml version=\"1.0\"?><ListBucketResult><IsTruncated>true</IsTruncated><Contents><Key>Levels/Classic/1.zip</Key>"
      "</Contents><Contents><Key></Key></Contents><Contents><Key>Levels/Classic/2.zip</Key></Contents></ListBucketResult>",
      l));
  // Of the three Contents entries the middle one has an empty Key and is left out, so two keys
  // remain in document order.
  EXPECT_EQ(l.keys, (std::vector<std::string>{"Levels/Classic/1.zip", "Levels/Classic/2.zip"}));
  EXPECT_TRUE(l.truncated);
  EXPECT_FALSE(ObjectClient::ReadListing("<Error><Code>AccessDenied</Code></Error>", l));
  EXPECT_FALSE(ObjectClient::ReadListing("not xml at all", l));
  // Only the code and the message are taken from the error document. S3 echoes the text it signed
  // in StringToSign, and leaving that out keeps signing material from reaching a log through an
  // error message.
  EXPECT_EQ(ObjectClient::ErrorText(403, "<Error><Code>SignatureDoesNotMatch</Code><Message>no</Message>"
                                          "<StringToSign>AWS4-HMAC-SHA256 secret</StringToSign></Error>"),
            "HTTP 403 SignatureDoesNotMatch: no");
}

TEST_F(CloudClientsTest, WithoutACloudEveryCallAnswersAsOffline) {
  Make(CloudConfig{});
  int table = 0, object = 0;
  services_->tables().Query({"Pelmora_UserProfile", "UniqueId = :UniqueId", {}, "", "", true, -1, std::nullopt},
                            [&](const TablePage& p) { EXPECT_FALSE(p.ok); ++table; });
  services_->tables().Put("Pelmora_UserProfile", {}, [&](bool ok, const std::string&) { EXPECT_FALSE(ok); ++table; });
  services_->objects().Get("b", "k", [&](const ObjectAnswer& a) { EXPECT_EQ(a.status, -1); ++object; });
  services_->objects().List("b", "k", [&](const ObjectListing& l) { EXPECT_EQ(l.status, -1); ++object; });
  services_->objects().Put("b", "k", "x", [&](int s, const std::string& m) { EXPECT_EQ(s, -1); EXPECT_EQ(m, "Network Issue"); ++object; });
  // A caller can therefore rely on its callback not running before the call has returned, offline
  // as well as online.
  EXPECT_EQ(table + object, 0) << "answers come through the queue, not inside the call";
  ASSERT_TRUE(Pump([&] { return table + object == 5; }, 5));
  // One more drain after the five answers would deliver a second callback for the same call, which
  // the exact counts below would then show.
  queue_->Drain();
  EXPECT_EQ(table, 2);
  EXPECT_EQ(object, 3);
  EXPECT_EQ(services_->http().inFlight(), 0) << "no request was sent";
}

TEST_F(CloudClientsTest, ErrorSlowHangAndShortLivedModes) {
  // Error mode: the identity service answers 500; a table call without credentials fails once.
  Make(WithEndpoint("cognito-identity", test::StandIn("ERROR")));
  int calls = 0;
  std::string error;
  services_->tables().Query({"Pelmora_UserProfile", "UniqueId = :UniqueId", {{":UniqueId", {AttrType::S, "x"}}}, "", "", true, -1, std::nullopt},
                            [&](const TablePage& p) { ++calls, error = p.error; EXPECT_FALSE(p.ok); });
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  EXPECT_NE(error.find("HTTP 500"), std::string::npos) << error;

  // The database itself failing: its error reaches the caller once.
  Make(WithEndpoint("dynamodb", test::StandIn("ERROR")));
  calls = 0;
  services_->tables().Put("Pelmora_UserProfile", {{"UniqueId", {AttrType::S, "x"}}},
                          [&](bool ok, const std::string& e) { ++calls, error = e; EXPECT_FALSE(ok); });
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  EXPECT_NE(error.find("InternalFailure"), std::string::npos) << error;

  // Hang mode: the timeout ends the call, once.
  Make(WithEndpoint("dynamodb", test::StandIn("HANG")));
  // Set after Make because it belongs to the services just built. The hanging endpoint never
  // answers, so this half second is what ends the call, well inside the 20 seconds Pump allows.
  services_->SetTimeout(0.5);
  calls = 0;
  services_->tables().Scan({"Pelmora_Constants", "", {}, std::nullopt}, [&](const TablePage& p) { ++calls, error = p.error; });
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  EXPECT_EQ(error, "no answer in time");
  queue_->Drain();
  EXPECT_EQ(calls, 1);

  // Slow mode: too slow for a short timeout, fine for a longer one.
  Make(WithEndpoint("cognito-identity", test::StandIn("SLOW")));
  services_->SetTimeout(0.3);
  bool ok = true;
  calls = 0;
  services_->identity().GetId([&](bool k, const std::string&) { ++calls, ok = k; });
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  EXPECT_FALSE(ok);
  // The same services object is used again with a longer timeout, which shows that the new value
  // applies to later requests and that a timed-out GetId does not block the next one.
  services_->SetTimeout(10);
  services_->identity().GetId([&](bool k, const std::string&) { ++calls, ok = k; });
  ASSERT_TRUE(Pump([&] { return calls == 2; }));
  EXPECT_TRUE(ok);

  // Short-lived credentials: expired ones are fetched again, and the storage accepts the new ones.
  Make(WithEndpoint("cognito-identity", test::StandIn("SHORT")));
  const std::string bucket = config_.Bucket("scratch");
  int status = 99;
  std::string message;
  services_->objects().Put(bucket, "tests/short-" + RandomId(), "1", [&](int s, const std::string& m) { status = s, message = m; });
  ASSERT_TRUE(Pump([&] { return status != 99; }));
  RecordCredentials();
  ASSERT_EQ(status, 1) << message;
  // Read right after the put, because these credentials live for two seconds and validCredentials
  // returns null once they have expired.
  const std::string firstKey = services_->identity().validCredentials()->accessKeyId;
  // Past the two-second lifetime: the client holds no valid credentials, and the storage has revoked the
  // old key (so the next put succeeds only with credentials fetched again).
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  EXPECT_EQ(services_->identity().validCredentials(), nullptr);
  status = 99;
  services_->objects().Put(bucket, "tests/short-" + RandomId(), "2", [&](int s, const std::string&) { status = s; });
  ASSERT_TRUE(Pump([&] { return status != 99; }));
  RecordCredentials();
  EXPECT_EQ(status, 1);
  // A different key id shows that the second put went out with newly fetched credentials and not
  // with the expired ones.
  EXPECT_NE(services_->identity().validCredentials()->accessKeyId, firstKey);
}

}  // namespace
}  // namespace pel
