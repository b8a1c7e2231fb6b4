/*
 * Turns a request into AWS Signature Version 4 signatures. Each signing builds one canonical text
 * from the method, path, query, headers and payload hash, then hashes it into a string to sign and
 * signs that with a derived key. The header form and the query form differ in where the
 * authentication fields go: extra headers in one, extra query pairs in the other. A signer keeps
 * its derived key and the last canonical text and signature without a lock. A streamed upload must
 * therefore read the seed signature before the same signer signs another request.
 */
#include "platform/aws/sigv4.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace pel {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr char kHexUpper[] = "0123456789ABCDEF";

// Two digits per byte, high half first: the byte 0xAF becomes "af". The output is lower case
// because signatures and hashes are compared as text.
std::string ToHex(const unsigned char* bytes, std::size_t n) {
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = kHex[bytes[i] >> 4];
    out[2 * i + 1] = kHex[bytes[i] & 15];
  }
  return out;
}

// Returns the raw digest, which may hold zero bytes, so the string is built from the length and
// not as a C string. The key derivation feeds this result straight into the next step as the key.
std::string Hmac(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(), out,
       &len);
  return std::string(reinterpret_cast<char*>(out), len);
}

std::string HmacHex(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(), out,
       &len);
  return ToHex(out, len);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The headers the standard's signers leave out (hop-by-hop and client-identity headers) and the ones
// the signer makes itself.
bool Unsignable(std::string_view lower) {
  static constexpr std::string_view kNames[] = {
      "authorization", "cache-control", "connection", "expect", "from", "keep-alive", "max-forwards", "pragma",
      "referer", "te", "trailer", "transfer-encoding", "upgrade", "user-agent", "x-amzn-trace-id", "date"};
  for (auto n : kNames)
    if (lower == n) return true;
  // The prefixes cover whole families of names. The comparison is exact, so the caller must pass a
  // name that is already lower case.
  return lower.starts_with("proxy-") || lower.starts_with("sec-");
}

// Line breaks become blanks, runs of blanks and tabs one blank, one blank at either end is dropped.
std::string CanonicalValue(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  bool blank = false;
  for (char c : v) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    // A blank is written only when another character follows, so a trailing run never gets out: "
    // a \r\n b " becomes "a b".
    if (blank && !out.empty()) out += ' ';  // a leading run is dropped, an inner one is one blank
    blank = false;
    out += c;
  }
  return out;
}

// Segments "" and "." dropped, ".." removes the one before; the leading and the trailing "/" kept.
std::string NormalizedPath(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  // The bound is inclusive so that the piece after a last "/" is visited too. The loop ends
  // because start moves to size + 1 after the last piece.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(start, end - start);
    if (seg == "..") {
      // A ".." with nothing before it is ignored, so the path cannot climb above its root.
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    start = end + 1;
  }
  std::string out = path.starts_with("/") ? "/" : "";
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i) out += '/';
    out += segments[i];
  }
  // "/a/./b/../c/" leaves the segments a and c and gives "/a/c/". Without the check for segments,
  // "/" would come out as "//".
  if (!segments.empty() && path.ends_with("/")) out += '/';
  return out;
}

// The same text goes into the string to sign and into the credential field, so both must come from
// this function with the same date.
std::string Scope(std::string_view date, const SigningScope& scope) {
  std::string s;
  s.reserve(64);
  s.append(date).append("/").append(scope.region).append("/").append(scope.service).append("/aws4_request");
  return s;
}

}  // namespace

std::string UriEncode(std::string_view text, bool keepSlash) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  // The unsigned type matters: it keeps isalnum defined and makes the shift below give 0 to 15. A
  // UTF-8 character is encoded byte by byte, so "é" becomes "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
      out += char(c);
    } else {
      out += '%';
      out += kHexUpper[c >> 4];
      out += kHexUpper[c & 15];
    }
  }
  return out;
}

std::string QueryString(const SigQuery& query) {
  std::string out;
  for (const auto& [name, value] : query) {
    if (!out.empty()) out += '&';
    out += UriEncode(name);
    // The "=" is written even for an empty value, which also keeps the test for a separator right
    // after a pair with an empty name.
    out += '=';
    out += UriEncode(value);
  }
  return out;
}

