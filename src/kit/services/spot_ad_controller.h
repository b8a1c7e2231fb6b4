// The house-ad catalogue as the menu sees it. No catalogue is downloaded in this build, so nothing
// creates an instance: Instance() stays null, the menu's house-ad button stays hidden and "more games"
// opens the offline wall.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class SpotAdController : public ComponentT<SpotAdController> {
 public:
  // The live catalogue controller, or null (always null in this build: nothing adds one).
  static SpotAdController* Instance() { return instance_.Get(); }

  // The catalogue's icons and banners are all at hand, so the online cross-promotion wall can open.
  bool IsSpotAdAvailable = false;
  // The house-ad button may be shown.
  bool IsSpotAdShow = false;
  // Raised when the catalogue becomes showable.
  static inline Event<> SpotAdStart;

  void Awake() override {
    if (instance_.Get() == nullptr) instance_ = this;
  }

  // True only with a live controller whose catalogue is complete.
  static bool CatalogueAvailable() {
    const SpotAdController* c = Instance();
    return c != nullptr && c->IsSpotAdAvailable;
  }
  static bool ButtonShown() {
    const SpotAdController* c = Instance();
    return c != nullptr && c->IsSpotAdShow;
  }

 private:
  static inline Handle<SpotAdController> instance_;
};

}  // namespace pel
