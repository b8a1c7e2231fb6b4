// Stand-in for the consent controller: the consent record as the analytics facade and the settings
// screen read it, from its mirror in the settings store (written by the consent windows). Replaced when
// the consent subsystem is built.
#pragma once
#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"

namespace pel {

struct GDPR_Data {
  bool ads_personalized_status = true;  // the player accepted personalised ads
  bool GDPR_user = false;               // the player is treated as a consent-region user
};

class GDPRController {
 public:
  // The record from `settings`; the defaults without a store. Any value other than 0 reads as true.
  static GDPR_Data UserGDPR_Data(const SettingsStore* settings) {
    GDPR_Data d;
    if (settings == nullptr) return d;
    d.ads_personalized_status = settings->GetInt(keys::ads_personalized_status, 1) != 0;
    d.GDPR_user = settings->GetInt(keys::GDPR_user, 0) != 0;
    return d;
  }
};

}  // namespace pel
