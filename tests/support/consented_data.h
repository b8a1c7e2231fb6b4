// A data folder for a run of the game program by a player who has already answered the consent
// questions: "GDPRPopup" and "PersonalizeOfferAcceptSet" 1 (and "GDPRPopupNewFlow" 2) in the settings store beside the folder
// ("<folder>-settings.sqlite3"). Such a run starts at the main menu as a returning player's does; a
// fresh folder meets the consent window first, and its Accept leads straight into level 1.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/settings_store.h"

namespace pel::test {

inline void WriteConsentedFixture(const std::filesystem::path& dataDir) {
  if (dataDir.has_parent_path()) std::filesystem::create_directories(dataDir.parent_path());
  SettingsStore store(dataDir.string() + "-settings.sqlite3");
  store.SetInt("GDPRPopup", 1);
  store.SetInt("PersonalizeOfferAcceptSet", 1);
  store.SetInt("GDPRPopupNewFlow", 2);  // on the current consent flow: the migration leaves the answers
  const Status saved = store.Save();
  ASSERT_TRUE(saved.ok()) << saved.error();
}

}  // namespace pel::test