std::string AmzDate(std::int64_t unixTime) {
  std::time_t t = std::time_t(unixTime);
  std::tm tm{};
  // The time is broken down in UTC, as the "Z" in the format promises; local time would give a
  // wrong stamp and, near midnight, a wrong day.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

std::string HexSha256(std::string_view data) {
  unsigned char out[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
  return ToHex(out, sizeof out);
}

// The reference points at the cached member, so it holds only until a later call derives another
// key. The access key id is not compared because it plays no part in the derivation.
const std::string& SigV4Signer::SigningKey(const AwsCredentials& credentials, const SigningScope& scope,
                                           std::string_view date) {
  if (key_.empty() || keySecret_ != credentials.secretKey || keyDate_ != date || keyRegion_ != scope.region ||
      keyService_ != scope.service) {
    // Each step's digest is the key of the next: secret, then day, region, service and the fixed
    // ending. The order is part of the standard, and another order gives another key.
    std::string k = Hmac("AWS4" + credentials.secretKey, date);
    k = Hmac(k, scope.region);
    k = Hmac(k, scope.service);
    key_ = Hmac(k, "aws4_request");
    keySecret_ = credentials.secretKey;
    // The date is copied because the view points into a string local to the calling method.
    keyDate_ = std::string(date);
    keyRegion_ = scope.region;
    keyService_ = scope.service;
  }
  return key_;
}

std::string SigV4Signer::CanonicalRequest(const SigningRequest& request, const SigQuery& query,
                                          const SigningScope& scope, std::string& signedHeaders,
                                          const SigHeaders& extraHeaders) const {
  // Headers: lower-case names, sorted; values of one name joined by ",".
  std::vector<std::pair<std::string, std::string>> headers;
  headers.reserve(request.headers.size() + extraHeaders.size());
  auto add = [&](const std::string& name, const std::string& value) {
    std::string lower = Lower(name);
    // The caller's own x-amz-date is dropped, since SignHeaders adds the one that matches the
    // string to sign and Presign carries it in the query.
    if (Unsignable(lower) || lower == "x-amz-date") return;
    headers.emplace_back(std::move(lower), CanonicalValue(value));
  };
  for (const auto& [n, v] : request.headers) add(n, v);
  // These headers bypass the filter and are not lowered, so callers must pass names in lower case.
  for (const auto& [n, v] : extraHeaders) headers.emplace_back(n, CanonicalValue(v));
  // The sort has to be stable: values under a repeated name are joined in the order they were
  // given.
  std::stable_sort(headers.begin(), headers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // Query: encoded pairs sorted by name, then value.
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(query.size());
  for (const auto& [n, v] : query) pairs.emplace_back(UriEncode(n), UriEncode(v));
  // Sorting comes after encoding because the two orders differ. Raw "a1" sorts before "a:", but
  // encoded "a%3A" sorts before "a1".
  std::sort(pairs.begin(), pairs.end());

  std::string c;
  c.reserve(512);
  c += request.method;
  c += '\n';
  // With double encoding, a path sent as "/a%20b" is signed as "/a%2520b". Otherwise it is taken
  // byte for byte, with no segment removed.
  c += scope.doubleEncodePath ? UriEncode(NormalizedPath(request.path), true) : request.path;
  c += '\n';
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i) c += '&';
    c += pairs[i].first;
    c += '=';
    c += pairs[i].second;
  }
  c += '\n';
  signedHeaders.clear();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (i && headers[i].first == headers[i - 1].first) {
      // A repeated name: its value joins the line above.
      c.pop_back();
      c += ',';
      c += headers[i].second;
      c += '\n';
      continue;
    }
    c += headers[i].first;
    c += ':';
    c += headers[i].second;
    c += '\n';
    if (!signedHeaders.empty()) signedHeaders += ';';
    signedHeaders += headers[i].first;
  }
  // Every header line has already ended, so this adds the empty line that closes the header block.
  c += '\n';
  c += signedHeaders;
  c += '\n';
  c += request.payloadHash;
  return c;
}

