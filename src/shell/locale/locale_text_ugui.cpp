// Re-applying a canvas text's id on every language change.
#include "shell/locale/locale_text_ugui.h"

#include "platform/ui/graphic.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/localization_extention.h"

namespace pel {

int LocalisedFont(int original) {
  // Only "Hindi" has a font of its own, and no shipped language list holds it: every text keeps the
  // font its template gave it.
  return original;
}

void LocaleText_uGUI::Awake() {
  thisText = gameObject()->GetComponent<Text>();
  if (Text* t = thisText.Get()) OrigionalFont = t->font;
}

void LocaleText_uGUI::OnEnable() {
  subscription_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale&) { Apply(); });
  LocaleManager* m = LocaleManager::Instance();
  if (!m) return;
  if (txtID.empty())
    if (Text* t = thisText.Get()) txtID = m->GetIDFromText(t->text);
  Apply();
}

void LocaleText_uGUI::OnDisable() { LocaleManager::OnLocaleChangedEvent.Unsubscribe(subscription_); }

void LocaleText_uGUI::Apply() {
  Text* t = thisText.Get();
  if (!t) return;
  t->font = LocalisedFont(OrigionalFont);
  if (!txtID.empty()) LocalizationExtention::setTextWithID(t, txtID);
}

}  // namespace pel
