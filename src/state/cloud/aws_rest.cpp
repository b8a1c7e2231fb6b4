/*
 * Reaches AWS through signed HTTP requests: S3 objects and listings, DynamoDB rows and Cognito
 * identity ids. An operation first passes through Credentials, which continues at once with the
 * held session token or queues the operation until one shared fetch from the configured token
 * endpoint has ended. Send then signs the request, and when the service refuses the credentials it
 * clears the token and repeats the request once. Table operations build their JSON body before
 * that and share Table for sending, while presigned requests carry the signature in the URL and
 * bypass Send. The environment, identity pool, regions and token are shared by all operations, so
 * a change of configuration must clear them.
 */
#include "state/cloud/aws_rest.h"

#include <algorithm>
#include <cctype>

#include "platform/aws/aws_call.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/formats/digest.h"
#include "platform/formats/json.h"

namespace pel {

namespace {

constexpr const char* kTag = "AwsRest";
constexpr const char* kGame = "pelmora";
// Lifetime in seconds (172800) given to presigned URLs; SigV4 accepts at most seven days.
constexpr std::int64_t kTwoDays = 2 * 24 * 3600;

// JSON string content of a text (escaped by the JSON printer, quotes included).
std::string Str(const std::string& text) { return DumpJson(Json(text)); }

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has. The casts to unsigned char are needed since tolower is undefined for negative char values.
bool NoCaseEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The value object: { "<Type>":"<Val>"} (a BOOL as a JSON boolean).
std::optional<std::string> Value(const AwsRest::Item& item) {
  // The case of the text does not matter, so "True" becomes true; other text, such as "yes" or
  // "1", gives none, and that makes the whole request unsendable.
  if (item.Type == "BOOL") {
    if (NoCaseEquals(item.Val, "true")) return std::string("{ \"BOOL\":true}");
    if (NoCaseEquals(item.Val, "false")) return std::string("{ \"BOOL\":false}");
    return std::nullopt;
  }
  // DynamoDB takes numbers as JSON strings, so an N goes out quoted like an S: "5" becomes {
  // "N":"5"}.
  if (item.Type != "S" && item.Type != "N") return std::nullopt;
  return "{ " + Str(item.Type) + ":" + Str(item.Val) + "}";
}

// "<prefix><name>":<value>, joined by ",".
std::optional<std::string> Members(const std::vector<AwsRest::Item>& items,
                                   const std::function<std::string(const AwsRest::Item&, std::size_t)>& name) {
  std::string out;
  // The surrounding braces are the caller's. One value that cannot be sent fails the whole list,
  // so a request never goes out with a field silently left out. Items a (S, x) and b (N, 5) give
  // "a":{ "S":"x"},"b":{ "N":"5"}.
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto v = Value(items[i]);
    if (!v) return std::nullopt;
    out += (i ? "," : "") + Str(name(items[i], i)) + ":" + *v;
  }
  return out;
}

// An answer refusing the credentials themselves (expired or unknown to the service).
bool RefusesCredentials(const HttpResponse& r) {
  // The codes are searched in the raw body, which serves both the XML errors of S3 and the JSON
  // errors of DynamoDB and Cognito. Other 400 and 403 answers, such as a failed condition or a
  // denied action, return false, since new credentials would not be the cure.
  if (r.status != 400 && r.status != 403) return false;
  for (const char* code : {"ExpiredToken", "InvalidAccessKeyId", "UnrecognizedClientException", "InvalidClientTokenId",
                           "ExpiredTokenException", "InvalidToken"})
    if (r.body.find(code) != std::string::npos) return true;
  return false;
}

void LogFailure(const HttpResponse& r) {
  // Status 0 stands for a call that got no HTTP answer at all, so the transport's error text is
  // logged instead.
  if (r.status != 0) {
    Log(kTag, "\n-- HTTP call failed, status code: " + std::to_string(r.status));
  } else {
    Log(kTag, "\n-- HTTP call failed with exception " + r.error);
  }
}

}  // namespace

// ---- Lifecycle ----