std::string SigV4Signer::Sign(const std::string& canonical, const AwsCredentials& credentials,
                              const SigningScope& scope, std::string_view amzDate) {
  // The day is cut from the full stamp, "20130524" from "20130524T000000Z", so key, scope and
  // stamp cannot disagree around midnight.
  const std::string_view date = amzDate.substr(0, 8);
  std::string toSign;
  toSign.reserve(160);
  toSign.append("AWS4-HMAC-SHA256\n").append(amzDate).append("\n").append(Scope(date, scope)).append("\n");
  toSign += HexSha256(canonical);
  return HmacHex(SigningKey(credentials, scope, date), toSign);
}

SigHeaders SigV4Signer::SignHeaders(const SigningRequest& request, const AwsCredentials& credentials,
                                    const SigningScope& scope) {
  // The stamp is made once and used for the header, the string to sign and the credential scope.
  const std::string amzDate = AmzDate(scope.unixTime);
  SigHeaders extra;
  extra.reserve(2);
  extra.emplace_back("x-amz-date", amzDate);
  bool hasToken = false;
  for (const auto& [n, v] : request.headers)
    if (Lower(n) == "x-amz-security-token") hasToken = true;
  // A token header already supplied by the caller wins; a second one would be joined to it with a
  // comma in the canonical text.
  if (!credentials.sessionToken.empty() && !hasToken) extra.emplace_back("x-amz-security-token", credentials.sessionToken);
  std::string signedHeaders;
  lastCanonical_ = CanonicalRequest(request, request.query, scope, signedHeaders, extra);
  lastSignature_ = Sign(lastCanonical_, credentials, scope, amzDate);

  SigHeaders out;
  out.reserve(request.headers.size() + 3);
  for (const auto& [n, v] : request.headers) {
    const std::string lower = Lower(n);
    // These are dropped so that the signer's own values are the only ones sent. Other headers that
    // are not signed, such as user-agent, still pass through.
    if (lower == "authorization" || lower == "x-amz-date" || lower == "date") continue;
    out.emplace_back(n, v);
  }
  for (auto& h : extra) out.push_back(std::move(h));
  std::string auth;
  auth.reserve(200);
  auth.append("AWS4-HMAC-SHA256 Credential=")
      .append(credentials.accessKeyId)
      .append("/")
      .append(Scope(std::string_view(amzDate).substr(0, 8), scope))
      .append(", SignedHeaders=")
      .append(signedHeaders)
      .append(", Signature=")
      .append(lastSignature_);
  out.emplace_back("Authorization", std::move(auth));
  return out;
}

std::string SigV4Signer::Presign(const SigningRequest& request, const AwsCredentials& credentials,
                                 const SigningScope& scope, std::int64_t expiresSeconds) {
  const std::string amzDate = AmzDate(scope.unixTime);
  SigQuery query = request.query;
  // Kept apart from the request's pairs so the output can list them last. The canonical form sorts
  // all pairs, so this order does not affect the signature.
  SigQuery auth;
  if (!credentials.sessionToken.empty()) {
    bool has = false;
    for (const auto& [n, v] : query)
      if (n == "X-Amz-Security-Token") has = true;
    if (!has) auth.emplace_back("X-Amz-Security-Token", credentials.sessionToken);
  }
  auth.emplace_back("X-Amz-Algorithm", "AWS4-HMAC-SHA256");
  auth.emplace_back("X-Amz-Credential",
                    credentials.accessKeyId + "/" + Scope(std::string_view(amzDate).substr(0, 8), scope));
  auth.emplace_back("X-Amz-Date", amzDate);
  auth.emplace_back("X-Amz-Expires", std::to_string(expiresSeconds));
  // Signed headers are known only after canonicalising; with the usual "host" alone this is exact.
  std::string signedHeaders;
  {
    std::vector<std::string> names;
    for (const auto& [n, v] : request.headers) {
      std::string lower = Lower(n);
      // The filter must match the one in CanonicalRequest. This list is itself a signed query
      // value and has to name exactly the headers that are signed there.
      if (!Unsignable(lower) && lower != "x-amz-date") names.push_back(lower);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const auto& n : names) signedHeaders += (signedHeaders.empty() ? "" : ";") + n;
  }
  auth.emplace_back("X-Amz-SignedHeaders", signedHeaders);
  for (const auto& p : auth) query.push_back(p);
  SigningRequest r = request;
  // Set on a copy, so the caller's request stays unchanged; a hash the caller gave is kept.
  if (r.payloadHash.empty()) r.payloadHash = "UNSIGNED-PAYLOAD";
  std::string unused;
  lastCanonical_ = CanonicalRequest(r, query, scope, unused, {});
  lastSignature_ = Sign(lastCanonical_, credentials, scope, amzDate);
  std::string out = QueryString(request.query);
  for (const auto& [n, v] : auth) {
    if (!out.empty()) out += '&';
    out += UriEncode(n) + "=" + UriEncode(v);
  }
  // The signature comes last, after signing, because it cannot be part of the query it covers. The
  // authentication pairs are always there, so the "&" needs no test.
  out += "&X-Amz-Signature=" + lastSignature_;
  return out;
}

