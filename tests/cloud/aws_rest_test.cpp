// The signed REST client: its texts as sent (the five table bodies byte for byte, values sent as given,
// BOOL values as booleans, bucket paths, hosts, the proof digest, the chunked payload), the answer reader,
// and on the local cloud the token fetch, object get, listing, puts (plain and chunked), the identity
// request and the five table requests, a token endpoint that errs or hangs, and expired credentials.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "state/cloud/aws_manager.h"
#include "state/cloud/aws_rest.h"
#include "platform/base/log.h"
#include "platform/net/cloud_config.h"
#include "support/cloud_env.h"
#include "support/no_secret_log.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

using Item = AwsRest::Item;
using CE = AWSManager::conditionExpression;

// Every log line of the cloud component tests is checked at the end for request secrets and for every
// credential and proof text the tests saw.
const auto* const kLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new test::NoSecretInTheLog({"key2"}, 8));

// The bodies are compared as text and not as parsed JSON, so even the spaces inside "{ " are part
// of what is expected. A nullopt stands for a request that is refused before anything is sent.
TEST(AwsRestTexts, TableBodiesAsSent) {
  struct Case {
    const char* what;
    std::optional<std::string> body;
    std::optional<std::string> want;
  };
  // The first item serves as the key and both serve as conditions. Insert, update and delete
  // bodies leave the operator out, so the same items fit every kind of request.
  const std::vector<Item> two = {{"UniqueId", "us-west-2:x", "S", CE::Equals}, {"Coins", "40", "N", CE::GreaterThenOrEquals}};
  // Queries number their placeholders, so a range on one attribute works: "a > :v_id0 and a <
  // :v_id1". Scans name the placeholder after the attribute, so a second condition on "a" would
  // need :a twice and is refused. Updates also give each attribute an alias such as #Name, which
  // lets them write names that the database reserves.
  const Case cases[] = {
      {"insert", AwsRest::InsertBody("T", two),
       R"({"TableName":"T","Item":{"UniqueId":{ "S":"us-west-2:x"},"Coins":{ "N":"40"}}})"},
      {"query with index and projection", AwsRest::QueryBody("T", two, "Coins", "FacebookId-index"),
       R"({"TableName":"T","IndexName":"FacebookId-index","ProjectionExpression":"Coins","KeyConditionExpression":"UniqueId = :v_id0 and Coins >= :v_id1","ExpressionAttributeValues":{ ":v_id0":{ "S":"us-west-2:x"},":v_id1":{ "N":"40"} }})"},
      {"query with an index and no projection", AwsRest::QueryBody("T", {two[0]}, "", "I"),
       R"({"TableName":"T","IndexName":"I","KeyConditionExpression":"UniqueId = :v_id0","ExpressionAttributeValues":{ ":v_id0":{ "S":"us-west-2:x"} }})"},
      {"query placeholders are positional", AwsRest::QueryBody("T", {{"a", "1", "N", CE::GreaterThen}, {"a", "9", "N", CE::LessThen}}, "", ""),
       R"({"TableName":"T","KeyConditionExpression":"a > :v_id0 and a < :v_id1","ExpressionAttributeValues":{ ":v_id0":{ "N":"1"},":v_id1":{ "N":"9"} }})"},
      {"scan without conditions", AwsRest::ScanBody("T", std::nullopt), R"({"TableName":"T"})"},
      {"scan with an empty list", AwsRest::ScanBody("T", std::vector<Item>{}), R"({"TableName":"T"})"},
      {"scan with a filter", AwsRest::ScanBody("T", std::vector<Item>{{"Coins", "5", "N", CE::NotEquals}, {"Name", "A", "S", CE::Equals}}),
       R"({"TableName":"T","ExpressionAttributeValues":{ ":Coins":{ "N":"5"},":Name":{ "S":"A"}},"FilterExpression":"Coins <> :Coins and Name = :Name"})"},
      {"scan: two conditions on one attribute cannot be named", AwsRest::ScanBody("T", std::vector<Item>{{"a", "1", "N"}, {"a", "2", "N"}}), std::nullopt},
      {"update set", AwsRest::UpdateBody("T", {two[0]}, {{"Coins", "7", "N"}, {"Name", "Ana", "S"}}, AwsRest::AWSUpdateType::set),
       R"({"TableName":"T","Key":{"UniqueId":{ "S":"us-west-2:x"}},"ExpressionAttributeNames":{"#Coins":"Coins","#Name":"Name"},"ExpressionAttributeValues":{":Coins":{ "N":"7"},":Name":{ "S":"Ana"}},"UpdateExpression":"set #Coins = :Coins,#Name = :Name"})"},
      {"update add", AwsRest::UpdateBody("T", {two[0]}, {{"Coins", "7", "N"}}, AwsRest::AWSUpdateType::add),
       R"({"TableName":"T","Key":{"UniqueId":{ "S":"us-west-2:x"}},"ExpressionAttributeNames":{"#Coins":"Coins"},"ExpressionAttributeValues":{":Coins":{ "N":"7"}},"UpdateExpression":"add #Coins :Coins"})"},
      {"delete", AwsRest::DeleteBody("T", {two[0]}), R"({"TableName":"T","Key":{"UniqueId":{ "S":"us-west-2:x"}}})"},
      {"values as given, JSON-escaped", AwsRest::InsertBody("T", {{"Mail", "a+b@x.org %41 \"q\"", "S"}}),
       R"({"TableName":"T","Item":{"Mail":{ "S":"a+b@x.org %41 \"q\""}}})"},
      {"a BOOL is a boolean", AwsRest::InsertBody("T", {{"On", "True", "BOOL"}, {"Off", "false", "BOOL"}}),
       R"({"TableName":"T","Item":{"On":{ "BOOL":true},"Off":{ "BOOL":false}}})"},
      {"a BOOL that is not one is refused", AwsRest::InsertBody("T", {{"On", "yes", "BOOL"}}), std::nullopt},
      {"an unknown type is refused", AwsRest::InsertBody("T", {{"L", "x", "L"}}), std::nullopt},
      {"an empty list a request writes is refused", AwsRest::UpdateBody("T", {two[0]}, {}, AwsRest::AWSUpdateType::set), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.body, c.want) << c.what;
}

