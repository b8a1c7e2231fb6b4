// The service controller of the analytics, crash-report and remote-configuration service: its
// initialised event and readiness flag, the remote-configuration ready call, the services the remote
// configuration and the analytics facade talk to, the facade itself, and the crash-report forwarding.
// The service starter installs the services and, once the readiness check passed after both consent
// answers, sets the flag and raises the event.
#pragma once
#include <string>
#include <string_view>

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

  // ---- Crash-report forwarding, for the window stack, the tap sound, the orientation detector, the ad
  // listeners and the tournament code. Each passes nothing on while `firebaseInitialized` is false, so
  // nothing of a player reaches the reporter (nor a report file is written) before the consent answers
  // and the service's readiness check.
  // A log line; an empty text is dropped (a text of spaces is kept).
  static void LogCrashlyticsLogs(std::string_view message);
  // As LogCrashlyticsLogs, but a blank text (white space only) is dropped too.
  static void SetCustomLog(std::string_view message);
  // A custom key; dropped unless both texts are non-empty.
  static void LogCrashlyticsCustomKeys(std::string_view key, std::string_view value);
  // Installs the crash reporter writing into "<simulated services folder>/crash"; called once the
  // readiness check passed. False when it could not be installed.
  static bool StartCrashReporting();
  static constexpr const char* kCrashFolderName = "crash";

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
