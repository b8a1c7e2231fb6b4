// A label whose anchored position depends on the language: (x, 10) with x from the language code,
// applied when enabled and on every language change.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class RectTransform;

class LocaleVideoTextPos : public ComponentT<LocaleVideoTextPos> {
 public:
  Handle<RectTransform> txt2x;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(const std::string& code);
  SubscriptionId subscription_ = 0;
};

}  // namespace pel
