/*
 * Lets a sign-in attempt through only when both stored consent answers are 1, then reports it as
 * failed; a refused call returns false and raises no event.
 */
#include "kit/services/gpgs_manager.h"

#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"

namespace pel {

bool GPGSManager::Login(SettingsStore* settings) {
  if (settings == nullptr) {
    if (Engine* e = Engine::Current()) settings = e->settingsStore();
  }
  if (settings == nullptr || settings->GetInt(keys::GDPRPopup, 0) != 1 ||
      settings->GetInt(keys::PersonalizeOfferAcceptSet, 0) != 1) {
    return false;
  }
  isGPGSLogin = false;
  OnLoginResponse.Raise(false);
  return true;
}

}  // namespace pel
