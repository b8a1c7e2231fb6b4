// Our Signature V4 against two independent references: the standard's published example of a chunked
// upload, and the official JavaScript signer (@smithy/signature-v4, run by node from
// tools/cloud-emulators) on a table of requests of the shapes the game sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/aws/sigv4.h"
#include "platform/formats/json.h"
#include "support/cloud_env.h"
#include "support/temp_folder.h"

namespace pel {
namespace {

TEST(SigV4, ChunkedUploadMatchesTheStandardsExample) {
  // The standard's example: a 66,560-byte object of 'a' sent in a 65,536-byte chunk, a 1,024-byte chunk
  // and the final empty chunk, signed on 2013-05-24 with its example keys.
  AwsCredentials keys{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""};
  SigningScope scope{"us-east-1", "s3", 1369353600, false};
  SigningRequest r;
  r.method = "PUT";
  r.path = "/examplebucket/chunkObject.txt";
  r.headers = {{"Host", "s3.amazonaws.com"},
               {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
               {"Content-Encoding", "aws-chunked"},
               {"x-amz-decoded-content-length", "66560"},
               {"Content-Length", "66824"},
               {"x-amz-content-sha256", std::string(kStreamingPayload)}};
  r.payloadHash = kStreamingPayload;
  SigV4Signer signer;
  SigHeaders sent = signer.SignHeaders(r, keys, scope);
  EXPECT_EQ(signer.lastSignature(), "4f232c4386841ef735655705268965c44a0e4690baa4adea153f7db9fa80a0a9");
  EXPECT_EQ(sent.back().second,
            "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
            "SignedHeaders=content-encoding;content-length;host;x-amz-content-sha256;x-amz-date;"
            "x-amz-decoded-content-length;x-amz-storage-class, "
            "Signature=4f232c4386841ef735655705268965c44a0e4690baa4adea153f7db9fa80a0a9");

  const std::string payload(66560, 'a');
  const std::string body = AwsChunkedBody(signer, keys, scope, signer.lastSignature(), payload);
  EXPECT_EQ(body.size(), 66824u);
  EXPECT_EQ(AwsChunkedLength(payload.size()), 66824u);
  const std::string first = "10000;chunk-signature=ad80c730a21e5b8d04586a2213dd63b9a0e99e0e2307b0ade35a65485a288648\r\n";
  EXPECT_EQ(body.substr(0, first.size()), first);
  const std::string second = "400;chunk-signature=0055627c9e194cb4542bae2aa5492e3c1575bbb81b612b7d234b86a503ef5497\r\n";
  EXPECT_EQ(body.substr(first.size() + 65536 + 2, second.size()), second);
  EXPECT_TRUE(body.ends_with("0;chunk-signature=b6c6ea8a5354eaf15b3cb7646744f4275b71ea724fed81ceb9323e279d449df9\r\n\r\n"));
}

TEST(SigV4, UriEncodingAndDates) {
  EXPECT_EQ(UriEncode("Levels/Classic/3.zip"), "Levels%2FClassic%2F3.zip");
  EXPECT_EQ(UriEncode("Levels/Classic/3.zip", true), "Levels/Classic/3.zip");
  EXPECT_EQ(UriEncode("a b+c*~!'()é"), "a%20b%2Bc%2A~%21%27%28%29%C3%A9");
  EXPECT_EQ(QueryString({{"list-type", "2"}, {"prefix", "Levels/Master/"}}), "list-type=2&prefix=Levels%2FMaster%2F");
  EXPECT_EQ(AmzDate(1369353600), "20130524T000000Z");
  EXPECT_EQ(AmzDate(1798411405), "20261227T224325Z");
  EXPECT_EQ(HexSha256(""), kEmptyPayloadHash);
}

struct JsCase {
  std::string name;
  SigningRequest request;
  SigningScope scope;
  AwsCredentials keys;
  std::string body;
  std::int64_t presignExpires = -1;  // -1: header form
};

std::vector<JsCase> JsCases() {
  const AwsCredentials temp{"ASIA5EXAMPLEKEY01", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYzEXAMPLE", "IQoJb3JpZ2luX2VjE/token+with/=chars"};
  const AwsCredentials plain{"AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", ""};
  const std::int64_t t = 1798411405;
  std::vector<JsCase> cases;
  auto add = [&](std::string name, std::string method, std::string path, SigQuery query, SigHeaders headers,
                 std::string body, std::string region, std::string service, AwsCredentials keys, bool s3,
                 std::int64_t presign = -1) {
    JsCase c;
    c.name = std::move(name);
    c.request.method = std::move(method);
    c.request.path = std::move(path);
    c.request.query = std::move(query);
    c.request.headers = std::move(headers);
    c.body = std::move(body);
    c.request.payloadHash = HexSha256(c.body);
    for (const auto& [n, v] : c.request.headers)
      if (n == "x-amz-content-sha256" || n == "X-Amz-Content-SHA256") c.request.payloadHash = v;
    if (presign >= 0) c.request.payloadHash = "UNSIGNED-PAYLOAD";
    c.scope = {std::move(region), std::move(service), t, !s3};
    c.keys = std::move(keys);
    c.presignExpires = presign;
    cases.push_back(std::move(c));
  };
  const std::string ddb = "dynamodb.us-west-2.amazonaws.com";
  add("table query", "POST", "/", {},
      {{"host", ddb}, {"content-type", "application/x-amz-json-1.0"}, {"x-amz-target", "DynamoDB_20120810.Query"}},
      R"({"TableName":"Pelmora_UserProfile","KeyConditionExpression":"UniqueId = :UniqueId"})", "us-west-2",
      "dynamodb", temp, false);
  add("identity without token", "POST", "/", {},
      {{"Host", "cognito-identity.eu-west-1.amazonaws.com"},
       {"Content-Type", "application/x-amz-json-1.0"},
       {"x-amz-target", "com.amazonaws.cognito.identity.model.AWSCognitoIdentityService.GetId"}},
      R"({"IdentityPoolId": "eu-west-1:2b7e5d10-8c4f-4a93-b61e-5f2d0c9a7e38"})", "eu-west-1", "cognito-identity",
      plain, false);
  add("object get, virtual-hosted", "GET", "/Levels/Classic/3.zip", {},
      {{"host", "pelmora-levels-live.s3.us-west-2.amazonaws.com"},
       {"X-Amz-Content-SHA256", std::string(kEmptyPayloadHash)},
       {"content-type", "text/plain"}},
      "", "us-west-2", "s3", temp, true);
  add("object key with encoded bytes", "GET", "/a%20b/%C3%A9t%C3%A9%2Bx.txt", {},
      {{"host", "b.s3.amazonaws.com"}, {"x-amz-content-sha256", std::string(kEmptyPayloadHash)}}, "", "us-east-1",
      "s3", plain, true);
  add("listing v2 query", "GET", "/", {{"list-type", "2"}, {"prefix", "Levels/Classic/"}, {"continuation-token", "a+b/c=="}},
      {{"host", "pelmora-levels-test.s3.eu-west-1.amazonaws.com"},
       {"x-amz-content-sha256", std::string(kEmptyPayloadHash)}},
      "", "eu-west-1", "s3", temp, true);
  add("blanks in values, mixed-case names, unsignable headers", "POST", "/", {{"b", ""}, {"a", "x y"}},
      {{"Host", ddb},
       {"X-Custom-Header", "  two   inner\tblanks  "},
       {"User-Agent", "pelmora/1"},
       {"Expect", "100-continue"},
       {"Content-Type", "application/x-amz-json-1.0"}},
      "{}", "us-west-2", "dynamodb", temp, false);
  add("path normalised and encoded twice for other services", "GET", "/a b/../c/./d%2F/", {},
      {{"host", "example.us-west-2.amazonaws.com"}}, "", "us-west-2", "execute-api", plain, false);
  add("put with letters outside ASCII", "PUT", "/scratch/%C3%BCber.txt", {},
      {{"host", "pelmora-scratch.s3.us-west-2.amazonaws.com"},
       {"x-amz-content-sha256", HexSha256("über äpfel ✓")},
       {"content-length", "16"},
       {"content-type", "text/plain"}},
      "über äpfel ✓", "us-west-2", "s3", temp, true);
  add("presigned listing", "GET", "/", {{"list-type", "2"}, {"prefix", "Levels/Master/ é"}},
      {{"host", "pelmora-levels-live.s3.us-west-2.amazonaws.com"}}, "", "us-west-2", "s3", temp, true, 172800);
  add("presigned object without token", "GET", "/Levels/Classic/0.zip", {},
      {{"host", "pelmora-levels-live.s3.amazonaws.com"}}, "", "us-east-1", "s3", plain, true, 3600);
  return cases;
}

Json CaseJson(const JsCase& c) {
  Json j;
  j["method"] = c.request.method;
  std::string host;
  Json headers = Json::object();
  for (const auto& [n, v] : c.request.headers) {
    headers[n] = v;
    if (n == "host" || n == "Host") host = v;
  }
  j["hostname"] = host;
  j["path"] = c.request.path;
  Json query = Json::object();
  for (const auto& [n, v] : c.request.query) query[n] = v;
  j["query"] = query;
  j["headers"] = headers;
  if (!c.body.empty()) j["body"] = c.body;
  j["region"] = c.scope.region;
  j["service"] = c.scope.service;
  j["time"] = c.scope.unixTime;
  j["credentials"] = {{"accessKeyId", c.keys.accessKeyId}, {"secretAccessKey", c.keys.secretKey}};
  if (!c.keys.sessionToken.empty()) j["credentials"]["sessionToken"] = c.keys.sessionToken;
  j["uriEscapePath"] = c.scope.doubleEncodePath;
  if (c.presignExpires >= 0) j["presignExpires"] = c.presignExpires;
  return j;
}

std::map<std::string, std::string> SplitQuery(std::string_view q) {
  std::map<std::string, std::string> out;
  while (!q.empty()) {
    auto amp = q.find('&');
    std::string_view pair = q.substr(0, amp);
    auto eq = pair.find('=');
    out[std::string(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return out;
}

TEST(SigV4, EqualsTheOfficialJavaScriptSigner) {
  const std::string tools = test::CloudToolsDir();
  if (tools.empty()) GTEST_SKIP() << "tools/cloud-emulators has no node_modules (run scripts/test.sh once)";
  const std::vector<JsCase> cases = JsCases();
  Json input = Json::array();
  for (const auto& c : cases) input.push_back(CaseJson(c));
  test::TempFolder folder;
  ASSERT_TRUE(folder.made());
  { std::ofstream(folder / "cases.json") << DumpJson(input); }
  const std::string command = "node '" + tools + "/sign.js' < '" + (folder / "cases.json") + "'";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0) << output;
  }
  auto parsed = ParseJson(output);
  ASSERT_TRUE(parsed.ok()) << output;
  ASSERT_EQ(parsed->size(), cases.size());

  SigV4Signer signer;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const JsCase& c = cases[i];
    const Json& js = (*parsed)[i];
    SCOPED_TRACE(c.name);
    if (c.presignExpires >= 0) {
      const std::string ours = signer.Presign(c.request, c.keys, c.scope, c.presignExpires);
      std::map<std::string, std::string> theirs;
      for (const auto& [n, v] : js["query"].items()) theirs[UriEncode(n)] = UriEncode(v.get<std::string>());
      EXPECT_EQ(SplitQuery(ours), theirs) << ours;
    } else {
      const SigHeaders ours = signer.SignHeaders(c.request, c.keys, c.scope);
      std::map<std::string, std::string> sent;
      for (const auto& [n, v] : ours) {
        std::string lower = n;
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        sent[lower] = v;
      }
      EXPECT_EQ(sent["authorization"], js["headers"]["authorization"].get<std::string>()) << signer.lastCanonicalRequest();
      EXPECT_EQ(sent["x-amz-date"], js["headers"]["x-amz-date"].get<std::string>());
      if (!c.keys.sessionToken.empty()) {
        EXPECT_EQ(sent["x-amz-security-token"], js["headers"]["x-amz-security-token"].get<std::string>());
      } else {
        EXPECT_FALSE(sent.contains("x-amz-security-token"));
      }
    }
  }
}

}  // namespace
}  // namespace pel
