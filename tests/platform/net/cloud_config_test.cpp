// The --cloud file: a good file gives its pools, routes, buckets and the maker's addresses; each bad
// member fails the whole file with a message that names the member and never the proof text.
#include <gtest/gtest.h>

#include "platform/net/cloud_config.h"

namespace pel {
namespace {

// Checks the parser of the cloud configuration, a JSON object with identity pools, endpoints,
// buckets and maker addresses. ParseCloudConfig gives either a whole configuration or an error
// that names the bad member. Route then turns a service and its usual host into a base URL and, if
// an endpoint is set, a connect-to entry that leads the connection elsewhere while the URL keeps
// the usual host. kGood is the shared valid sample, and one test spoils a single member of it.
constexpr const char* kGood = R"({
  "identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64",
  "identityPoolTest": "eu-west-1:2b7e5d10-8c4f-4a93-b61e-5f2d0c9a7e38",
  "endpoints": {"dynamodb": "http://127.0.0.1:8000", "s3": "https://storage.example.org"},
  "buckets": {"levelsLive": "pelmora-levels-live"},
  "makerLive": "http://127.0.0.1:9000/", "makerTest": "https://maker.example.org/api/",
  "proofText": "top-secret-proof"
})";

TEST(CloudConfig, GoodFileAndRoutes) {
  auto c = ParseCloudConfig(kGood);
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_TRUE(c->configured);
  EXPECT_EQ(c->Bucket("levelsLive"), "pelmora-levels-live");
  // A bucket that is not listed gives empty text and no error, so empty means not configured.
  EXPECT_EQ(c->Bucket("spotAdsLive"), "");
  ServiceRoute routed = c->Route("dynamodb", "dynamodb.us-west-2.amazonaws.com");
  EXPECT_EQ(routed.baseUrl, "http://dynamodb.us-west-2.amazonaws.com");
  // An entry reads host, port, target host, target port. The endpoint's http scheme sets both the
  // base URL's scheme and the port 80 on the left.
  EXPECT_EQ(routed.connectTo, (std::vector<std::string>{"dynamodb.us-west-2.amazonaws.com:80:127.0.0.1:8000"}));
  ServiceRoute tls = c->Route("s3", "b.s3.amazonaws.com");
  // This endpoint names no port, so its https scheme supplies 443 on both sides.
  EXPECT_EQ(tls.connectTo, (std::vector<std::string>{"b.s3.amazonaws.com:443:storage.example.org:443"}));
  ServiceRoute direct = c->Route("cognito-identity", "cognito-identity.us-west-2.amazonaws.com");
  // No endpoint is listed for this service, so the route uses https to the usual host and needs no
  // connect-to entry.
  EXPECT_EQ(direct.baseUrl, "https://cognito-identity.us-west-2.amazonaws.com");
  EXPECT_TRUE(direct.connectTo.empty());
  EXPECT_FALSE(CloudConfig{}.configured) << "no file: not configured";
}

TEST(CloudConfig, BadMembersFailTheFile) {
  // Each row pairs a bad text with a piece the message must contain. Rows about other members
  // carry a valid identityPoolLive, since it is required and its absence would fail first or
  // instead. The endpoint rows cover a wrong scheme, a port above 65535 and a space in the host.
  const std::pair<std::string, std::string> table[] = {
      {R"({"identityPoolLive": "us-west-2:not-a-uuid"})", "identityPoolLive"},
      {R"({})", "identityPoolLive"},
      {R"({"identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "identityPoolTest": 5})", "identityPoolTest"},
      {R"({"identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "endpoints": {"s3": "ftp://x"}})", "endpoints.s3"},
      {R"({"identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "endpoints": {"s3": "http://h:99999"}})", "endpoints.s3"},
      {R"({"identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "endpoints": {"s3": "http://a b"}})", "endpoints.s3"},
      {R"({"identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "buckets": {"x": "Bad_Bucket"}})", "buckets.x"},
      {R"({"identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "makerLive": "http://h"})", "makerLive"},
      {R"({"identityPoolLive": "us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64", "proofText": 12})", "proofText"},
      {R"([1, 2])", "not a JSON object"},
      {"{nope", "not JSON"},
  };
  for (const auto& [text, member] : table) {
    auto c = ParseCloudConfig(text);
    ASSERT_FALSE(c.ok()) << text;
    EXPECT_NE(c.error().find(member), std::string::npos) << c.error();
  }
  // A proof text put in the wrong member is not repeated in the message.
  std::string secret = kGood;
  const std::string member = "\"makerLive\": \"http://127.0.0.1:9000/\"";
  // The member's text must match kGood letter for letter. If kGood is reformatted, find gives npos
  // and replace throws.
  secret.replace(secret.find(member), member.size(), "\"makerLive\": \"top-secret-proof\"");
  auto c = ParseCloudConfig(secret);
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error().find("top-secret-proof"), std::string::npos);
}

TEST(CloudConfig, IdentityIdAndBucketForms) {
  EXPECT_TRUE(IsIdentityIdForm("us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64"));
  // The form is a region, a colon and a lower-case UUID. The refused texts each break one part:
  // capitals, no region, a semicolon, a digit too few and a trailing newline.
  EXPECT_FALSE(IsIdentityIdForm("us-west-2:6F0C2A9E-4b1d-4e7a-9c35-0d8e1b7f2a64"));
  EXPECT_FALSE(IsIdentityIdForm(":6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64"));
  EXPECT_FALSE(IsIdentityIdForm("us-west-2;6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64"));
  EXPECT_FALSE(IsIdentityIdForm("us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a6"));
  EXPECT_FALSE(IsIdentityIdForm("us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64\n"));
  EXPECT_TRUE(IsBucketName("pelmora-levels-live"));
  // S3 bucket names have 3 to 63 characters, so this one is one too short and the 64 letters below
  // are one too long.
  EXPECT_FALSE(IsBucketName("ab"));
  EXPECT_FALSE(IsBucketName("-ab"));
  EXPECT_FALSE(IsBucketName("a/b"));
  EXPECT_FALSE(IsBucketName(std::string(64, 'a')));
}

}  // namespace
}  // namespace pel
