// Stand-in for the service controller of the analytics, crash-report and remote-configuration service:
// its initialised event, the remote-configuration ready call and the service the remote configuration
// talks to. The service starter (or a test) installs the service and raises the event. Replaced when the
// services subsystem is built.
#pragma once
#include "platform/engine/event.h"
#include "platform/services/remote_config_service.h"

namespace pel {

class FirebaseController {
 public:
  // Raised once per run when the service has started.
  static inline Event<> OnFirebaseInitializedEvent;
  static inline Event<> OnFirebaseRemoteConfigServiceReady;
  static inline bool firebaseInitialized = false;

  // Raises OnFirebaseRemoteConfigServiceReady when it has subscribers.
  static void SetRemoteConfigServiceReady() {
    if (OnFirebaseRemoteConfigServiceReady.HasListeners()) OnFirebaseRemoteConfigServiceReady.Raise();
  }

  // The remote-configuration service (not owned); none until the starter installs one.
  static void SetRemoteConfigService(RemoteConfigService* service) { RemoteConfigServiceSlot() = service; }
  static RemoteConfigService* GetRemoteConfigService() { return RemoteConfigServiceSlot(); }

 private:
  static RemoteConfigService*& RemoteConfigServiceSlot() {
    static RemoteConfigService* service = nullptr;
    return service;
  }
};

}  // namespace pel
