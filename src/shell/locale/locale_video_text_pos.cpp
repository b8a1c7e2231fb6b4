// The language-dependent label position.
#include "shell/locale/locale_video_text_pos.h"

#include "platform/ui/rect_transform.h"
#include "shell/locale/locale_manager.h"

namespace pel {

// Keeps a label placed for the current language while the component is enabled. Subscribing covers
// later changes only, so OnEnable also applies the language already chosen, if there is one;
// OnDisable ends the subscription.
void LocaleVideoTextPos::OnEnable() {
  subscription_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale& l) { Apply(l.languageLocale); });
  if (LocaleManager* m = LocaleManager::Instance())
    if (m->currentLocale) Apply(m->currentLocale->languageLocale);
}

void LocaleVideoTextPos::OnDisable() { LocaleManager::OnLocaleChangedEvent.Unsubscribe(subscription_); }

void LocaleVideoTextPos::Apply(const std::string& code) {
  if (RectTransform* r = txt2x.Get()) r->SetAnchoredPosition(Vec2{LocaleVideoTextX(code), 10});
}

}  // namespace pel
