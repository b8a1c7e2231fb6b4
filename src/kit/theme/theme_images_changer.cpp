// Theme painting by tag: see theme_images_changer.h.
#include "kit/theme/theme_images_changer.h"

#include <set>

#include "kit/art/customise_art.h"
#include "platform/base/log.h"
#include "platform/base/numtext.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "state/profile/customise_ownership.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr std::string_view kPattern = "PuzzlePatternt";
constexpr std::string_view kBorder = "GroupBoarderColor";

// The number of a compound tag: between its first "_" and the next "_" or the end.
std::optional<int> TagNumber(std::string_view id) {
  // "PuzzlePatternt_3" and "PuzzlePatternt_3_7" both give 3; a tag without "_" gives none.
  const auto at = id.find('_');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = id.substr(at + 1);
  rest = rest.substr(0, rest.find('_'));
  return ParseInt32(rest);
}

// The colour of entry `n` of `list`; out of range or unreadable gives the fallback, logged once per ID.
Color Entry(const std::vector<Color>& list, std::string_view id, std::optional<int> n) {
  // A missing, negative or too large number falls through to the fallback: with five colours, 0 to
  // 4 are accepted and 5 is not.
  if (n && *n >= 0 && static_cast<std::size_t>(*n) < list.size()) return list[static_cast<std::size_t>(*n)];
  // The set is shared by all painters, so many cells with the same bad tag cause one warning,
  // while another bad tag still gets its own.
  static std::set<std::string, std::less<>> logged;
  if (logged.insert(std::string(id)).second)
    LogWarning("ThemeImagesChanger", "the theme has no colour for " + std::string(id) + "; a fallback colour is drawn");
  return palette::kThemeFallback;
}

bool IsNumberTag(std::string_view id) { return !id.empty() && ParseInt32(id).has_value(); }

}  // namespace

std::optional<Color> ThemeImagesChanger::ColorFor(const ThemeData& theme, std::string_view id, Color current) {
  if (id == "GameplayLevelText") return theme.GameplayLevelText;
  if (id == "BoardBGColor") return theme.BoardBGColor;
  // Matched anywhere in the tag, because the group number follows the name; the two fixed tags
  // above must match exactly.
  if (id.find(kPattern) != std::string_view::npos) return Entry(theme.GroupColor, id, TagNumber(id));
  if (id.find(kBorder) != std::string_view::npos) {
    // The test reads the element's present colour, so the caller has to pass the colour before
    // painting; returning none makes Apply leave it alone.
    if (current == Color::White()) return std::nullopt;
    return Entry(theme.GroupBoarderColor, id, TagNumber(id));
  }
  return std::nullopt;
}

const ThemeData* ThemeImagesChanger::EquippedTheme() {
  UserProfile* profile = UserProfile::instance.Get();
  if (!profile || !profile->customiseThemeData) return nullptr;
  return &profile->customiseThemeData->ThemeImageData;
}

void ThemeImagesChanger::OnEnable() {
  shopSub_ = ThemeEvents::shop.Subscribe(this, [this] { OnThemeChanged(); });
  pickerSub_ = ThemeEvents::picker.Subscribe(this, [this] { OnThemeChanged(); });
  if (!ID.empty()) {
    SetCustomiseDefaultDataOnLaunch();
  } else {
    // If the tag is still empty when this fires, the paint returns without doing anything.
    Invoke("SetCustomiseDefaultDataOnLaunch", 0.05, [this] { SetCustomiseDefaultDataOnLaunch(); });
  }
}

void ThemeImagesChanger::OnDisable() {
  ThemeEvents::shop.Unsubscribe(shopSub_);
  ThemeEvents::picker.Unsubscribe(pickerSub_);
  shopSub_ = pickerSub_ = 0;
}

