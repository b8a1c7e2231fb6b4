// The service starter: the consent gate, the start of the remote-configuration and analytics services
// and their announcement.
#include "state/config/sdk_initializer.h"

#include "platform/base/log.h"
#include "platform/services/rewarded_video.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/gdpr_controller.h"
#include "state/core/settings_keys.h"

namespace pel {

// Starts the services in delayed steps once consent is stored. InitializeSDKs checks two settings,
// schedules the side services and has InitFirebase create the simulated configuration and
// analytics services, which this object owns and FirebaseController only points to. A readiness
// check then runs, its answer returns through the engine's queue, and FirebaseReady sets the flags
// and raises the event. OnDestroy withdraws the pointers before freeing the services.
void SDKInitializer::Start() {
  Invoke("InitializeSDKs", kFirstAttemptSeconds, [this] { InitializeSDKs(); });
}

void SDKInitializer::OnDestroy() {
  CancelInvoke();
  // The comparison leaves a service published by someone else in place. Unpublishing precedes the
  // reset, or FirebaseController would hold a dangling pointer.
  if (service_ && FirebaseController::GetRemoteConfigService() == service_.get()) {
    FirebaseController::SetRemoteConfigService(nullptr);
  }
  service_.reset();
  if (analytics_ && FirebaseController::GetAnalyticsService() == analytics_.get()) {
    FirebaseController::SetAnalyticsService(nullptr);
    FirebaseController::firebaseInitialized = false;
  }
  analytics_.reset();
}

void SDKInitializer::InitializeSDKs() {
  if (isSDkInitializeCalled) return;
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  if (!settings) return;
  if (settings->GetInt(keys::GDPRPopup, 0) != 1) return;
  // The default -1 makes an unanswered question block the start, just as a stored 0 does.
  if (settings->GetInt(keys::PersonalizeOfferAcceptSet, -1) != 1) return;
  // Set only after the gates, so a call that came too early doesn't prevent a later one.
  isSDkInitializeCalled = true;
  Invoke("GPGSAutoLogin", kGpgsAutoLoginSeconds, [this] { GPGSAutoLogin(); });
  Invoke("InitFacebook", kInitFacebookSeconds, [this] { InitFacebook(); });
  Invoke("InitAWS", kInitAwsSeconds, [this] { InitAWS(); });
  InitFirebase();
}

void SDKInitializer::InitAWS() {
  if (StartCloudClient) StartCloudClient();
}

void SDKInitializer::OnEnable() {
  // 0 means not subscribed, so a repeated OnEnable doesn't subscribe twice.
  if (IpAddressFetchedSource && ipAddressFetched_ == 0)
    ipAddressFetched_ = IpAddressFetchedSource->Subscribe([this] { OnIpAddressFetched(); });
}

void SDKInitializer::OnDisable() {
  if (IpAddressFetchedSource && ipAddressFetched_ != 0) IpAddressFetchedSource->Unsubscribe(ipAddressFetched_);
  ipAddressFetched_ = 0;
}

void SDKInitializer::InitFirebase() {
  Engine* e = engine();
  service_ = std::make_unique<SimulatedRemoteConfigService>(
      [e](std::function<void()> work) { e->Post(std::move(work)); }, [e] { return e->unscaledTime(); });
  // Values are loaded before the service is published, so its users find them in place.
  for (const auto& [key, value] : simulatedServerValues) service_->SetServerValue(key, value);
  FirebaseController::SetRemoteConfigService(service_.get());
  analytics_ = std::make_unique<SimulatedAnalyticsService>(
      Files::Join(Files::SimulatedServicesPath(), SimulatedAnalyticsService::kLogFileName));
  FirebaseController::SetAnalyticsService(analytics_.get());
  Invoke("InitializeFirebase", kReadinessWaitSeconds, [this] { InitializeFirebase(); });
}

void SDKInitializer::InitializeFirebase() {
  if (firebaseInitializedLocal) return;
  // With no check installed, the services count as available.
  const std::string status = CheckDependencies ? CheckDependencies() : std::string(kAvailable);
  // The check completes off the main thread in a real service; its answer is handled on the main thread.
  Handle<SDKInitializer> self(this);
  // The object may be destroyed before the posted work runs; the handle then gives null and the
  // answer is dropped.
  engine()->Post([self, status] {
    if (SDKInitializer* s = self.Get()) s->OnReadinessAnswer(status);
  });
}

void SDKInitializer::OnReadinessAnswer(const std::string& status) {
  // On failure both initialized flags stay unset and the event is not raised.
  if (status != kAvailable) {
    LogError("SDKInitializer", "the analytics service is not ready: " + status);
    return;
  }
  FirebaseReady();
}

void SDKInitializer::FirebaseReady() {
  firebaseInitializedLocal = true;
  // Set before the event is raised, so listeners already see the initialized state.
  FirebaseController::firebaseInitialized = true;
  if (crashReportingEnabled) FirebaseController::StartCrashReporting();
  GoogleAdMobController::InitAdmob(GDPRController::UserGDPR_Data(engine()->settingsStore()).ads_personalized_status);
  // Without listeners the delayed consent properties below are skipped too.
  if (!FirebaseController::OnFirebaseInitializedEvent.HasListeners()) return;
  FirebaseController::OnFirebaseInitializedEvent.Raise();
  Invoke("InvokeFirebaseInitializedEvent", kConsentPropertiesSeconds, [] {
    // Looked up when the delay ends, because the pointer may be null by then.
    if (Analytics* a = FirebaseController::analytics) a->SetConsentUserProperties();
  });
}

}  // namespace pel
