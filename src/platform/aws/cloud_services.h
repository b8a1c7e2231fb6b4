// The game's cloud clients in one place: the HTTP client, the identity client, the database client and
// two object-storage clients (the environment's, and the house ads', which is always us-west-2), made
// from the --cloud file. The environment (live or test) picks the identity pool and with it the region
// of the identity, database and environment object-storage clients. Without a file every client
// answers as offline. Main thread only; answers arrive through the given queue.
#pragma once
#include <memory>

#include "platform/aws/identity_client.h"
#include "platform/aws/object_client.h"
#include "platform/aws/table_client.h"
#include "platform/engine/main_thread.h"

namespace pel {

class CloudServices {
 public:
  CloudServices(std::shared_ptr<MainThreadQueue> queue, CloudConfig config, UnixClock clock = SystemUnixTime);
  ~CloudServices();
  CloudServices(const CloudServices&) = delete;
  CloudServices& operator=(const CloudServices&) = delete;

  bool configured() const { return config_.configured; }
  const CloudConfig& config() const { return config_; }

  // Live: the live pool and its region; test: the test pool (the live one when the file names none).
  void SetEnvironment(bool live);
  bool live() const { return live_; }
  // Timeout of every request made from now on.
  void SetTimeout(double seconds);

  HttpClient& http() { return *http_; }
  IdentityClient& identity() { return *identity_; }
  TableClient& tables() { return *tables_; }
  ObjectClient& objects() { return *objects_; }
  ObjectClient& spotAdObjects() { return *spotAds_; }

 private:
  AwsContext Context() const;

  std::shared_ptr<MainThreadQueue> queue_;
  CloudConfig config_;
  UnixClock clock_;
  std::shared_ptr<double> timeout_ = std::make_shared<double>(30.0);
  bool live_ = true;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<IdentityClient> identity_;
  std::unique_ptr<TableClient> tables_;
  std::unique_ptr<ObjectClient> objects_;
  std::unique_ptr<ObjectClient> spotAds_;
};

}  // namespace pel
