// The identity service's client: asks the environment's identity pool for the player's identity id and
// for temporary credentials of that id. The id it obtained is kept in its cache (so the next attempt of
// the caller finds it there) until ClearCachedIdentity; the credentials are kept until shortly before
// they expire and then fetched again, one fetch at a time whatever the number of callers waiting.
// Answers are checked: an id must be "<region>:<UUID>", credentials must be non-empty texts of sane
// length with an expiry in the future. Without a configured cloud every request fails at once (through
// the main-thread queue, like any answer). Nothing here logs a credential.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/aws/aws_call.h"
#include "platform/aws/sigv4.h"

namespace pel {

class IdentityClient {
 public:
  using IdDone = std::function<void(bool ok, const std::string& error)>;
  using CredentialsDone = std::function<void(const AwsCredentials* credentials, const std::string& error)>;

  explicit IdentityClient(AwsContext context);
  ~IdentityClient();

  // The pool the requests go to ("us-west-2:<UUID>"); changing it forgets the id and the credentials.
  void SetPool(std::string poolId);
  const std::string& pool() const { return pool_; }

  // The id obtained so far ("" none).
  const std::string& cachedIdentityId() const { return identityId_; }
  // Seeds the cache with an id kept from an earlier run (ignored unless "<region>:<UUID>" of the pool's
  // region, or when an id is cached already).
  void SetCachedIdentityId(const std::string& id);
  // Forgets the id and the credentials: the next GetId obtains a new id.
  void ClearCachedIdentity();

  // Asks the service for an identity id; on success it is kept in the cache.
  void GetId(IdDone done);
  // Credentials for the cached id (obtaining an id first when there is none).
  void GetCredentials(CredentialsDone done);
  // The credentials held now when still valid, else none (no request made).
  const AwsCredentials* validCredentials() const;

 private:
  void Post(const char* operation, const std::string& body, std::function<void(Result<Json>)> done);
  void FetchCredentials();
  void FinishCredentials(const AwsCredentials* credentials, const std::string& error);

  AwsContext context_;
  std::string pool_;
  std::string identityId_;
  AwsCredentials credentials_;
  std::int64_t credentialsIssued_ = 0;
  bool fetching_ = false;
  std::vector<CredentialsDone> waiting_;
  // Answers that arrive after the client is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pel
