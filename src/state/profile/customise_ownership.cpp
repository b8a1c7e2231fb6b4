// Owned and equipped catalogue entries: see customise_ownership.h.
#include "state/profile/customise_ownership.h"

#include <algorithm>

#include "platform/base/numtext.h"
#include "platform/engine/engine.h"
#include "platform/storage/settings_store.h"
#include "state/core/settings_keys.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

// Answers what the player owns and has equipped from two places: owned ids come from the profile
// record, equip marks from the settings store. Both are looked up anew on each call; while one is
// absent, reads give nothing or false and writes are dropped. Owning and marking are separate
// steps, and a mark counts only for an owned entry.
SettingsStore* Store() {
  Engine* e = Engine::Current();
  return e ? e->settingsStore() : nullptr;
}

}  // namespace

const std::vector<CatalogueEntry>* CatalogueList(CustomiseKind kind) {
  UserProfile* p = UserProfile::instance.Get();
  if (!p) return nullptr;
  return kind == CustomiseKind::Theme ? &p->customiseData.ThemeDataList : &p->customiseData.AvatarDataList;
}

std::string CustomiseMarkKey(CustomiseKind kind, int id) {
  return kind == CustomiseKind::Theme ? keys::StatusThemeKey(id) : keys::StatusAvatarKey(id);
}

// Touches this one key only: a caller that switches themes has to reset the old entry's mark
// itself.
void SetCustomiseMark(CustomiseKind kind, int id, const char* mark) {
  if (SettingsStore* s = Store()) s->SetString(CustomiseMarkKey(kind, id), mark);
}

void AddOwnedCustomise(CustomiseKind kind, int id) {
  UserProfile* p = UserProfile::instance.Get();
  if (!p || !p->userProfileData()) return;
  if (kind == CustomiseKind::Theme) p->userProfileData()->AddToEnabledThemes(id);
  else p->userProfileData()->AddToEnabledAvatars(id);
}

std::optional<CatalogueEntry> CatalogueItem(CustomiseKind kind, int id) {
  const auto* list = CatalogueList(kind);
  // The sign is tested before the cast, which would turn -1 into a huge position; with 5 entries,
  // ids 0 to 4 pass.
  if (!list || id < 0 || static_cast<std::size_t>(id) >= list->size()) return std::nullopt;
  return (*list)[static_cast<std::size_t>(id)];
}

bool IsOwned(CustomiseKind kind, int id) {
  UserProfile* p = UserProfile::instance.Get();
  if (!p || !p->userProfileData()) return false;
  const auto& owned = kind == CustomiseKind::Theme ? p->userProfileData()->_EnableTheme : p->userProfileData()->_EnableAvatar;
  // Owned ids are kept as text, so the number is compared in its FormatInt form.
  return std::find(owned.begin(), owned.end(), FormatInt(id)) != owned.end();
}

bool IsEquipped(CustomiseKind kind, int id) {
  SettingsStore* s = Store();
  return IsOwned(kind, id) && s && s->GetString(CustomiseMarkKey(kind, id), "0") == "1";
}

}  // namespace pel
