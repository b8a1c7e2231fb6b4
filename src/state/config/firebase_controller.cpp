// The service controller's crash-report forwarding (firebase_controller.h).
#include "state/config/firebase_controller.h"

#include <algorithm>

#include "platform/services/crash_reporter.h"
#include "platform/storage/files.h"

namespace pel {

void FirebaseController::LogCrashlyticsLogs(std::string_view message) {
  if (!firebaseInitialized || message.empty()) return;
  CrashReporter::Log(message);
}

void FirebaseController::SetCustomLog(std::string_view message) {
  if (!firebaseInitialized) return;
  // all_of is true for an empty range, so an empty message is dropped without a test of its own.
  const bool blank = std::all_of(message.begin(), message.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
  if (blank) return;
  CrashReporter::Log(message);
}

void FirebaseController::LogCrashlyticsCustomKeys(std::string_view key, std::string_view value) {
  if (!firebaseInitialized || key.empty() || value.empty()) return;
  CrashReporter::SetCustomKey(key, value);
}

// Unlike the forwarding calls, this does not look at `firebaseInitialized`, so it can run before
// the flag is set. The caller has to keep to the consent order.
bool FirebaseController::StartCrashReporting() {
  return CrashReporter::Install(Files::Join(Files::SimulatedServicesPath(), kCrashFolderName));
}

}  // namespace pel
