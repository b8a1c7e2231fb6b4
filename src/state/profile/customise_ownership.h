// What the player owns and has equipped of the customisation catalogue (themes and avatars), and the
// theme-change events every theme painter listens to. The owned lists live in the profile record, the
// equip marks "statusTheme<Id>"/"statusAvatar<Id>" ("1" equipped) in the settings store. Kept here, below
// the features, so the painters shared by several windows (kit/theme) need neither the shop nor the level.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "state/profile/user_profile_data.h"

namespace pel {

enum class CustomiseKind { Theme, Avatar };

// A kind's catalogue list in the profile, or null without a profile.
const std::vector<CatalogueEntry>* CatalogueList(CustomiseKind kind);
// The catalogue entry `id` of a kind's list (position = id), or none.
std::optional<CatalogueEntry> CatalogueItem(CustomiseKind kind, int id);
// Whether the player owns it, and whether it is owned and marked "1".
bool IsOwned(CustomiseKind kind, int id);
bool IsEquipped(CustomiseKind kind, int id);
// The settings key of an entry's equip mark, setting the mark, and adding the entry to the owned list.
std::string CustomiseMarkKey(CustomiseKind kind, int id);
void SetCustomiseMark(CustomiseKind kind, int id, const char* mark);
void AddOwnedCustomise(CustomiseKind kind, int id);

// Raised by the customisation shop each time it hides (`shop`) and by the in-level picker when it
// equips a theme (`picker`); the shop and picker expose them as their `OnThemeChanged`.
struct ThemeEvents {
  static inline Event<> shop;
  static inline Event<> picker;
};

}  // namespace pel
