// Theme painting by ID: see theme_images_changer.h.
#include "gameplay/theme/theme_images_changer.h"

#include <set>

#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// The colour of entry `text` of `list`; out of range or unreadable gives the fallback, logged once
// per ID.
Color Entry(const std::vector<Color>& list, std::string_view id, std::string_view text) {
  const auto n = ParseInt32(text);
  // With five colours in the list, "4" gives the last one, while "5", "-1" and text that is no
  // number go on to the fallback.
  if (n && *n >= 0 && static_cast<std::size_t>(*n) < list.size()) return list[static_cast<std::size_t>(*n)];
  // The set lives as long as the program, so an ID logged under one theme is not logged again
  // under another.
  static std::set<std::string, std::less<>> logged;
  if (logged.insert(std::string(id)).second)
    LogWarning("ThemeImagesChanger", "the theme has no colour for " + std::string(id) + "; a fallback colour is drawn");
  return ThemeImagesChanger::kFallbackColor;
}

}  // namespace

// An empty result means the caller must leave the element's colour alone, which differs from the
// fallback colour, which is painted.
std::optional<Color> ThemeImagesChanger::ColorFor(const ThemeData& theme, std::string_view id, Color current) {
  constexpr std::string_view kPattern = "PuzzlePatternt_";
  constexpr std::string_view kBorder = "GroupBoarderColor_";
  if (id == "BoardBGColor") return theme.BoardBGColor;
  // The rest of the ID is the list index: "PuzzlePatternt_3" reads GroupColor[3].
  if (id.starts_with(kPattern)) return Entry(theme.GroupColor, id, id.substr(kPattern.size()));
  if (id.starts_with(kBorder)) {
    // Tested before the lookup, so a white element also logs nothing for a bad number.
    if (current == Color::White()) return std::nullopt;
    return Entry(theme.GroupBoarderColor, id, id.substr(kBorder.size()));
  }
  return std::nullopt;
}

// The pointer refers to data inside the profile, so Apply() fetches it anew on each call instead
// of keeping it.
const ThemeData* ThemeImagesChanger::EquippedTheme() {
  UserProfile* profile = UserProfile::instance.Get();
  if (!profile || !profile->customiseThemeData) return nullptr;
  return &profile->customiseThemeData->ThemeImageData;
}

void ThemeImagesChanger::OnEnable() {
  sub_ = OnThemeChanged.Subscribe(this, [this] { Apply(); });
  if (!ID.empty()) {
    Apply();
  } else {
    // The ID is read when the delayed call runs, so one set shortly after enabling still takes
    // effect. If it is still empty then, nothing is painted.
    Invoke("Apply", 0.05, [this] { Apply(); });
  }
}

void ThemeImagesChanger::OnDisable() {
  // Ends the subscription made in OnEnable, whose callback captures this component.
  OnThemeChanged.Unsubscribe(sub_);
  sub_ = 0;
}

void ThemeImagesChanger::Apply() {
  const ThemeData* theme = EquippedTheme();
  Graphic* g = gameObject()->GetComponent<Graphic>();
  if (!theme || !g) return;
  if (auto c = ColorFor(*theme, ID, g->color)) g->color = *c;
}

}  // namespace pel
