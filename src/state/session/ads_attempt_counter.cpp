// The settings side of the attempt counter stand-in.
#include "state/session/ads_attempt_counter.h"

#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"

namespace pel {

void AdsAttemptCounter::SetAttemptCountToShowAd(int value) {
  attemptCountToShowAd_ = value;
  if (Engine* e = Engine::Current())
    if (SettingsStore* s = e->settingsStore()) s->SetInt(keys::ads_frequency_attempt, value);
}

}  // namespace pel