TEST(AwsRestTexts, DigestsPathsHostsAndPayload) {
  EXPECT_EQ(AwsRest::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(AwsRest::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
  using P = std::pair<std::string, std::string>;
  // The bucket ends at the first slash; what follows is joined to the key with another slash. A
  // path that ends in a slash therefore yields an empty segment, "p//k", which is kept as it is.
  EXPECT_EQ(AwsRest::SplitBucketPath("b/p/q", "k"), (P{"b", "p/q/k"}));
  EXPECT_EQ(AwsRest::SplitBucketPath("b/p/", "k"), (P{"b", "p//k"}));
  EXPECT_EQ(AwsRest::SplitBucketPath("b", "k"), (P{"b", "k"}));
  EXPECT_EQ(AwsRest::ObjectHost("b", "us-west-2"), "b.s3-us-west-2.amazonaws.com");
  // The region is compared without regard to case. This one and an empty region both give the host
  // without a region in its name.
  EXPECT_EQ(AwsRest::ObjectHost("b", "US-EAST-1"), "b.s3.amazonaws.com");
  EXPECT_EQ(AwsRest::ObjectHost("b", ""), "b.s3.amazonaws.com");
  // The content plus a line feed is repeated until it fills at least 1,024 bytes, and that block
  // is written 66 times. For an empty content the unit is a single line feed, so the size is 1,024
  // * 66 = 67,584.
  EXPECT_EQ(AwsRest::Make65KPayload(""), std::string(67584, '\n'));
  const std::string p = AwsRest::Make65KPayload("ñandús");  // 8 bytes + "\n": 114 blocks of 9 = 1,026 bytes
  // 113 units of 9 bytes give 1,017, one short of enough, so 114 are used and the total is 67,716.
  // The length counts UTF-8 bytes: the word has six letters but takes eight bytes.
  EXPECT_EQ(p.size(), 1026u * 66u);
  EXPECT_EQ(AwsRest::GetConditionExpression(CE::LessThenOrEquals), "<=");
}

TEST(AwsRestTexts, AnswerRows) {
  // The list attribute is left out of the row because it has no plain text value, and the JSON
  // true becomes the text "True". The empty item still counts as a row.
  const std::string answer =
      R"({"Items":[{"Coins":{"N":"40"},"On":{"BOOL":true},"List":{"L":[]},"Name":{"S":"Ana"}},{}],"Count":2})";
  const AwsRest::Rows rows = AwsRest::ConvertPHPtoAWS(AwsRest::ServerResponceParsing(answer, AwsRest::AWSOperation::Quary));
  ASSERT_EQ(rows.size(), 2u);
  const AwsRest::Row want = {{"Coins", "40"}, {"On", "True"}, {"Name", "Ana"}};
  // The JSON reader orders members by name; compare as sets of pairs.
  EXPECT_EQ(std::set(rows[0].begin(), rows[0].end()), std::set(want.begin(), want.end()));
  EXPECT_TRUE(rows[1].empty());
  // The answer to an update is not read for rows, even when its text holds some. The next two
  // lines show that an answer without Items, or one that isn't JSON, gives no rows instead of an
  // error.
  EXPECT_TRUE(AwsRest::ServerResponceParsing(answer, AwsRest::AWSOperation::Update).empty());
  EXPECT_TRUE(AwsRest::ServerResponceParsing(R"({"Count":0})", AwsRest::AWSOperation::Scan).empty());
  EXPECT_TRUE(AwsRest::ServerResponceParsing("not json", AwsRest::AWSOperation::Scan).empty());
}

// ---- On the local cloud ----

class AwsRestCloud : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    // A skip here leaves SetUp at once and the test body doesn't run, but TearDown still does.
    // That is why TearDown tests rest_ for null.
    if (test::CloudFile().empty()) GTEST_SKIP() << test::kNoLocalCloud;
    OpenStore("pelmora-rest-");
    CreateEngine();
    rest_ = engine_->CreateObject("AwsRest")->AddComponent<AwsRest>();
    // Set before the first frame and before any request, so that the client works with the local
    // cloud from the start.
    rest_->SetCloudConfig(Config(""));
    rest_->RequestTimeOut = 20;  // a request the local cloud leaves unanswered fails the test soon
    Frames(1);
  }
  void TearDown() override {
    if (rest_) {
      // These texts have to be read before the engine destroys the client. The check at the end of
      // the program looks for them in every log line.
      test::RememberSecret(rest_->sessionToken);
      test::RememberSecret(rest_->AWSSecretKey);
      test::RememberSecret(Config("").proofText);
    }
    DestroyEngine();
    CloseStore();
  }
  // The cloud file, with the maker's server of the stand-in in `mode` ("" the normal one).
  static CloudConfig Config(const std::string& mode) {
    // The file is read anew on each call, so a mode set for one test can't carry over into
    // another. Live and test server are both replaced, so the mode takes effect whichever
    // environment the client picks.
    CloudConfig c = *LoadCloudConfig(test::CloudFile());
    if (!mode.empty()) c.makerLive = c.makerTest = test::StandIn(mode) + "/";
    return c;
  }
  template <class F>
  bool Pump(F done, int frames = 1200) {
    // Requests finish in WaitIdle and their callbacks run with the step that follows, so a chain
    // such as token fetch and then upload takes several rounds.
    for (int i = 0; i < frames && !done(); ++i) {
      rest_->http()->WaitIdle();
      harness().Step();
    }
    return done();
  }
  std::string Bucket() const { return Config("").Bucket("scratch"); }

  AwsRest* rest_ = nullptr;
};