void ThemeImagesChanger::Apply() {
  const ThemeData* theme = EquippedTheme();
  Graphic* g = gameObject()->GetComponent<Graphic>();
  if (!theme || !g) return;
  if (auto c = ColorFor(*theme, ID, g->color)) g->color = *c;
}

void ThemeImagesChanger::SetCustomiseDefaultDataOnLaunch() {
  const ThemeData* theme = EquippedTheme();
  if (!theme || ID.empty()) return;
  // A bare number picks a picture, not a colour, so this branch returns before Apply.
  if (IsNumberTag(ID)) {
    value = *ParseInt32(ID);
    PaintPicture(*theme, value, false);
    return;
  }
  // A tag without a number, such as "BoardBGColor", leaves `value` as it was.
  if (auto n = TagNumber(ID)) value = *n;
  Apply();
}

void ThemeImagesChanger::OnThemeChanged() {
  const ThemeData* theme = EquippedTheme();
  if (!theme || ID.empty()) return;
  if (IsNumberTag(ID)) {
    value = *ParseInt32(ID);
    PaintPicture(*theme, value, true);
    return;
  }
  // Everything but a group cell repaints just as at start; group cells go on because their
  // material has to change too.
  if (ID.find(kPattern) == std::string::npos) {
    if (auto n = TagNumber(ID)) value = *n;
    Apply();
    return;
  }
  // A group cell: the look's pattern on its material and its group's colour, then drawn anew.
  Image* img = gameObject()->GetComponent<Image>();
  UiSystem* ui = UiSystem::Of(engine());
  if (img && img->material && ui) img->material->SetTexture("_MainTex", ThemePatternTexture(*ui, *theme));
  // `value` falls back to 0 for an unreadable number, but the colour below is looked up with the
  // optional itself, so such a tag gets the fallback colour and not that of group 0.
  value = TagNumber(ID).value_or(0);
  if (!img) return;
  img->color = Entry(theme->GroupColor, ID, TagNumber(ID));
  // The colour is written to the material as well, and only where the material has that property.
  if (img->material && img->material->HasProperty("_Color")) img->material->SetColor("_Color", img->color);
  img->SetEnabled(false);
  img->SetEnabled(true);
}

void ThemeImagesChanger::PaintPicture(const ThemeData& theme, int n, bool repaint) {
  // Pictures come only from the look of the equipped theme (the first in the list when none is).
  UserProfile* profile = UserProfile::instance.Get();
  // One arm of the choice is a temporary, so the result is a copy of the list; binding it to a
  // const reference keeps it alive to the end of the function.
  const auto& themes = profile ? profile->customiseData.ThemeDataList : std::vector<CatalogueEntry>{};
  // Starts from the first entry's Id, or -1 for an empty list, and the loop replaces it with the
  // first theme found equipped.
  int equipped = themes.empty() ? -1 : themes.front().Id;
  for (const CatalogueEntry& t : themes)
    if (IsEquipped(CustomiseKind::Theme, t.Id)) {
      equipped = t.Id;
      break;
    }
  Image* img = gameObject()->GetComponent<Image>();
  UiSystem* ui = UiSystem::Of(engine());
  const bool listed = n >= 0 && static_cast<std::size_t>(n) < theme.ThemeItemSprite.size();
  // The loaded look can belong to a theme other than the equipped one; then, or when `n` is
  // outside the look's list, the image keeps its picture and visibility.
  if (equipped == theme.Id && img && ui && listed) {
    if (SpritePtr sprite = ThemeSlotSprite(*ui, theme, n)) {
      img->sprite = sprite;
      // An element hidden for an empty slot of an earlier look is shown again.
      img->SetEnabled(true);
      if (n == 1) img->SetNativeSize();
    } else {
      img->SetEnabled(false);
    }
  }
  // Stands outside the check above, so a repaint hands on the pattern even when this element's own
  // picture was not touched.
  if (repaint && ui && levelPatternChanged) levelPatternChanged(ThemePatternTexture(*ui, theme));
}

}  // namespace pel
