// The localised picture.
#include "shell/locale/locale_image.h"

#include "shell/locale/locale_manager.h"

namespace pel {

// Shows the picture of the current language and follows changes while enabled. Awake caches the
// image; enabling subscribes, then applies at once if a manager lives.
void LocaleImage::Awake() { thisImage = gameObject()->GetComponent<Image>(); }

void LocaleImage::OnEnable() {
  subscription_ = LocaleManager::OnLocaleChangedEvent.Subscribe(this, [this](const Locale&) { Apply(); });
  if (LocaleManager::Instance()) Apply();
}

void LocaleImage::OnDisable() { LocaleManager::OnLocaleChangedEvent.Unsubscribe(subscription_); }

void LocaleImage::Apply() {
  Image* image = thisImage.Get();
  if (imageID.empty() || !image) return;
  const LocaleManager* m = LocaleManager::Instance();
  const auto path = m ? m->GetSpriteFromID(loadFolderName, imageID) : std::nullopt;
  // A missing manager, path or loader and a failed load all end as null here, which hides the
  // image.
  SpritePtr sprite = path && LoadSprite ? LoadSprite(*path) : nullptr;
  if (!sprite) {
    image->SetEnabled(false);
    return;
  }
  // Undoes an earlier hide once a language has the picture.
  image->SetEnabled(true);
  image->sprite = std::move(sprite);
  if (doOverrideNativeSize) image->SetNativeSize();
}

}  // namespace pel
