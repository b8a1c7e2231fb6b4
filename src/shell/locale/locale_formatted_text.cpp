// Re-applying a placeholder text on every language change.
#include "shell/locale/locale_formatted_text.h"

#include "platform/ui/graphic.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/locale/localization_extention.h"

namespace pel {

// Shows a string-table text with one placeholder pair. Awake caches the text and its font,
// enabling subscribes and applies once, and later language events run setText again from the
// stored fields.
void Locale_FormattedText::Awake() {
  thisText = gameObject()->GetComponent<Text>();
  if (Text* t = thisText.Get()) OrigionalFont = t->font;
}

void Locale_FormattedText::OnEnable() {
  Text* t = thisText.Get();
  if (!t) return;
  subscription_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale&) { setText(); });
  LocaleManager* m = LocaleManager::Instance();
  // Without an id, one is looked up from the text already shown; this precedes the first setText,
  // which stops at an empty id.
  if (m && txtID.empty()) txtID = m->GetIDFromText(t->text);
  if (!appliedOnce_ && m) {
    appliedOnce_ = true;
    setText();
  }
}

void Locale_FormattedText::OnDisable() { LocaleManager::OnLocaleChangedEvent.Unsubscribe(subscription_); }

void Locale_FormattedText::setText() {
  Text* t = thisText.Get();
  if (!t) return;
  // Starts from the original font each time, so the pick for one language is not fed into the
  // next.
  t->font = LocalisedFont(OrigionalFont);
  if (txtID.empty()) return;
  if (key.empty()) {
    LocalizationExtention::setTextWithID(t, txtID);
  } else {
    LocalizationExtention::setFormattedTextWithID(t, txtID, TextFormation(key, value));
  }
}

}  // namespace pel
