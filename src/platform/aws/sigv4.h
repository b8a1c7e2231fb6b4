// AWS Signature Version 4 over OpenSSL: the authorization header, the query-string (presigned) form
// and the chunk signatures of a streamed ("aws-chunked") upload. The signing key of a day, region and
// service is kept, so signing many requests costs two hashes and an HMAC chain of one step each.
// Not responsible for sending anything; the texts made here (Authorization, presigned queries) are
// secrets for the log: nothing here logs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pel {

struct AwsCredentials {
  std::string accessKeyId;
  std::string secretKey;
  std::string sessionToken;  // "" for long-term keys
  std::int64_t expiration = 0;  // Unix seconds; 0 when it does not expire

  bool empty() const { return accessKeyId.empty() || secretKey.empty(); }
};

using SigHeaders = std::vector<std::pair<std::string, std::string>>;
using SigQuery = std::vector<std::pair<std::string, std::string>>;

struct SigningRequest {
  std::string method = "GET";
  // The path as sent, already percent-encoded ("/" for the JSON services).
  std::string path = "/";
  // Query pairs, not encoded (the signer and QueryString encode them).
  SigQuery query;
  // Headers to sign; must include "host". Names in any case.
  SigHeaders headers;
  // Hex SHA-256 of the body, "UNSIGNED-PAYLOAD" or "STREAMING-AWS4-HMAC-SHA256-PAYLOAD".
  std::string payloadHash;
};

struct SigningScope {
  std::string region;
  std::string service;
  std::int64_t unixTime = 0;
  // Object storage signs the path as sent; the other services encode it once more.
  bool doubleEncodePath = true;
};

// Percent-encoding of the standard: every byte but A-Z a-z 0-9 - _ . ~ as "%" and two upper-case hex
// digits; "/" too unless keepSlash.
std::string UriEncode(std::string_view text, bool keepSlash = false);
// "name=value&..." with both encoded, in the given order.
std::string QueryString(const SigQuery& query);
// "20130524T000000Z" and "20130524".
std::string AmzDate(std::int64_t unixTime);
std::string HexSha256(std::string_view data);
inline constexpr std::string_view kEmptyPayloadHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
inline constexpr std::string_view kStreamingPayload = "STREAMING-AWS4-HMAC-SHA256-PAYLOAD";

struct ChunkSigner;

class SigV4Signer {
 public:
  // Header form: returns the headers to send, which are the request's headers plus "x-amz-date",
  // "x-amz-security-token" (with a session token) and "Authorization".
  SigHeaders SignHeaders(const SigningRequest& request, const AwsCredentials& credentials, const SigningScope& scope);
  // The seed signature of the last SignHeaders call (the chunked upload chains from it).
  const std::string& lastSignature() const { return lastSignature_; }

  // Query form: the whole query to send ("a=b&...&X-Amz-Signature=..."): the request's pairs in their
  // order, then the authentication pairs. Signs the given headers (at least "host").
  std::string Presign(const SigningRequest& request, const AwsCredentials& credentials, const SigningScope& scope,
                      std::int64_t expiresSeconds);

  // The signature of one chunk of a streamed upload, chained from `previousSignature`.
  std::string ChunkSignature(const AwsCredentials& credentials, const SigningScope& scope,
                             std::string_view previousSignature, std::string_view chunk);

  // The canonical request of the last signing (for tests of the canonical form).
  const std::string& lastCanonicalRequest() const { return lastCanonical_; }

 private:
  const std::string& SigningKey(const AwsCredentials& credentials, const SigningScope& scope, std::string_view date);
  std::string Sign(const std::string& canonical, const AwsCredentials& credentials, const SigningScope& scope,
                   std::string_view amzDate);
  std::string CanonicalRequest(const SigningRequest& request, const SigQuery& query, const SigningScope& scope,
                               std::string& signedHeaders, const SigHeaders& extraHeaders) const;

  std::string keySecret_, keyDate_, keyRegion_, keyService_, key_;
  std::string lastSignature_, lastCanonical_;
};

// The body of a streamed upload: `payload` in chunks of `chunkSize` bytes, each framed with its
// signature ("<hex size>;chunk-signature=<sig>\r\n<data>\r\n"), then the final empty chunk.
std::string AwsChunkedBody(SigV4Signer& signer, const AwsCredentials& credentials, const SigningScope& scope,
                           std::string_view seedSignature, std::string_view payload, std::size_t chunkSize = 65536);
// The length of that body without building it.
std::size_t AwsChunkedLength(std::size_t payloadBytes, std::size_t chunkSize = 65536);

}  // namespace pel
