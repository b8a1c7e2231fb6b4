// Signing one request as the game sends them: a table query (header form, with a session token), an
// object get, and a presigned listing. The goal is at most 20 µs a signature.
#include <benchmark/benchmark.h>

#include "platform/aws/sigv4.h"

namespace pel {
namespace {

const AwsCredentials kKeys{"ASIA5EXAMPLEKEY01", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYzEXAMPLE",
                           std::string(700, 'T')};  // session tokens run to several hundred characters

void BM_SignTableQuery(benchmark::State& state) {
  SigV4Signer signer;
  SigningRequest r;
  r.method = "POST";
  r.headers = {{"host", "dynamodb.us-west-2.amazonaws.com"},
               {"content-type", "application/x-amz-json-1.0"},
               {"x-amz-target", "DynamoDB_20120810.Query"}};
  const std::string body =
      R"({"TableName":"Pelmora_UserProfile","KeyConditionExpression":"UniqueId = :UniqueId","ExpressionAttributeValues":{":UniqueId":{"S":"us-west-2:6f0c2a9e-4b1d-4e7a-9c35-0d8e1b7f2a64"}},"ScanIndexForward":true})";
  std::int64_t t = 1798411405;
  for (auto _ : state) {
    r.payloadHash = HexSha256(body);
    benchmark::DoNotOptimize(signer.SignHeaders(r, kKeys, {"us-west-2", "dynamodb", t, true}));
    ++t;  // a new second each time: the day's signing key stays, the date does not
  }
}
BENCHMARK(BM_SignTableQuery);

void BM_SignObjectGet(benchmark::State& state) {
  SigV4Signer signer;
  SigningRequest r;
  r.path = "/Levels/Classic/3.zip";
  r.headers = {{"host", "pelmora-levels-live.s3.us-west-2.amazonaws.com"},
               {"x-amz-content-sha256", std::string(kEmptyPayloadHash)}};
  r.payloadHash = kEmptyPayloadHash;
  for (auto _ : state) benchmark::DoNotOptimize(signer.SignHeaders(r, kKeys, {"us-west-2", "s3", 1798411405, false}));
}
BENCHMARK(BM_SignObjectGet);

void BM_PresignListing(benchmark::State& state) {
  SigV4Signer signer;
  SigningRequest r;
  r.query = {{"list-type", "2"}, {"prefix", "Levels/Classic/"}};
  r.headers = {{"host", "pelmora-levels-live.s3.us-west-2.amazonaws.com"}};
  for (auto _ : state) benchmark::DoNotOptimize(signer.Presign(r, kKeys, {"us-west-2", "s3", 1798411405, false}, 172800));
}
BENCHMARK(BM_PresignListing);

}  // namespace
}  // namespace pel
