// The main menu's mode entries through the built program, as a player taps them: on one data folder the
// first Classic tap plays level 1 and, in a later run, Classic opens the level map; a profile whose Master
// frontier is 37 plays Master level 37 on its first Master tap. Each run's dump shows the window stack
// (the menu hidden under what the entry opened) and the level shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/settings_store.h"
#include "player_run.h"
#include "state/profile/user_profile_data.h"
#include "state/profile/xml_to_class.h"

namespace pel::test {
namespace {

constexpr const char* kModes = "UICanvas/MainMenu/SafeArea/middleContainer/Modes_ALL/";
constexpr const char* kLevelNo = "UICanvas/Gameplay/SafeArea/NormalGamePlay/TopPanel_P/levelNoText";

struct Shown {
  std::string name;
  bool active;
  bool operator==(const Shown&) const = default;
};
std::vector<Shown> Stack(const nlohmann::json& dump) {
  std::vector<Shown> out;
  for (const auto& w : dump["windows"]) out.push_back({w["name"], w["active"]});
  return out;
}
void PrintTo(const Shown& s, std::ostream* os) { *os << s.name << (s.active ? "" : " (hidden)"); }

using ModeEntryRun = PlayerRun;

TEST_F(ModeEntryRun, TheFirstClassicTapPlaysLevelOneAndALaterRunsTapOpensTheMap) {
  ASSERT_EQ(Run("player", "540x960", std::string("AT 4 tap ") + kModes + "btnClassicMode\nAT 7 dump first.json\n"), 0)
      << Log();
  const nlohmann::json first = Dump("first.json");
  EXPECT_EQ(Stack(first), (std::vector<Shown>{{"Gameplay", true}, {"MainMenu", false}}));
  EXPECT_EQ(TextOf(first, kLevelNo), "Level 1");
  EXPECT_EQ(SettingsStore(SettingsPath()).GetInt("IsPlayFirstTime", 0), 1);

  // The same data folder again: the key is kept, so Classic takes the map road.
  ASSERT_EQ(Run("player", "540x960", std::string("AT 4 tap ") + kModes + "btnClassicMode\nAT 6 dump second.json\n"), 0)
      << Log();
  const nlohmann::json second = Dump("second.json");
  EXPECT_EQ(Stack(second), (std::vector<Shown>{{"EpisodeScreen", true}, {"MainMenu", false}}));
  EXPECT_EQ(Object(second, "UICanvas/Gameplay"), nullptr);
  EXPECT_EQ(Object(second, "LoadingCanvas"), nullptr) << "the map took the loading overlay away";
}

TEST_F(ModeEntryRun, AFirstMasterTapAtMasterFrontierThirtySevenPlaysMasterThirtySeven) {
  run_ = dir_ / "master";
  std::filesystem::create_directories(DataDir());
  // A player record written before encryption (a plain file the game converts when it reads it).
  UserProfileData record;
  record._MasterLastUnlockLevel = 37;
  std::ofstream(DataDir() / "UserData.xml", std::ios::binary) << XmlToClass::ToText(record);
  SettingsStore(SettingsPath()).SetInt("DataEncryptorFlag", 0);

  ASSERT_EQ(Run("master", "540x960", std::string("AT 4 tap ") + kModes + "btnMasterMode\nAT 7 dump master.json\n"), 0)
      << Log();
  const nlohmann::json d = Dump("master.json");
  EXPECT_EQ(Stack(d), (std::vector<Shown>{{"Gameplay", true}, {"MainMenu", false}}));
  EXPECT_EQ(TextOf(d, kLevelNo), "Level 37");
  EXPECT_EQ(SettingsStore(SettingsPath()).GetInt("IsPlayFirstTimeMasterMode", 0), 1);
}

}  // namespace
}  // namespace pel::test
