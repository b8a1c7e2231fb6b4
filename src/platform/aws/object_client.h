// The object storage's client: get an object, list a bucket's keys under a prefix (list v2, one request)
// and put an object, addressed virtual-hosted ("<bucket>.s3.<region>.amazonaws.com/<key>", no region in
// the host for us-east-1) and signed with the identity's temporary credentials. Statuses as the callers
// expect them: 1 success, 0 failure (the service's error code and message, never its whole answer:
// some error answers repeat the signed request), -1 at once when no cloud is configured.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/aws/aws_call.h"
#include "platform/aws/identity_client.h"

namespace pel {

struct ObjectAnswer {
  int status = 0;     // 1, 0 or -1
  int httpStatus = 0;
  std::string bytes;  // the object's content on success
  std::string error;
};

struct ObjectListing {
  int status = 0;
  std::vector<std::string> keys;
  bool truncated = false;
  std::string error;
};

class ObjectClient {
 public:
  using GetDone = std::function<void(const ObjectAnswer&)>;
  using ListDone = std::function<void(const ObjectListing&)>;
  using PutDone = std::function<void(int status, const std::string& message)>;

  // Objects larger than this are refused (a failed get).
  static constexpr std::size_t kMaxObjectBytes = 64u * 1024u * 1024u;
  static constexpr std::size_t kMaxListedKeys = 10000;

  ObjectClient(AwsContext context, IdentityClient& identity, std::string region);
  ~ObjectClient();
  const std::string& region() const { return region_; }
  void SetRegion(std::string region) { region_ = std::move(region); }

  void Get(const std::string& bucket, const std::string& key, GetDone done);
  void List(const std::string& bucket, const std::string& prefix, ListDone done);
  void Put(const std::string& bucket, const std::string& key, std::string bytes, PutDone done);

  // "<bucket>.s3.<region>.amazonaws.com" ("<bucket>.s3.amazonaws.com" for us-east-1 or no region).
  static std::string BucketHost(std::string_view bucket, std::string_view region);
  // Reads a list-v2 answer; false when it is not one.
  static bool ReadListing(std::string_view xml, ObjectListing& out);
  // "Code: Message" of an error answer, or "HTTP <status>".
  static std::string ErrorText(int httpStatus, std::string_view xml);

 private:
  void Signed(const std::string& method, const std::string& bucket, const std::string& path, SigQuery query,
              std::string body, std::size_t maxBody, std::function<void(HttpResponse)> done);

  AwsContext context_;
  IdentityClient& identity_;
  std::string region_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pel