void AwsRest::Awake() {
  Singleton<AwsRest>::Awake();
  // An instance that is not the registered one stops here without an HTTP client, and SendPlain
  // then answers its requests with an error.
  if (instance.Get() != this) return;
  http_ = std::make_unique<HttpClient>(engine()->mainThreadQueue());
  // The configuration is copied only if the AWSManager already has its services at this moment;
  // otherwise it has to come through SetCloudConfig.
  if (AWSManager* aws = AWSManager::instance.Get(); aws && aws->services()) config_ = aws->services()->config();
}

void AwsRest::OnEnable() { isLiveEnvironment = true; }

// The flag is lowered before the client goes, so that an answer arriving during or after the
// teardown is dropped by the checks in SendPlain and Send rather than touching this object.
void AwsRest::OnDestroy() {
  *alive_ = false;
  http_.reset();
}

// Forgetting the environment and the token makes the next operation choose pool, regions and
// endpoint again from the new configuration; otherwise requests would still be signed with
// credentials of the old one.
void AwsRest::SetCloudConfig(CloudConfig config) {
  config_ = std::move(config);
  DB = Database::NotDefined;
  sessionToken.clear();
}

// ---- Credentials and time ----

std::string AwsRest::Md5Sum(const std::string& strToEncrypt) { return HexLower(Md5(strToEncrypt)); }

// A held token keeps the environment it was fetched for, whatever isLiveEnv says. Otherwise the
// environment is set and done waits for the fetch; calls made while one is running join the same
// queue, so a burst of operations at start causes one token request.
void AwsRest::SetUpEnvironment(bool isLiveEnv, std::function<void()> done) {
  if (DB != Database::NotDefined && !sessionToken.empty()) {
    if (done) done();
    return;
  }
  DB = isLiveEnv ? Database::Live : Database::Test;
  // A test pool or test endpoint left empty falls back to the live one.
  IdentityPoolId = isLiveEnv ? config_.identityPoolLive : (config_.identityPoolTest.empty() ? config_.identityPoolLive : config_.identityPoolTest);
  // All three services are taken to be in the region of the identity pool; only GetS3Object lets
  // its caller name another.
  regionForCognito = regionForDB = regionForS3 = RegionOf(IdentityPoolId);
  NEWFBDatabaseURL = isLiveEnv ? config_.makerLive : (config_.makerTest.empty() ? config_.makerLive : config_.makerTest);
  if (done) waiting_.push_back(std::move(done));
  if (!fetching_) FatchToken();
}

// With a token at hand, then runs inside this call; without one it runs later, and also when the
// fetch failed. Operations therefore cannot take reaching their body as proof that credentials
// exist: the request itself reports the failure.
void AwsRest::Credentials(std::function<void()> then) {
  if (DB == Database::NotDefined || sessionToken.empty()) return SetUpEnvironment(isLiveEnvironment, std::move(then));
  then();
}

// The word is appended with nothing between, so the configured address has to end in "/". The text
// "-1" stands for any failure.
void AwsRest::GetServerTime(std::function<void(const std::string&)> callback) {
  HttpRequest r;
  r.url = NEWFBDatabaseURL + "time";
  SendPlain(std::move(r), [callback](HttpResponse resp) { callback(resp.ok() ? resp.body : std::string("-1")); });
}

