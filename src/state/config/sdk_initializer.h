// The service starter of the main scene. Once both consent answers are stored ("GDPRPopup" 1 and
// "PersonalizeOfferAcceptSet" 1) it starts, once per run: the analytics, crash-report and
// remote-configuration service at once (the simulated services: remote configuration answering on the
// main thread through the engine's queue, analytics writing "analytics.jsonl" in the simulated services'
// folder), the social network after 0.3 s, the cloud client after 0.6 s and the game-service sign-in
// after 2 s. 2.5 s after the service started it asks for its readiness check; the answer comes back on
// the main thread. On "Available" the controller is ready: crash reporting starts (when the program
// enabled it), the ad network starts with the consent record's choice, the initialised event is raised
// (on which the remote configuration fetches and the analytics facade sets itself up) and two seconds
// later the consent user properties are set. Any other answer is final for the run: one error line, and
// nothing of the above.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  // The waits of the social network's and the game-service sign-in's starts.
  static constexpr double kInitFacebookSeconds = 0.3;
  static constexpr double kGpgsAutoLoginSeconds = 2.0;
  static constexpr const char* kAvailable = "Available";

  // The service's readiness check: its status name, "Available" when everything it needs is there.
  // Unset: the simulated service, always available. Asked 2.5 s after the start; answered on the main
  // thread one frame later.
  static inline std::function<std::string()> CheckDependencies;
  // Starts the social network client and the game-service sign-in; none: nothing to start.
  static inline std::function<void()> StartSocialNetwork;
  static inline std::function<void()> StartGameServiceSignIn;
  // Whether a passed readiness check installs the crash reporter (the program sets it; test worlds
  // leave the test process's own handlers alone).
  static inline bool crashReportingEnabled = false;
  // Values the simulated remote-configuration service's server holds (the program's --remote), given to
  // it when it is made, so the first fetch after consent takes them.
  static inline std::vector<std::pair<std::string, std::string>> simulatedServerValues;
  // The readiness check passed in this run.
  bool firebaseInitializedLocal = false;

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
  void InitFacebook() {
    if (StartSocialNetwork) StartSocialNetwork();
  }
  void GPGSAutoLogin() {
    if (StartGameServiceSignIn) StartGameServiceSignIn();
  }
  void OnIpAddressFetched() { InitializeSDKs(); }

 private:
  void InitFirebase();
  void InitializeFirebase();
  void OnReadinessAnswer(const std::string& status);
  void FirebaseReady();

  std::unique_ptr<SimulatedRemoteConfigService> service_;
  std::unique_ptr<SimulatedAnalyticsService> analytics_;
  SubscriptionId ipAddressFetched_ = 0;
};

}  // namespace pel
