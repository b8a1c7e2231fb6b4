// Paints a display element from the equipped theme by an ID: "BoardBGColor" (the board colour),
// "PuzzlePatternt_<c>" (group colour c) and "GroupBoarderColor_<c>" (group outline colour c, only
// while the element is not opaque white). Paints when enabled (at once when the ID is set, else
// 0.05 s later) and again whenever a theme is equipped. A colour number outside the theme's list
// paints a fallback colour and is logged once. Does nothing while there is no profile or theme.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/color.h"
#include "state/profile/customise_theme.h"

namespace pel {

class ThemeImagesChanger : public ComponentT<ThemeImagesChanger> {
 public:
  // Raised when a theme is equipped (the customisation screens raise it).
  static inline Event<> OnThemeChanged;
  // Drawn for a colour number the theme has no colour for.
  static constexpr Color kFallbackColor{0.6f, 0.6f, 0.6f, 1};

  std::string ID;

  // The colour `id` takes from `theme`; none for an ID this component does not know (or a border
  // colour ID on an element that is opaque white, which keeps its colour).
  static std::optional<Color> ColorFor(const ThemeData& theme, std::string_view id, Color current);
  // The equipped theme's data, or null.
  static const ThemeData* EquippedTheme();

  void OnEnable() override;
  void OnDisable() override;
  // Paints the element's graphic now.
  void Apply();

 private:
  SubscriptionId sub_ = 0;
};

}  // namespace pel