// Two requests in a row: the endpoint's time, then the token request built on it. Every path must
// end in finish, because fetching_ left true would block all later fetches and leave the queue
// waiting.
void AwsRest::FatchToken() {
  fetching_ = true;
  auto finish = [this] {
    fetching_ = false;
    // The queue is moved out and the flag lowered before anything runs, since a waiter may call
    // Credentials again; it then joins a fresh queue and can start a new fetch without disturbing
    // this loop.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) w();
  };
  if (!config_.configured || NEWFBDatabaseURL.empty()) {
    // Posted rather than called, so that waiters do not run inside the call that queued them.
    engine()->mainThreadQueue()->Post(finish);
    return;
  }
  GetServerTime([this, finish](const std::string& time) {
    // The hash covers the proof text, a comma and the time exactly as received. The same time text
    // is sent as key1, so both must come from this one answer.
    const std::string proof = Md5Sum(config_.proofText + "," + time);
    HttpRequest r;
    r.method = "POST";
    r.url = NEWFBDatabaseURL + "token";
    r.headers = {{"Content-Type", "application/json"}};
    r.body = "{\"key2\":" + Str(proof) + ",\"key1\":" + Str(time) + ",\"game\":" + Str(kGame) + "}";
    ++tokenRequests_;
    SendPlain(std::move(r), [this, finish](HttpResponse resp) {
      if (resp.ok()) {
        auto j = ParseJson(resp.body);
        // Only AccessKeyId is required to be present. An answer with an empty session token still
        // counts as holding none, and the next operation fetches again.
        if (j.ok() && j->is_object() && j->contains("AccessKeyId")) {
          auto text = [&](const char* name) {
            // Indexing a missing member yields null, which is read as empty text; a value that is
            // neither string nor null is kept as its JSON text.
            const Json& v = (*j)[name];
            return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : DumpJson(v);
          };
          AWSAccessKey = text("AccessKeyId");
          AWSSecretKey = text("SecretKey");
          sessionToken = text("SessionToken");
        } else {
          Log(kTag, "the token endpoint gave no credentials");
        }
      } else {
        LogFailure(resp);
      }
      finish();
    });
  });
}

// Built from the fields at each call, so a repeated request is signed with the renewed credentials
// and not with the refused ones.
AwsCredentials AwsRest::Held() const { return {AWSAccessKey, AWSSecretKey, sessionToken, 0}; }

std::string AwsRest::RouteUrl(const std::string& service, const std::string& host, std::vector<std::string>& connectTo) const {
  ServiceRoute route = config_.Route(service, host);
  connectTo = std::move(route.connectTo);
  return route.baseUrl;
}

void AwsRest::SendPlain(HttpRequest request, std::function<void(HttpResponse)> done) {
  request.timeoutSeconds = RequestTimeOut;
  std::weak_ptr<bool> alive = alive_;
  // Without a client or a configured cloud the answer is a response with only an error, posted to
  // the main thread so the caller has returned before it arrives.
  if (!http_ || !config_.configured) {
    HttpResponse none;
    none.error = "no cloud configured";
    if (Engine* e = engine()) e->mainThreadQueue()->Post([done, none] { done(none); });
    return;
  }
  http_->Send(std::move(request), [alive, done](HttpResponse resp) {
    // The weak pointer covers both ends: the flag is false after OnDestroy, and the lock fails
    // once the object is gone.
    if (auto a = alive.lock(); a && *a) done(std::move(resp));
  });
}

// Signs and sends one request. The request is described apart from its signature because a repeat
// needs a new time, new credentials and thus a new signature. With retried set, a second refusal
// is handed to done instead of starting another fetch.
void AwsRest::Send(Signed s, std::function<void(HttpResponse)> done, bool retried) {
  SigningRequest req;
  req.method = s.method;
  req.path = s.path;
  req.query = s.query;
  req.payloadHash = s.payloadHash;
  // SigV4 requires the host among the signed headers, so it is added here for every request;
  // callers list only the others.
  req.headers = {{"host", s.host}};
  for (const auto& h : s.headers) req.headers.push_back(h);
  SigV4Signer signer;
  HttpRequest r;
  r.method = s.method;
  r.url = RouteUrl(s.service, s.host, r.connectTo) + s.path + (s.query.empty() ? "" : "?" + QueryString(s.query));
  const std::int64_t now = SystemUnixTime();  // the seed and the chunk signatures share it
  r.headers = signer.SignHeaders(req, Held(), {s.region, s.service, now, s.service != "s3"});
  // The host has done its part in the signature and is not passed on as an explicit header.
  r.headers.erase(std::remove_if(r.headers.begin(), r.headers.end(), [](const auto& h) { return NoCaseEquals(h.first, "host"); }),
                  r.headers.end());
  if (s.payloadHash == kStreamingPayload) {
    // Chunk signatures form a chain that starts from the signature of the headers, so SignHeaders
    // must have run on this same signer first.
    r.body = AwsChunkedBody(signer, Held(), {s.region, s.service, now, false}, signer.lastSignature(), s.body);
  } else {
    r.body = s.body;
  }
  std::weak_ptr<bool> alive = alive_;
  const bool held = !sessionToken.empty();  // without any credentials a new fetch is the next operation's
  SendPlain(std::move(r), [this, alive, s, done, retried, held](HttpResponse resp) mutable {
    if (auto a = alive.lock(); !a || !*a) return;
    // Only a request that went out with a token is repeated. The refused token is cleared first,
    // as Credentials would otherwise go straight on with it.
    if (!retried && held && RefusesCredentials(resp)) {
      // Expired or revoked: fetch once more, then one more try.
      sessionToken.clear();
      return Credentials([this, s = std::move(s), done]() mutable { Send(std::move(s), std::move(done), true); });
    }
    done(std::move(resp));
  });
}

