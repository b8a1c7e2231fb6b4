// The settings as a player meets them in the built program, headless at 540x960: the menu's settings
// button, the sound switch (sound off half a second after the tap), the copy of the user id (a data
// folder that holds "UserUniqueId"), the language picker with Spanish chosen and every text changing, and
// back to the menu in Spanish. The dumps are checked step by step, and the settings the run left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/settings_store.h"
#include "player_run.h"

namespace pel::test {
namespace {

using SettingsRun = PlayerRun;

TEST_F(SettingsRun, MenuSettingsSoundCopyLanguageBack) {
  const std::string settings = "UICanvas/SettingsPopup/SafeArea/MainContent/";
  const std::string rows = settings + "ScrollView/Content/";
  const std::string picker = "UICanvas/SelectLanguage/SafeArea/MainContent/";
  // The first run makes the data folder; the second starts with an identity id in it.
  ASSERT_EQ(Run("run", "540x960", "AT 2 dump 00.json\n"), 0) << Log();
  {
    SettingsStore store(SettingsPath());
    store.SetString("UserUniqueId", "eu-west-1:3f2a9c1e-7b4d-4e8a-9c2f-1a2b3c4d5e6f");
  }
  ASSERT_EQ(Run("run", "540x960",
                "AT 3.5 tap UICanvas/MainMenu/SafeArea/Topcontainer/Btn_Settings\n"
                "AT 5 dump 01-settings.json\n"
                "AT 5.2 tap " + rows + "SoundRow/tSound\n"
                "AT 5.5 dump 02-switch-moved.json\n"
                "AT 6.2 dump 03-sound-off.json\n"
                "AT 6.5 tap " + settings + "btnCopy\n"
                "AT 7 dump 04-copied.json\n"
                "AT 7.6 tap " + rows + "LanguageRow/btnLanguage\n"
                "AT 9 dump 05-picker.json\n"
                "AT 9.2 tap " + picker + "ScrollView/languagePanel/Spanish\n"
                "AT 10.5 dump 06-spanish.json\n"
                "AT 10.8 tap " + picker + "btnClose\n"
                "AT 12 dump 07-settings-es.json\n"
                "AT 12.3 key back\n"
                "AT 13.5 dump 08-menu-es.json\n"),
            0)
      << Log();
  auto text = [](const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    return o && o->contains("text") ? (*o)["text"].get<std::string>() : std::string("<none>");
  };
  const nlohmann::json opened = Dump("01-settings.json");
  EXPECT_EQ(Windows(opened), (std::vector<std::string>{"SettingsPopup", "MainMenu"}));
  EXPECT_TRUE(opened["audio"]["soundOn"].get<bool>());
  const std::string uid = text(opened, settings + "txtUID");
  ASSERT_EQ(uid.rfind("User ID : ", 0), 0u) << uid;
  EXPECT_EQ(uid.find("3f2a9c1e"), std::string::npos);  // the display form, not the id
  EXPECT_TRUE(Dump("02-switch-moved.json")["audio"]["soundOn"].get<bool>());
  EXPECT_FALSE(Dump("03-sound-off.json")["audio"]["soundOn"].get<bool>());
  EXPECT_EQ(text(Dump("04-copied.json"), "UICanvas/SettingsPopup/CustomToast/img-bg/txt_toast"), "User id copied");
  EXPECT_EQ(Windows(Dump("05-picker.json")).front(), "SelectLanguage");
  const nlohmann::json spanish = Dump("06-spanish.json");
  EXPECT_EQ(text(spanish, picker + "txt_title"), "Idioma");
  const nlohmann::json back = Dump("07-settings-es.json");
  EXPECT_EQ(Windows(back).front(), "SettingsPopup");
  EXPECT_EQ(text(back, settings + "txt_title"), "Ajustes");
  EXPECT_EQ(text(back, rows + "SoundRow/txt_label"), "Sonido");
  EXPECT_EQ(text(back, settings + "txtUID"), "ID de usuario : " + uid.substr(std::string("User ID : ").size()));
  EXPECT_EQ(text(back, settings + "txtAppVersion").rfind("Versión ", 0), 0u);
  const nlohmann::json menu = Dump("08-menu-es.json");
  EXPECT_EQ(Windows(menu), std::vector<std::string>{"MainMenu"});
  SettingsStore left(SettingsPath());
  EXPECT_EQ(left.GetString("CurrentLanguage", ""), "Spanish");
  EXPECT_EQ(left.GetInt("isSoundEnabled", 0), 1);  // sound off, stored inverted
  EXPECT_EQ(left.GetInt("systemLanguageOnLaunch", 0), 1);
}

}  // namespace
}  // namespace pel::test
