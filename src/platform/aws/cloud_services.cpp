/*
 * Builds the clients around one queue, configuration, clock and timeout, and switches them between
 * the live and test pools. Each client gets a context with plain pointers to the HTTP client and
 * the configuration held here, so those two must outlive the clients.
 */
#include "platform/aws/cloud_services.h"

namespace pel {

CloudServices::CloudServices(std::shared_ptr<MainThreadQueue> queue, CloudConfig config, UnixClock clock)
    : queue_(std::move(queue)), config_(std::move(config)), clock_(std::move(clock)) {
  // Comes first because Context() hands out its raw pointer; the identity client follows because
  // the later clients are given a reference to it.
  http_ = std::make_unique<HttpClient>(queue_);
  identity_ = std::make_unique<IdentityClient>(Context());
  tables_ = std::make_unique<TableClient>(Context(), *identity_);
  objects_ = std::make_unique<ObjectClient>(Context(), *identity_, "us-west-2");
  spotAds_ = std::make_unique<ObjectClient>(Context(), *identity_, "us-west-2");
  SetEnvironment(true);
}

CloudServices::~CloudServices() {
  // The clients go before the HTTP client, whose destruction ends the transfers without callbacks.
  spotAds_.reset();
  objects_.reset();
  tables_.reset();
  identity_.reset();
  http_.reset();
}

AwsContext CloudServices::Context() const { return {http_.get(), queue_, &config_, clock_, timeout_}; }

void CloudServices::SetEnvironment(bool live) {
  live_ = live;
  const std::string& pool = live || config_.identityPoolTest.empty() ? config_.identityPoolLive : config_.identityPoolTest;
  identity_->SetPool(pool);
  const std::string region = pool.empty() ? "us-west-2" : RegionOf(pool);
  tables_->SetRegion(region);
  objects_->SetRegion(region);
}

// Written through the shared pointer, so clients already built see the new value.
void CloudServices::SetTimeout(double seconds) { *timeout_ = seconds; }

}  // namespace pel