// ---- Object storage ----

std::pair<std::string, std::string> AwsRest::SplitBucketPath(const std::string& path, const std::string& key) {
  // Callers may give folders after the bucket, which move to the front of the key:
  // "media/ads/spot" with "a.png" gives bucket "media" and key "ads/spot/a.png".
  if (path.find('/') == std::string::npos) return {path, key};
  std::string bucket, prefix;
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (first) {
      bucket = part;
      first = false;
    } else {
      prefix += part + "/";
    }
    // Tested after the part is stored, so the text behind the last slash is taken too. An empty
    // part counts as well: "media/" with "a.png" gives the key "/a.png".
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return {bucket, prefix + key};
}

std::string AwsRest::ObjectHost(const std::string& bucket, const std::string& region) {
  std::string host = bucket + ".s3";
  // An empty region and us-east-1 use the plain host, "media.s3.amazonaws.com"; another one is
  // joined with a dash, "media.s3-eu-west-1.amazonaws.com".
  if (!region.empty() && !NoCaseEquals(region, "us-east-1")) host += "-" + region;
  return host + ".amazonaws.com";
}

// Repeats the content, one per line, to a block of at least 1024 bytes and sends 66 such blocks,
// so the result exceeds 64 KiB. Content of 99 characters gives 11 lines, a block of 1100 bytes and
// 72600 bytes in all. The added newline also ends the first loop for empty content.
std::string AwsRest::Make65KPayload(const std::string& content) {
  std::string block;
  while (block.size() < 1024) block += content + "\n";
  std::string payload;
  payload.reserve(block.size() * 66);
  for (int i = 0; i < 66; ++i) payload += block;
  return payload;
}

std::string AwsRest::ReadResponseBody(const HttpResponse* response) { return response ? response->body : std::string(); }

