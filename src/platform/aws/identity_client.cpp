/*
 * Gets an identity id for the pool, then temporary credentials for that id, and caches both.
 * GetCredentials answers from the cache or joins a waiting list; the first waiter starts the
 * fetch, which runs through GetId when no id is known and then FetchCredentials. FinishCredentials
 * ends each fetch, good or bad, and answers the whole list. A shared flag, cleared by the
 * destructor, keeps late answers from touching a destroyed client.
 */
#include "platform/aws/identity_client.h"

#include "platform/base/log.h"

namespace pel {

namespace {
constexpr std::size_t kMaxCredentialText = 4096;

bool SaneText(const Json& j, const char* name, std::string& out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return !out.empty() && out.size() <= kMaxCredentialText;
}
}  // namespace

IdentityClient::IdentityClient(AwsContext context) : context_(std::move(context)) {}

IdentityClient::~IdentityClient() { *alive_ = false; }

// Setting the same pool again changes nothing, so the id and credentials survive it.
void IdentityClient::SetPool(std::string poolId) {
  if (poolId == pool_) return;
  pool_ = std::move(poolId);
  ClearCachedIdentity();
}

void IdentityClient::SetCachedIdentityId(const std::string& id) {
  if (!identityId_.empty() || !IsIdentityIdForm(id) || RegionOf(id) != RegionOf(pool_)) return;
  identityId_ = id;
}

void IdentityClient::ClearCachedIdentity() {
  identityId_.clear();
  credentials_ = {};
  credentialsIssued_ = 0;
}

// The pointer refers to the cached member, so it must not be kept across a pool change or a new
// fetch.
const AwsCredentials* IdentityClient::validCredentials() const {
  if (credentials_.empty()) return nullptr;
  if (credentials_.expiration == 0) return &credentials_;
  // Renewed a little before the expiry: a quarter of the lifetime, at most a minute.
  const std::int64_t life = credentials_.expiration - credentialsIssued_;
  // A lifetime of 3600 s gives a margin of 60, one of 100 s gives 25. Without the quarter rule,
  // credentials living under a minute would count as expired from the start.
  const std::int64_t margin = std::min<std::int64_t>(60, std::max<std::int64_t>(0, life / 4));
  return context_.clock() < credentials_.expiration - margin ? &credentials_ : nullptr;
}

void IdentityClient::Post(const char* operation, const std::string& body, std::function<void(Result<Json>)> done) {
  // The callbacks passed in capture a raw this, so the flag is checked before they run.
  std::weak_ptr<bool> alive = alive_;
  auto guarded = [alive, done = std::move(done)](Result<Json> r) {
    if (auto a = alive.lock(); a && *a) done(std::move(r));
  };
  if (!context_.config || !context_.config->configured || pool_.empty()) {
    // Answered like any other request, through the main-thread queue.
    context_.queue->Post([guarded] { guarded(Result<Json>::Fail("cloud not configured")); });
    return;
  }
  const std::string host = AwsHost("cognito-identity", RegionOf(pool_));
  ServiceRoute route = context_.config->Route("cognito-identity", host);
  HttpRequest r;
  r.method = "POST";
  r.url = route.baseUrl + "/";
  r.connectTo = std::move(route.connectTo);
  r.timeoutSeconds = *context_.timeoutSeconds;
  r.headers = {{"Content-Type", "application/x-amz-json-1.1"},
               {"X-Amz-Target", std::string("AWSCognitoIdentityService.") + operation}};
  r.body = body;
  r.maxBodyBytes = 64 * 1024;
  context_.http->Send(std::move(r), [guarded](HttpResponse resp) { guarded(ReadJsonAnswer(resp)); });
}

void IdentityClient::GetId(IdDone done) {
  // The pool is remembered because SetPool may run before the answer; the id is checked against
  // the region of the pool that was asked.
  const std::string pool = pool_;
  Post("GetId", DumpJson(Json{{"IdentityPoolId", pool}}), [this, pool, done = std::move(done)](Result<Json> r) {
    if (!r) return done(false, r.error());
    std::string id;
    if (!SaneText(*r, "IdentityId", id) || !IsIdentityIdForm(id) || RegionOf(id) != RegionOf(pool)) {
      LogWarning("Cloud", "identity answer without a valid identity id: skipped");
      return done(false, "identity answer without a valid identity id");
    }
    if (pool == pool_) identityId_ = id;  // an answer for a pool no longer in use is not kept
    done(true, "");
  });
}

void IdentityClient::GetCredentials(CredentialsDone done) {
  // The callback gets a copy made now, since the cache may be cleared or replaced before the queue
  // runs. The pointer is good only during the call.
  if (const AwsCredentials* c = validCredentials()) {
    // Still answered through the queue, so callers see one order of events whatever is cached.
    auto copy = std::make_shared<AwsCredentials>(*c);
    std::weak_ptr<bool> alive = alive_;
    context_.queue->Post([alive, copy, done = std::move(done)] {
      if (auto a = alive.lock(); a && *a) done(copy.get(), "");
    });
    return;
  }
  // Joins the list before the check, so a caller arriving during a fetch is answered by that fetch
  // and sends no request.
  waiting_.push_back(std::move(done));
  if (fetching_) return;
  fetching_ = true;
  if (identityId_.empty()) {
    GetId([this](bool ok, const std::string& error) {
      if (!ok) return FinishCredentials(nullptr, error);
      FetchCredentials();
    });
  } else {
    FetchCredentials();
  }
}

void IdentityClient::FetchCredentials() {
  const std::string id = identityId_;
  Post("GetCredentialsForIdentity", DumpJson(Json{{"IdentityId", id}}), [this, id](Result<Json> r) {
    if (!r) return FinishCredentials(nullptr, r.error());
    AwsCredentials c;
    auto it = r->find("Credentials");
    std::int64_t expiration = 0;
    const bool shaped = it != r->end() && it->is_object() && SaneText(*it, "AccessKeyId", c.accessKeyId) &&
                        SaneText(*it, "SecretKey", c.secretKey) && SaneText(*it, "SessionToken", c.sessionToken);
    if (shaped) {
      auto e = it->find("Expiration");
      if (e != it->end() && e->is_number()) {
        // The range is checked before the cast, since converting a double that does not fit an
        // integer is undefined. A rejected value leaves expiration at 0, which the test against
        // the clock below then refuses.
        const double v = e->get<double>();
        if (v > 0 && v < 1e11) expiration = std::int64_t(v);
      }
    }
    const std::int64_t now = context_.clock();
    if (!shaped || expiration <= now) {
      LogWarning("Cloud", "identity credentials answer malformed or already expired: skipped");
      return FinishCredentials(nullptr, "identity credentials answer malformed or expired");
    }
    // The id may have been cleared or changed meanwhile; credentials of the old identity must not
    // enter the cache.
    if (id != identityId_) return FinishCredentials(nullptr, "identity changed while fetching");
    c.expiration = expiration;
    credentials_ = std::move(c);
    credentialsIssued_ = now;
    FinishCredentials(&credentials_, "");
  });
}

void IdentityClient::FinishCredentials(const AwsCredentials* credentials, const std::string& error) {
  // The flag is reset and the list emptied before any callback runs, so a callback may call
  // GetCredentials again and start a new fetch without changing the list being walked.
  fetching_ = false;
  std::vector<CredentialsDone> waiting;
  waiting.swap(waiting_);
  // Copied so that a callback that clears the cache does not alter what the remaining waiters
  // receive.
  const AwsCredentials copy = credentials ? *credentials : AwsCredentials{};
  for (auto& w : waiting) w(credentials ? &copy : nullptr, error);
}

}  // namespace pel
