// Stand-in for the consent controller: the consent record as the analytics facade and the settings
// screen read it, from its mirror in the settings store (written by the consent windows). Replaced when
// the consent subsystem is built.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/prng.h"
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

  // The 36 symbols of the display form, in the order both directions share.
  static constexpr std::string_view kIdAlphabet = "k7mq2xrf9ab0wd5ujh1nzct8egs3lp4yiv6o";
  static constexpr std::string_view kIdSuffixKey = "EncryptedUIDExtra";

  // The display form of the cloud identity id "region:identifier" shown and copied on the settings
  // screen: the parts after the first ":" joined and reversed, "-", the install's suffix (5 symbols kept
  // under "EncryptedUIDExtra", drawn once from `random` while it reads "NA"; all 5 for "us-west-2", else
  // the first 4), and every alphabet symbol moved one place on. "" for an empty id; an id without ":" as
  // it is. A stored suffix that is not 5 symbols of the alphabet is drawn again (logged). Nothing of the
  // id is logged or stored.
  static std::string GetEncryptedUniqueId(std::string_view id, SettingsStore* settings, Prng& random);

  // True while a data-erasure request is pending: "DataEraseEndDate" (Unix seconds) lies after `nowUnix`.
  // A due or unreadable date answers false (the erasure itself belongs to the consent windows).
  static bool IsDeleteRequestInProcess(const SettingsStore* settings, std::int64_t nowUnix);
};

}  // namespace pel