void AwsRest::GetS3Object(const std::string& bucketNameWithPath, const std::string& objectKey, bool isReturnTextValue,
                          const std::string& getRegionForS3, ObjectCallback callback) {
  Credentials([this, bucketNameWithPath, objectKey, isReturnTextValue, getRegionForS3, callback] {
    auto [bucket, key] = SplitBucketPath(bucketNameWithPath, objectKey);
    std::string trimmed = getRegionForS3;
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    // For blank text the erase above has emptied the string, and npos + 1 wraps to 0, so this
    // erases nothing more.
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    // A region of two characters or fewer after trimming counts as not given, and the pool's
    // region is used.
    const std::string region = trimmed.size() > 2 ? getRegionForS3 : regionForS3;
    // The slashes of the key stay unescaped because they separate path parts. The hash of the
    // empty body is both signed and sent as a header, as S3 demands.
    Signed s{"GET", ObjectHost(bucket, region), "/" + UriEncode(key, true), "s3", region, std::string(kEmptyPayloadHash), "", {},
             {{"x-amz-content-sha256", std::string(kEmptyPayloadHash)}, {"content-type", "text/plain"}}};
    Send(std::move(s), [callback, isReturnTextValue](HttpResponse r) {
      if (!r.ok()) {
        LogFailure(r);
        return callback(false, "", r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
      }
      callback(true, r.body, isReturnTextValue ? r.body : std::string());
    });
  });
}

void AwsRest::ListS3Object(const std::string& bucketName, const std::string& prefix, TextCallback callback) {
  Credentials([this, bucketName, prefix, callback] {
    const std::string host = ObjectHost(bucketName, regionForS3);
    SigningRequest req;
    req.path = "/";
    req.query = {{"list-type", "2"}, {"prefix", prefix}};
    req.headers = {{"host", host}};
    // A presigned URL is signed without its body, and this fixed word takes the place of the hash.
    req.payloadHash = "UNSIGNED-PAYLOAD";
    SigV4Signer signer;
    HttpRequest r;
    r.url = RouteUrl("s3", host, r.connectTo) + "/?" + signer.Presign(req, Held(), {regionForS3, "s3", SystemUnixTime(), false}, kTwoDays);
    // Goes past Send, so a refused token is reported as a failure here and is not renewed.
    SendPlain(std::move(r), [callback](HttpResponse resp) {
      if (!resp.ok()) {
        LogFailure(resp);
        return callback(false, resp.error.empty() ? "HTTP " + std::to_string(resp.status) : resp.error);
      }
      callback(true, resp.body);
    });
  });
}

// Lists from the root of the bucket with signed headers and ignores the prefix; the name is used
// whole as the host's first part, without splitting off folders.
void AwsRest::ListS3Object_Main(const std::string& bucketNameWithPath, const std::string& /*prefix*/, TextCallback callback) {
  Credentials([this, bucketNameWithPath, callback] {
    Signed s{"GET", ObjectHost(bucketNameWithPath, regionForS3), "/", "s3", regionForS3, std::string(kEmptyPayloadHash), "", {},
             {{"x-amz-content-sha256", std::string(kEmptyPayloadHash)}, {"content-type", "text/plain"}}};
    Send(std::move(s), [callback](HttpResponse r) {
      if (!r.ok()) LogFailure(r);
      callback(r.ok(), r.ok() ? r.body : std::string());
    });
  });
}

void AwsRest::PutS3Object(const std::string& bucketName, const std::string& objectKey, const std::string& ObjectContent,
                          ResponseCallback callback) {
  Credentials([this, bucketName, objectKey, ObjectContent, callback] {
    // The same hash goes into the signature and the header; S3 compares it with the body it
    // receives.
    const std::string hash = HexSha256(ObjectContent);
    Signed s{"PUT", ObjectHost(bucketName, regionForS3), "/" + UriEncode(objectKey, true), "s3", regionForS3, hash, ObjectContent, {},
             {{"x-amz-content-sha256", hash}, {"content-length", std::to_string(ObjectContent.size())}, {"content-type", "text/plain"}}};
    Send(std::move(s), [callback](HttpResponse r) {
      if (!r.ok()) LogFailure(r);
      // The response lives only during the callback, so a receiver must copy what it wants to
      // keep. It is null when nothing was transferred.
      callback(r.ok(), r.transferred() ? &r : nullptr);
    });
  });
}

void AwsRest::PutS3ObjectChunked(const std::string& bucketName, const std::string& objectKey, const std::string& ObjectContent,
                                 ResponseCallback callback) {
  Credentials([this, bucketName, objectKey, ObjectContent, callback] {
    std::string payload = Make65KPayload(ObjectContent);
    // Both lengths are taken before the payload is moved into the request. The decoded length
    // counts the content alone, and the content length adds the size and signature lines around
    // each chunk; S3 needs both.
    const std::size_t decoded = payload.size();
    const std::size_t length = AwsChunkedLength(decoded);
    Signed s{"PUT", ObjectHost(bucketName, regionForS3), "/" + UriEncode(objectKey, true), "s3", regionForS3,
             std::string(kStreamingPayload), std::move(payload), {},
             {{"x-amz-content-sha256", std::string(kStreamingPayload)},
              {"content-encoding", "aws-chunked"},
              {"content-type", "text/plain"},
              {"x-amz-decoded-content-length", std::to_string(decoded)},
              {"content-length", std::to_string(length)}}};
    Send(std::move(s), [callback](HttpResponse r) {
      if (!r.ok()) LogFailure(r);
      callback(r.ok(), r.transferred() ? &r : nullptr);
    });
  });
}

void AwsRest::PresignedUrl(const std::string& bucketName, const std::string& objectKey) {
  Credentials([this, bucketName, objectKey] {
    SigningRequest req;
    req.path = "/" + UriEncode(objectKey, true);
    req.headers = {{"host", ObjectHost(bucketName, regionForS3)}};
    req.payloadHash = "UNSIGNED-PAYLOAD";
    SigV4Signer signer;
    (void)signer.Presign(req, Held(), {regionForS3, "s3", SystemUnixTime(), false}, kTwoDays);  // neither kept nor logged
  });
}

void AwsRest::GetCognito(std::function<void(bool ok, const std::string& identityId)> callback) {
  Credentials([this, callback] {
    const std::string body = "{\"IdentityPoolId\": " + Str(IdentityPoolId) + "}";
    Signed s{"POST", AwsHost("cognito-identity", regionForCognito), "/", "cognito-identity", regionForCognito, HexSha256(body), body, {},
             {{"x-amz-target", "com.amazonaws.cognito.identity.model.AWSCognitoIdentityService.GetId"},
              {"Content-Type", "application/x-amz-json-1.0"}}};
    Send(std::move(s), [callback](HttpResponse r) {
      auto j = ReadJsonAnswer(r);
      if (!j.ok()) {
        if (!r.ok()) LogFailure(r);
        return callback(false, "");
      }
      const auto it = j->find("IdentityId");
      // An id that does not have the expected form is refused here, so a malformed answer cannot
      // become the player's identity.
      if (it == j->end() || !it->is_string() || !IsIdentityIdForm(it->get<std::string>())) return callback(false, "");
      callback(true, it->get<std::string>());
    });
  });
}

// ---- Tables ----

std::string AwsRest::GetConditionExpression(AWSManager::conditionExpression ce) { return AWSManager::ConditionText(ce); }

std::optional<std::string> AwsRest::InsertBody(const std::string& table, const std::vector<Item>& items) {
  if (items.empty()) return std::nullopt;
  auto m = Members(items, [](const Item& i, std::size_t) { return i.Key; });
  if (!m) return std::nullopt;
  return "{\"TableName\":" + Str(table) + ",\"Item\":{" + *m + "}}";
}

std::optional<std::string> AwsRest::QueryBody(const std::string& table, const std::vector<Item>& conditions,
                                              const std::string& projection, const std::string& index) {
  if (conditions.empty()) return std::nullopt;
  // Placeholders are numbered by position, so their names stay distinct even when an attribute
  // repeats. Two conditions a and b with Equals give "a = :v_id0 and b = :v_id1".
  auto values = Members(conditions, [](const Item&, std::size_t i) { return ":v_id" + std::to_string(i); });
  if (!values) return std::nullopt;
  std::string condition;
  for (std::size_t i = 0; i < conditions.size(); ++i)
    condition += (i ? " and " : "") + conditions[i].Key + " " + GetConditionExpression(conditions[i].Condition) + " :v_id" + std::to_string(i);
  std::string out = "{\"TableName\":" + Str(table);
  if (!index.empty()) out += ",\"IndexName\":" + Str(index);
  if (!projection.empty()) out += ",\"ProjectionExpression\":" + Str(projection);
  return out + ",\"KeyConditionExpression\":" + Str(condition) + ",\"ExpressionAttributeValues\":{ " + *values + " }}";
}

std::optional<std::string> AwsRest::ScanBody(const std::string& table, const std::optional<std::vector<Item>>& conditions) {
  std::string out = "{\"TableName\":" + Str(table);
  // No conditions, or an empty list, means an unfiltered scan; a query without conditions, by
  // contrast, cannot be sent.
  if (conditions && !conditions->empty()) {
    std::vector<std::string> names;
    for (const Item& i : *conditions) {
      // Values are named after their attribute: a second condition on one attribute cannot be sent.
      if (std::find(names.begin(), names.end(), i.Key) != names.end()) return std::nullopt;
      names.push_back(i.Key);
    }
    auto values = Members(*conditions, [](const Item& i, std::size_t) { return ":" + i.Key; });
    if (!values) return std::nullopt;
    std::string filter;
    for (std::size_t i = 0; i < conditions->size(); ++i)
      filter += (i ? " and " : "") + (*conditions)[i].Key + " " + GetConditionExpression((*conditions)[i].Condition) + " :" + (*conditions)[i].Key;
    out += ",\"ExpressionAttributeValues\":{ " + *values + "},\"FilterExpression\":" + Str(filter);
  }
  return out + "}";
}

std::optional<std::string> AwsRest::UpdateBody(const std::string& table, const std::vector<Item>& keys,
                                               const std::vector<Item>& values, AWSUpdateType type) {
  // The database rejects an empty key or an expression without clauses, so neither is sent.
  if (keys.empty() || values.empty()) return std::nullopt;
  auto key = Members(keys, [](const Item& i, std::size_t) { return i.Key; });
  auto vals = Members(values, [](const Item& i, std::size_t) { return ":" + i.Key; });
  if (!key || !vals) return std::nullopt;
  std::string names, expression = type == AWSUpdateType::set ? "set " : "add ";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Attributes are named through "#" aliases because DynamoDB reserves many common words, and an
    // attribute with such a name would fail in the expression.
    names += (i ? "," : "") + Str("#" + values[i].Key) + ":" + Str(values[i].Key);
    // For a and b, set gives "set #a = :a,#b = :b" and add gives "add #a :a,#b :b", as ADD takes
    // no equals sign.
    expression += (i ? "," : "") + ("#" + values[i].Key) + (type == AWSUpdateType::set ? " = :" : " :") + values[i].Key;
  }
  return "{\"TableName\":" + Str(table) + ",\"Key\":{" + *key + "},\"ExpressionAttributeNames\":{" + names +
         "},\"ExpressionAttributeValues\":{" + *vals + "},\"UpdateExpression\":" + Str(expression) + "}";
}

