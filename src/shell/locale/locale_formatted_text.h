// A localised canvas text with one placeholder pair: keeps its id, key and value and re-applies them on
// every language change (and on setText). Not responsible for looking texts up (LocaleManager).
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class Text;

class Locale_FormattedText : public ComponentT<Locale_FormattedText> {
 public:
  std::string txtID;
  std::string key;
  std::string value;
  Handle<Text> thisText;
  int OrigionalFont = -1;

  // Applies the id and pair now.
  void setText();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  SubscriptionId subscription_ = 0;
  bool appliedOnce_ = false;
};

}  // namespace pel
