// Paints a screen element from the loaded theme look by its tag (ID):
//   "GameplayLevelText"      the text's colour,
//   "BoardBGColor"           the image's colour (the board's cells),
//   "PuzzlePatternt_<c>"     group c's colour and, on a repaint, the pattern picture of the image's
//                            material ("_MainTex", shared by every image using that material),
//   "GroupBoarderColor_<c>"  group c's outline colour, only while the image is not opaque white,
//   "<n>"                    picture n of the look (n = 1 also takes the picture's own size); an empty
//                            slot hides the image, and a later look with a picture shows it again; a
//                            repaint also hands the look's pattern to an open level screen.
// Paints when enabled (at once when the ID is set, else 0.05 s later: a painter added at run time is
// enabled before its creator sets the tag) and repaints whenever the customisation shop or the
// in-level picker raises its theme event. A colour number outside the look's list paints a fallback
// colour (palette::kThemeFallback), logged once. Does nothing while there is no profile or look.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "kit/palette.h"
#include "platform/engine/event.h"
#include "platform/render/texture_store.h"
#include "state/profile/customise_theme.h"

namespace pel {

class ThemeImagesChanger : public ComponentT<ThemeImagesChanger> {
 public:
  // Hands a repainted look's pattern to an open level screen; set by the level window.
  static inline std::function<void(TextureId)> levelPatternChanged;

  std::string ID;
  int value = 0;  // the number taken from the tag while painting

  // The colour `id` takes from `theme`; none for an ID that takes no colour (or a border colour ID
  // on an element that is opaque white, which keeps its colour).
  static std::optional<Color> ColorFor(const ThemeData& theme, std::string_view id, Color current);
  // The loaded theme look, or null.
  static const ThemeData* EquippedTheme();

  void OnEnable() override;
  void OnDisable() override;
  // Paint at start: the colours and the numbered picture.
  void SetCustomiseDefaultDataOnLaunch();
  // Repaint after a theme change: as at start, plus the pattern picture of group cells.
  void OnThemeChanged();
  // Paints the element's colour now (the level screen calls it after setting a run-time tag).
  void Apply();

 private:
  void PaintPicture(const ThemeData& theme, int n, bool repaint);
  SubscriptionId shopSub_ = 0, pickerSub_ = 0;
};

}  // namespace pel