std::optional<std::string> AwsRest::DeleteBody(const std::string& table, const std::vector<Item>& keys) {
  if (keys.empty()) return std::nullopt;
  auto key = Members(keys, [](const Item& i, std::size_t) { return i.Key; });
  if (!key) return std::nullopt;
  return "{\"TableName\":" + Str(table) + ",\"Key\":{" + *key + "}}";
}

Json AwsRest::ServerResponceParsing(const std::string& response, AWSOperation ao) {
  // Only scans and queries answer with rows. Everything else, and text that cannot be read, gives
  // an empty array, so callers can loop without a test.
  if (ao != AWSOperation::Scan && ao != AWSOperation::Quary) return Json::array();
  auto j = ParseJson(response);
  if (!j.ok() || !j->is_object()) return Json::array();
  auto it = j->find("Items");
  return it != j->end() && it->is_array() ? *it : Json::array();
}

// Flattens typed values to text: {"n":{"N":"5"},"b":{"BOOL":true}} becomes n = "5" and b = "True".
// Lists, maps and other kinds are left out and counted for one warning. A row whose values were
// all left out is still returned, empty.
AwsRest::Rows AwsRest::ConvertPHPtoAWS(const Json& dataArray) {
  Rows rows;
  int skipped = 0;
  for (const Json& element : dataArray) {
    if (!element.is_object()) {
      ++skipped;
      continue;
    }
    Row row;
    for (const auto& [name, typed] : element.items()) {
      if (!typed.is_object() || typed.empty()) {
        ++skipped;
        continue;
      }
      std::optional<std::string> text;
      for (const auto& [tag, inner] : typed.items()) {  // the last member counts
        if (inner.is_boolean()) text = inner.get<bool>() ? "True" : "False";
        else if (inner.is_string() && inner.get_ref<const std::string&>().size() <= 400 * 1024) text = inner.get<std::string>();
        else text.reset();
      }
      if (text) row.emplace_back(name, *text);
      else ++skipped;
    }
    rows.push_back(std::move(row));
  }
  if (skipped > 0) LogWarning(kTag, std::to_string(skipped) + " value(s) of an answer that are not text, number or boolean skipped");
  return rows;
}

