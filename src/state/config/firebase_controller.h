// Stand-in for the service controller of the analytics, crash-report and remote-configuration service:
// its initialised event and readiness flag, the remote-configuration ready call, the services the remote
// configuration and the analytics facade talk to, and the facade itself. The service starter (or a test)
// installs the services, sets the flag and raises the event, only once the player answered the consent
// questions. Replaced when the services subsystem is built.
#pragma once
#include "platform/engine/event.h"
#include "platform/services/analytics_service.h"
#include "platform/services/remote_config_service.h"

namespace pel {

class Analytics;

class FirebaseController {
 public:
  // Raised once per run when the service has started.
  static inline Event<> OnFirebaseInitializedEvent;
  static inline Event<> OnFirebaseRemoteConfigServiceReady;
  // True once the service started after consent; the analytics facade sends nothing while it is false.
  static inline bool firebaseInitialized = false;
  // The analytics facade of the main scene (it registers itself while it exists); null otherwise.
  static inline Analytics* analytics = nullptr;

  // Raises OnFirebaseRemoteConfigServiceReady when it has subscribers.
  static void SetRemoteConfigServiceReady() {
    if (OnFirebaseRemoteConfigServiceReady.HasListeners()) OnFirebaseRemoteConfigServiceReady.Raise();
  }

  // The remote-configuration service (not owned); none until the starter installs one.
  static void SetRemoteConfigService(RemoteConfigService* service) { RemoteConfigServiceSlot() = service; }
  static RemoteConfigService* GetRemoteConfigService() { return RemoteConfigServiceSlot(); }
  // The analytics service (not owned); none until the starter installs one.
  static void SetAnalyticsService(AnalyticsService* service) { AnalyticsServiceSlot() = service; }
  static AnalyticsService* GetAnalyticsService() { return AnalyticsServiceSlot(); }

 private:
  static RemoteConfigService*& RemoteConfigServiceSlot() {
    static RemoteConfigService* service = nullptr;
    return service;
  }
  static AnalyticsService*& AnalyticsServiceSlot() {
    static AnalyticsService* service = nullptr;
    return service;
  }
};

}  // namespace pel