// Leaves lastSignature_ alone; the caller carries the chain. The scope needs the unixTime of the
// seed request, since the stamp and the day enter every chunk's text.
std::string SigV4Signer::ChunkSignature(const AwsCredentials& credentials, const SigningScope& scope,
                                        std::string_view previousSignature, std::string_view chunk) {
  const std::string amzDate = AmzDate(scope.unixTime);
  const std::string_view date = std::string_view(amzDate).substr(0, 8);
  std::string toSign;
  toSign.reserve(320);
  toSign.append("AWS4-HMAC-SHA256-PAYLOAD\n")
      .append(amzDate)
      .append("\n")
      .append(Scope(date, scope))
      .append("\n")
      .append(previousSignature)
      .append("\n")
      .append(kEmptyPayloadHash)
      .append("\n")
      .append(HexSha256(chunk));
  return HmacHex(SigningKey(credentials, scope, date), toSign);
}

namespace {
std::string HexSize(std::size_t n) {
  // The loop below writes nothing for zero, yet the final chunk needs the digit "0". A size of
  // 65536 gives "10000".
  if (n == 0) return "0";
  std::string out;
  while (n) {
    out.insert(out.begin(), kHex[n & 15]);
    n >>= 4;
  }
  return out;
}
}  // namespace

std::string AwsChunkedBody(SigV4Signer& signer, const AwsCredentials& credentials, const SigningScope& scope,
                           std::string_view seedSignature, std::string_view payload, std::size_t chunkSize) {
  std::string body;
  body.reserve(AwsChunkedLength(payload.size(), chunkSize));
  std::string previous(seedSignature);
  std::size_t offset = 0;
  for (;;) {
    const std::size_t n = std::min(chunkSize, payload.size() - offset);
    std::string_view chunk = payload.substr(offset, n);
    // The new signature replaces the old one only after it is computed, so each chunk is bound to
    // the one before. Chunks must be sent in this order.
    previous = signer.ChunkSignature(credentials, scope, previous, chunk);
    body.append(HexSize(n)).append(";chunk-signature=").append(previous).append("\r\n");
    body.append(chunk).append("\r\n");
    // The test comes after the append so that the empty chunk is signed and written too. An empty
    // payload yields that chunk alone.
    if (n == 0) break;
    offset += n;
  }
  return body;
}

std::size_t AwsChunkedLength(std::size_t payloadBytes, std::size_t chunkSize) {
  // The terms are the size digits, 17 for ";chunk-signature=", 64 signature digits, a line end,
  // the data and a line end. They must change together with AwsChunkedBody.
  auto framed = [](std::size_t n) { return HexSize(n).size() + 17 + 64 + 2 + n + 2; };
  std::size_t total = 0;
  // chunkSize must not be zero. For 66560 bytes in chunks of 65536: one full chunk of 65626, a
  // rest of 1024 framed as 1112, and the final 86, so 66824 in all.
  const std::size_t full = payloadBytes / chunkSize, rest = payloadBytes % chunkSize;
  total += full * framed(chunkSize);
  if (rest) total += framed(rest);
  total += framed(0);
  return total;
}

}  // namespace pel