// Shared path of the five table operations. The answer passed to done is valid only during that
// call. A missing body is answered through the main-thread queue, so done does not run inside the
// caller.
void AwsRest::Table(const std::string& target, std::optional<std::string> body, std::function<void(bool, const Json*)> done) {
  if (!body) {
    // A request that cannot be sent (a value the database would refuse, an empty list) fails at once.
    if (Engine* e = engine()) e->mainThreadQueue()->Post([done] { done(false, nullptr); });
    return;
  }
  Credentials([this, target, body = std::move(*body), done] {
    const std::string hash = HexSha256(body);
    Signed s{"POST", AwsHost("dynamodb", regionForDB), "/", "dynamodb", regionForDB, hash, body, {},
             {{"x-amz-content-sha256", hash},
              {"content-length", std::to_string(body.size())},
              {"x-amz-target", "DynamoDB_20120810." + target},
              {"Content-Type", "application/x-amz-json-1.0"}}};
    Send(std::move(s), [done](HttpResponse r) {
      auto j = ReadJsonAnswer(r);
      if (!j.ok()) {
        if (!r.ok()) LogFailure(r);
        return done(false, nullptr);
      }
      done(true, &*j);
    });
  });
}

void AwsRest::InsertReq(const std::string& tableName, const std::vector<Item>& attributeList, std::function<void(bool)> callback,
                        const std::string&) {
  // PutItem replaces a whole existing row with the same key; attributes not in the list are lost.
  // UpdateReq changes only the named ones.
  Table("PutItem", InsertBody(tableName, attributeList), [callback](bool ok, const Json*) { callback(ok); });
}