// One long test on purpose: the operations follow each other on the same client, so the token
// count near the middle can show that they shared one set of credentials.
TEST_F(AwsRestCloud, ObjectsIdentityAndTablesOnFetchedCredentials) {
  EXPECT_TRUE(rest_->isLiveEnvironment);
  // Put, get as text and as bytes, list, root listing; one token fetch serves them all.
  const std::string key = "rest/" + std::to_string(::getpid()) + "/ñ a.txt";
  int done = 0;
  // The key holds a space and a letter outside ASCII, so the put is accepted only if the path that
  // is signed and the path that is sent are encoded alike.
  rest_->PutS3Object(Bucket(), key, "hola, ñandú", [&](bool ok, const HttpResponse* r) {
    EXPECT_TRUE(ok) << AwsRest::ReadResponseBody(r);
    ++done;
  });
  ASSERT_TRUE(Pump([&] { return done == 1; }));
  EXPECT_EQ(rest_->DB, AwsRest::Database::Live);
  EXPECT_FALSE(rest_->sessionToken.empty());
  // Two ways to name the same object: the bucket with the full key, and the bucket with the first
  // folder attached plus the rest of the key.
  struct Get {
    bool text;
    std::string path, key;
  };
  const auto slash = key.find('/');
  for (const Get& g : {Get{true, Bucket(), key}, Get{false, Bucket() + "/" + key.substr(0, slash), key.substr(slash + 1)}}) {
    bool ok = false;
    // The text starts as "unset" because an empty text is a proper answer when bytes were asked
    // for, so emptiness can't mean "still waiting".
    std::string data, text = "unset";
    rest_->GetS3Object(g.path, g.key, g.text, "  ", [&](bool o, const std::string& d, const std::string& t) {
      ok = o, data = d, text = t;
    });
    ASSERT_TRUE(Pump([&] { return text != "unset"; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(data, "hola, ñandú");
    // The text is filled in only on request, while the bytes come in both cases.
    EXPECT_EQ(text, g.text ? "hola, ñandú" : "");
  }
  std::string listing;
  // A failure is turned into a text as well, so the pump ends on either outcome and the check
  // below prints the reason.
  rest_->ListS3Object(Bucket(), "rest/", [&](bool ok, const std::string& t) { listing = ok ? t : "failed: " + t; });
  ASSERT_TRUE(Pump([&] { return !listing.empty(); }));
  EXPECT_NE(listing.find("<ListBucketResult"), std::string::npos) << listing;
  EXPECT_NE(listing.find(std::to_string(::getpid())), std::string::npos);
  std::string root;
  rest_->ListS3Object_Main(Bucket(), "", [&](bool ok, const std::string& t) { root = ok ? t : "failed"; });
  ASSERT_TRUE(Pump([&] { return !root.empty(); }));
  EXPECT_NE(root.find("<ListBucketResult"), std::string::npos);

  // The chunked upload stores the padded payload (67,584 line feeds for an empty content).
  done = 0;
  rest_->PutS3ObjectChunked(Bucket(), key + ".chunked", "", [&](bool ok, const HttpResponse* r) {
    EXPECT_TRUE(ok) << AwsRest::ReadResponseBody(r);
    ++done;
  });
  ASSERT_TRUE(Pump([&] { return done == 1; }));
  std::string stored = "unset";
  rest_->GetS3Object(Bucket(), key + ".chunked", false, "", [&](bool, const std::string& d, const std::string&) { stored = d; });
  ASSERT_TRUE(Pump([&] { return stored != "unset"; }));
  // The local object storage keeps an aws-chunked body as it arrived: its chunks (65,536 and 2,048
  // bytes, then the final empty one, each with a signature) carry the payload.
  std::string payload;
  std::vector<std::size_t> sizes;
  // Each chunk is a hex size, its signature, a line end, the data and another line end. The sizes
  // read here are 10000, 800 and 0 in hex, which are 65,536, 2,048 and the closing empty chunk.
  for (std::size_t at = 0; at < stored.size();) {
    const std::size_t semi = stored.find(";chunk-signature=", at), eol = stored.find("\r\n", at);
    // Both marks must be there, and the signature must come before the line end, or it would
    // belong to a later chunk. Stopping here also keeps the loop from cutting at positions that
    // don't exist.
    ASSERT_TRUE(semi != std::string::npos && eol != std::string::npos && semi < eol) << "not a chunk at " << at;
    // 17 is the length of ";chunk-signature=" and 64 that of a SHA-256 signature in hex.
    EXPECT_EQ(eol - semi, 17u + 64u);
    const std::size_t size = std::stoul(stored.substr(at, semi - at), nullptr, 16);
    sizes.push_back(size);
    payload += stored.substr(eol + 2, size);
    // Skips the header's line end, the data and the line end after the data. The empty chunk ends
    // the same way, which brings the position to the end of the text.
    at = eol + 2 + size + 2;
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{65536, 2048, 0}));
  // A plain truth check keeps two texts of 67,584 line feeds out of the failure message.
  EXPECT_TRUE(payload == std::string(67584, '\n')) << "the padded payload of an empty content";
  // Called for its effect on the count below and not for its result: signing a URL has to make do
  // with the credentials already held.
  rest_->PresignedUrl(Bucket(), key);
  EXPECT_EQ(rest_->tokenRequests(), 1);

  // A new identity id of the environment's pool.
  std::string id = "unset";
  rest_->GetCognito([&](bool ok, const std::string& i) { id = ok ? i : "failed"; });
  ASSERT_TRUE(Pump([&] { return id != "unset"; }));
  EXPECT_TRUE(IsIdentityIdForm(id)) << id;
  EXPECT_EQ(id.substr(0, id.find(':')), "us-west-2");

  // The five table requests on the profile table.
  const std::vector<Item> keyItem = {{"UniqueId", id, "S"}};
  // Each write is finished before the next one starts, so the addition finds the inserted row and
  // the later query sees both updates.
  auto write = [&](auto call) {
    std::optional<bool> r;
    call([&](bool ok) { r = ok; });
    EXPECT_TRUE(Pump([&] { return r.has_value(); }));
    return r.value_or(false);
  };
  auto query = [&] {
    std::optional<AwsRest::Rows> out;
    rest_->QuaryReq("Pelmora_UserProfile", keyItem, "", "", [&](bool ok, const AwsRest::Rows& rows) {
      // A failed query becomes one marker row. The check after the delete expects no rows, and a
      // failure must not pass for that.
      out = ok ? rows : AwsRest::Rows{{{"failed", ""}}};
    });
    EXPECT_TRUE(Pump([&] { return out.has_value(); }));
    return out.value_or(AwsRest::Rows{});
  };
  auto value = [](const AwsRest::Row& row, const std::string& name) {
    for (const auto& [n, v] : row)
      if (n == name) return v;
    return std::string("<absent>");
  };
  EXPECT_TRUE(write([&](auto cb) {
    rest_->InsertReq("Pelmora_UserProfile", {{"UniqueId", id, "S"}, {"Mail", "a+b@x.org", "S"}, {"CoinBalance", "10", "N"},
                                             {"ConsentReceived", "True", "BOOL"}}, cb);
  }));
  auto rows = query();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(value(rows[0], "Mail"), "a+b@x.org") << "sent as given";
  EXPECT_EQ(value(rows[0], "CoinBalance"), "10");
  EXPECT_EQ(value(rows[0], "ConsentReceived"), "True");
  // The stored 10 plus 5 makes 15. The set that follows adds a name and leaves the balance alone.
  EXPECT_TRUE(write([&](auto cb) { rest_->UpdateReq("Pelmora_UserProfile", keyItem, {{"CoinBalance", "5", "N"}}, AwsRest::AWSUpdateType::add, cb); }));
  EXPECT_TRUE(write([&](auto cb) { rest_->UpdateReq("Pelmora_UserProfile", keyItem, {{"UserName", "Ana", "S"}}, AwsRest::AWSUpdateType::set, cb); }));
  rows = query();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(value(rows[0], "CoinBalance"), "15");
  EXPECT_EQ(value(rows[0], "UserName"), "Ana");
  std::optional<AwsRest::Rows> scanned;
  // The limit of 14 lies between the old balance and the new one, so the row matches at 15 but
  // would not have matched at 10.
  rest_->ScanReq("Pelmora_UserProfile", std::vector<Item>{{"UniqueId", id, "S"}, {"CoinBalance", "14", "N", CE::GreaterThen}},
                 [&](bool ok, const AwsRest::Rows& r) { scanned = ok ? r : AwsRest::Rows{}; });
  ASSERT_TRUE(Pump([&] { return scanned.has_value(); }));
  EXPECT_EQ(scanned->size(), 1u);
  EXPECT_FALSE(write([&](auto cb) { rest_->InsertReq("Pelmora_UserProfile", {{"UniqueId", id, "S"}, {"On", "maybe", "BOOL"}}, cb); }))
      << "a value the database would refuse is not sent";
  EXPECT_FALSE(write([&](auto cb) { rest_->InsertReq("No_Such_Table", keyItem, cb); })) << "an error answer is a failure";
  EXPECT_TRUE(write([&](auto cb) { rest_->DeleteReq("Pelmora_UserProfile", keyItem, cb); }));
  EXPECT_TRUE(query().empty());
}

TEST_F(AwsRestCloud, WithoutCredentialsEveryOperationFailsAndTheNextTriesAgain) {
  struct Case {
    const char* mode;
    int timeout;
  };
  // The first server answers with an error straight away, so its long timeout doesn't matter. The
  // second doesn't answer, and just the short timeout ends the wait.
  for (const Case& c : {Case{"ERROR", 300}, Case{"HANG", 1}}) {
    SCOPED_TRACE(c.mode);
    rest_->SetCloudConfig(Config(c.mode));
    rest_->RequestTimeOut = c.timeout;
    // The counter runs on over both cases, so each one compares it with its own start value.
    const int before = rest_->tokenRequests();
    std::optional<bool> got, put;
    rest_->GetS3Object(Bucket(), "nothing.txt", true, "", [&](bool ok, const std::string&, const std::string&) { got = ok; });
    ASSERT_TRUE(Pump([&] { return got.has_value(); }));
    EXPECT_FALSE(*got);
    EXPECT_TRUE(rest_->sessionToken.empty());
    // The failed fetch before this isn't remembered as final: the put asks for a token once more,
    // and reports failure when that attempt fails too.
    rest_->PutS3Object(Bucket(), "x.txt", "x", [&](bool ok, const HttpResponse*) { put = ok; });
    ASSERT_TRUE(Pump([&] { return put.has_value(); }));
    EXPECT_FALSE(*put);
    EXPECT_EQ(rest_->tokenRequests() - before, 2) << "each operation tried the token endpoint first";
  }
}

TEST_F(AwsRestCloud, ExpiredCredentialsAreFetchedAgainOnce) {
  rest_->SetCloudConfig(Config("SHORT"));  // credentials that expire after 2 s
  std::optional<bool> put;
  rest_->PutS3Object(Bucket(), "short.txt", "x", [&](bool ok, const HttpResponse*) { put = ok; });
  ASSERT_TRUE(Pump([&] { return put.has_value(); }));
  ASSERT_TRUE(*put);
  // A real wait and not stepped frames, since the credentials expire by actual time. 3.5 seconds
  // is well past their 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  std::optional<bool> got;
  rest_->GetS3Object(Bucket(), "short.txt", true, "", [&](bool ok, const std::string&, const std::string&) { got = ok; });
  ASSERT_TRUE(Pump([&] { return got.has_value(); }));
  EXPECT_TRUE(*got);
  // One fetch served the put and one the get, so the expired credentials were replaced once and
  // the get was not failed first.
  EXPECT_EQ(rest_->tokenRequests(), 2);
}

}  // namespace
}  // namespace pel
