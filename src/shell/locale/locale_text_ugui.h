// A localised canvas text: keeps its text id (found by reverse lookup of the shown text when the
// template gave none) and re-applies it whenever the language changes, with the language's font while
// the language is "Hindi". Not responsible for looking texts up (LocaleManager).
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

namespace pel {

class Text;

class LocaleText_uGUI : public ComponentT<LocaleText_uGUI> {
 public:
  std::string txtID;
  Handle<Text> thisText;
  int OrigionalFont = -1;

  // Font and text for the current language, now.
  void Apply();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  SubscriptionId subscription_ = 0;
};

// The font of a localised text for the current language (the template's font for every shipped one).
int LocalisedFont(int original);

}  // namespace pel
