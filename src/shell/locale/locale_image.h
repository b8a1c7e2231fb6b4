// A localised picture: shows the sprite folder/imageID_<language code> of the current language, hides
// the image when there is none, and follows every language change. Not responsible for decoding
// pictures (the installed sprite loader does).
#pragma once
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace pel {

class LocaleImage : public ComponentT<LocaleImage> {
 public:
  std::string imageID;
  std::string loadFolderName;
  bool doOverrideNativeSize = false;
  Handle<Image> thisImage;

  // Loads a sprite resource by path (unset: no pictures can be loaded, so localised images hide).
  static inline std::function<SpritePtr(const std::string& path)> LoadSprite;

  void Apply();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  SubscriptionId subscription_ = 0;
};

}  // namespace pel
