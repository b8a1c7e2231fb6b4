// The service starter of the main scene, in its smallest form: once both consent answers are stored
// it starts the remote-configuration service (the simulated one, answering on the main thread through
// the engine's queue) and the analytics service (the simulated one, writing "analytics.jsonl" in the
// simulated services' folder), hands them to FirebaseController and, after the service's readiness
// wait, marks the controller ready and raises the initialised event on which the remote configuration
// fetches and the analytics facade sets itself up; two seconds later the consent user properties are
// set. Starts at most once per run. Not responsible for the consent windows, nor for the social,
// cloud, game-service and advertising starts.
#pragma once
#include <functional>
#include <memory>

#include "platform/services/analytics_service.h"
#include "platform/engine/event.h"
#include "platform/services/remote_config_service.h"
#include "state/core/singleton.h"

namespace pel {

class SDKInitializer : public Singleton<SDKInitializer> {
 public:
  // The wait between starting the service and its readiness check passing.
  static constexpr double kReadinessWaitSeconds = 2.5;
  // The first start attempt after the component starts.
  static constexpr double kFirstAttemptSeconds = 0.25;
  // The wait between the initialised event and the consent user properties.
  static constexpr double kConsentPropertiesSeconds = 2.0;

  SDKInitializer() = default;
  SDKInitializer(const SDKInitializer&) = delete;  // owns the running service: one per game

  void Start() override;
  void OnDestroy() override;

  // Starts the service unless it started already in this run or a consent answer is missing:
  // "GDPRPopup" (default 0) and "PersonalizeOfferAcceptSet" (default -1) must both be 1. The consent
  // windows call it once the player has answered.
  void InitializeSDKs();

  // The running service; none before the start.
  SimulatedRemoteConfigService* remoteConfigService() const { return service_.get(); }
  SimulatedAnalyticsService* analyticsService() const { return analytics_.get(); }

  bool isSDkInitializeCalled = false;

  // ---- The cloud client's start (the cloud layer sits above this one and installs both) ----
  // The wait between the services' start and the cloud client's.
  static constexpr double kInitAwsSeconds = 0.6;
  // Starts the cloud client; none: nothing to start.
  static inline std::function<void()> StartCloudClient;
  // The user-type decision's announcement, on which the starter tries again (attached while enabled).
  static inline Event<>* IpAddressFetchedSource = nullptr;
  void OnEnable() override;
  void OnDisable() override;
  void InitAWS();
  void OnIpAddressFetched() { InitializeSDKs(); }

 private:
  void InitFirebase();
  void InitializeFirebase();

  std::unique_ptr<SimulatedRemoteConfigService> service_;
  std::unique_ptr<SimulatedAnalyticsService> analytics_;
  SubscriptionId ipAddressFetched_ = 0;
};

}  // namespace pel