void AwsRest::QuaryReq(const std::string& tableName, const std::vector<Item>& conditionList, const std::string& ProjectionExpression,
                       const std::string& indexName, std::function<void(bool, const Rows&)> callback) {
  Table("Query", QueryBody(tableName, conditionList, ProjectionExpression, indexName), [callback](bool ok, const Json* j) {
    // An answer without an Items array is a failure, while an empty array is a success with no
    // rows, so callers can tell "nothing found" from "not answered".
    const bool rows = ok && j && j->contains("Items") && (*j)["Items"].is_array();
    callback(rows, rows ? ConvertPHPtoAWS((*j)["Items"]) : Rows{});
  });
}

void AwsRest::UpdateReq(const std::string& tableName, const std::vector<Item>& keyList, const std::vector<Item>& attributeList,
                        AWSUpdateType UpdateType, std::function<void(bool)> callback, const std::string&) {
  // UpdateItem creates the row when the key does not exist, so success does not prove that the row
  // was there before.
  Table("UpdateItem", UpdateBody(tableName, keyList, attributeList, UpdateType), [callback](bool ok, const Json*) { callback(ok); });
}

void AwsRest::ScanReq(const std::string& tableName, const std::optional<std::vector<Item>>& conditionList,
                      std::function<void(bool, const Rows&)> callback) {
  Table("Scan", ScanBody(tableName, conditionList), [callback](bool ok, const Json* j) {
    const bool rows = ok && j && j->contains("Items") && (*j)["Items"].is_array();
    callback(rows, rows ? ConvertPHPtoAWS((*j)["Items"]) : Rows{});
  });
}

void AwsRest::DeleteReq(const std::string& tableName, const std::vector<Item>& conditionList, std::function<void(bool)> callback) {
  // Deleting a key that has no row also succeeds, so a repeated delete does no harm. The
  // conditions are sent as the key itself, and their comparisons are not used.
  Table("DeleteItem", DeleteBody(tableName, conditionList), [callback](bool ok, const Json*) { callback(ok); });
}

}  // namespace pel
