// The language manager on the fake clock: a new language's table is built on a worker and swapped in on
// the main thread, then announced; open windows and localised texts show the new language; a later
// change wins over an earlier one still building; a missing or malformed table keeps the current
// language and is logged; the first-run choice from the device language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "menus/main_menu.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/resources.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"
#include "shell/boot/app_plugin.h"
#include "shell/audio/audio_manager.h"
#include "shell/locale/locale_formatted_text.h"
#include "shell/locale/locale_image.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/locale/localization_extention.h"
#include "shell/orientation/orientation_detector.h"
#include "shell/windows/stack_manager.h"
#include "shell/boot/start_scenes.h"
#include "shell/audio/ui_audio_controller.h"
#include "state/config/remote_config.h"
#include "state/session/session_manager.h"
#include "state/profile/user_profile.h"
#include "main_scene_test.h"

namespace pel {
namespace {

class LocaleManagerTest : public test::MainSceneTest {
 protected:
  void SetUp() override {
    SetUpMainScene("pel-locale-");
    store_->SetInt("DefaultLanguage", 1);  // no first-run choice unless a test asks for it
    sub_ = LocaleManager::OnLocaleChangedEvent.Subscribe([this](const Locale& l) {
      changes_.push_back(l.languageName);
      onMainThread_ = onMainThread_ && std::this_thread::get_id() == mainThread_;
    });
  }
  void TearDown() override { TearDownMainScene(); }
  void ResetMoreStatics() override {
    PluginUtilityCollection::SetPlugin(nullptr);
    Resources::SetAssetsFolder("");
  }
  // A small assets folder: English and Spanish tables, a listed language without a table, one with a
  // malformed table and one with an entry that has no name.
  void UseTestAssets() {
    const auto a = dir_ / "assets";
    std::filesystem::create_directories(a / "Locales");
    Write(a / "Locale.json", R"({"LocaleManagerData":[
        {"languageName":"English","languageTitle":"English","languageLocale":"EN"},
        {"languageName":"Spanish","languageTitle":"Espanol","languageLocale":"ES"},
        {"languageName":"German","languageTitle":"Deutsch","languageLocale":"DE"},
        {"languageName":"Broken","languageTitle":"Broken","languageLocale":"XX"},
        {"languageName":"Nameless","languageTitle":"Nameless","languageLocale":"NN"}]})");
    Write(a / "Locales/strings-EN.xml",
          "<r><string name=\"txt_play\">Play</string><string name=\"txt_empty\">@</string>"
          "<string name=\"txt_coins\">### coins</string></r>");
    Write(a / "Locales/strings-ES.xml",
          "<r><string name=\"txt_play\">Jugar</string><string name=\"txt_empty\">@</string>"
          "<string name=\"txt_coins\">### monedas</string></r>");
    Write(a / "Locales/strings-XX.xml", "<r><string name=\"txt_play\">Oops</r>");
    Write(a / "Locales/strings-NN.xml", "<r><string name=\"txt_play\">Half</string><string>no id</string></r>");
    Resources::SetAssetsFolder(a.string());
  }
  static void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }
  LocaleManager* StartManager() {
    engine_->CreateObject("LocaleManager")->AddComponent<LocaleManager>();
    WaitForBuilds();
    return LocaleManager::Instance();
  }
  // One frame, then the table workers joined and their results delivered through the main-thread queue.
  void WaitForBuilds() {
    Frames(1);
    harness().FinishBackgroundWork([] {
      if (LocaleManager* m = LocaleManager::Instance()) m->JoinBuildsForTests();
    });
    if (LocaleManager* m = LocaleManager::Instance()) EXPECT_EQ(m->buildsRunning(), 0) << "a build was not delivered";
  }

  std::vector<std::string> changes_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  bool onMainThread_ = true;
  SubscriptionId sub_ = 0;
};

TEST_F(LocaleManagerTest, StartBuildsTheStoredLanguageAndAnnouncesItOnTheMainThread) {
  UseTestAssets();
  LocaleManager* m = StartManager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetTextFromID("txt_play"), "Play");
  EXPECT_EQ(m->GetTextFromID("nope"), "");
  EXPECT_EQ(m->GetTextFromID(""), "");
  EXPECT_EQ(changes_, std::vector<std::string>{"English"});
  EXPECT_TRUE(onMainThread_);
  EXPECT_EQ(m->GetFormattedTextFromID("txt_coins", TextFormation("###", "50")), "50 coins");
}

TEST_F(LocaleManagerTest, SwitchingSwapsTheTableAndRetextsLocalisedTexts) {
  UseTestAssets();
  LocaleManager* m = StartManager();
  GameObject* label = engine_->CreateObject("Label");
  label->SetActive(false);
  Text* text = label->AddComponent<Text>();
  text->text = "Play";  // the template shows the English text; the id is found by reverse lookup
  label->AddComponent<LocaleText_uGUI>();
  GameObject* coins = engine_->CreateObject("Coins");
  Text* coinText = coins->AddComponent<Text>();
  coins->AddComponent<Locale_FormattedText>();
  label->SetActive(true);
  EXPECT_EQ(label->GetComponent<LocaleText_uGUI>()->txtID, "txt_play");
  LocalizationExtention::setFormattedTextWithID_new(coinText, "txt_coins", TextFormation("###", "25"));
  EXPECT_EQ(coinText->text, "25 coins");

  m->ChangeLocale("Spanish");
  EXPECT_EQ(m->GetTextFromID("txt_play"), "Play");  // the old table serves until the new one is in
  WaitForBuilds();
  EXPECT_EQ(m->GetTextFromID("txt_play"), "Jugar");
  EXPECT_EQ(text->text, "Jugar");
  EXPECT_EQ(coinText->text, "25 monedas");
  EXPECT_EQ(changes_, (std::vector<std::string>{"English", "Spanish"}));
  EXPECT_TRUE(onMainThread_);
  EXPECT_EQ(store_->GetString("CurrentLanguage"), "Spanish");
  EXPECT_EQ(m->currentLocale->languageName, "Spanish");

  m->ChangeLocale("Spanish");  // already current: nothing
  WaitForBuilds();
  EXPECT_EQ(changes_.size(), 2u);
}

TEST_F(LocaleManagerTest, ALaterChangeWinsOverABuildStillRunning) {
  UseTestAssets();
  LocaleManager* m = StartManager();
  m->ChangeLocale("Spanish");
  m->ChangeLocale("English");
  WaitForBuilds();
  EXPECT_EQ(m->GetTextFromID("txt_play"), "Play");
  EXPECT_EQ(changes_, (std::vector<std::string>{"English", "English"}));
  EXPECT_EQ(store_->GetString("CurrentLanguage"), "English");
}

TEST_F(LocaleManagerTest, AMissingOrMalformedTableKeepsTheCurrentLanguageAndLogs) {
  UseTestAssets();
  LocaleManager* m = StartManager();
  for (const char* language : {"German", "Broken", "Nameless"}) {
    SCOPED_TRACE(language);
    LogCapture log;
    m->ChangeLocale(std::string(language));
    WaitForBuilds();
    EXPECT_TRUE(log.Contains("the language stays English"));
    EXPECT_EQ(m->currentLocale->languageName, "English");
    EXPECT_EQ(m->GetTextFromID("txt_play"), "Play");
    EXPECT_EQ(store_->GetString("CurrentLanguage", "English"), "English");
    EXPECT_EQ(changes_, std::vector<std::string>{"English"});
  }
  m->ChangeLocale("Spanish");  // a good table still switches afterwards
  WaitForBuilds();
  EXPECT_EQ(m->GetTextFromID("txt_play"), "Jugar");
}

TEST_F(LocaleManagerTest, TextHelpersFollowTheTableRules) {
  UseTestAssets();
  StartManager();
  Text* t = engine_->CreateObject("T")->AddComponent<Text>();
  t->text = "before";
  LocalizationExtention::setTextWithID(t, "unknown");
  EXPECT_EQ(t->text, "before");
  LocalizationExtention::setTextWithID(t, "txt_empty");
  EXPECT_EQ(t->text, "");
  LocalizationExtention::setFormattedTextWithID(t, "txt_empty", TextFormation("###", "1"));
  EXPECT_EQ(t->text, "@");  // no special meaning with a placeholder
  EXPECT_FALSE(LocalizationExtention::GetTextID(t).has_value());
}

TEST_F(LocaleManagerTest, FirstRunChoosesTheDeviceLanguageOnce) {
  UseTestAssets();
  store_->DeleteKey("DefaultLanguage");
  auto plugin = std::make_shared<DesktopAppPlugin>("es_ES.UTF-8");
  PluginUtilityCollection::SetPlugin(plugin);
  LocaleManager* m = StartManager();
  WaitForBuilds();
  EXPECT_EQ(m->currentLocale->languageName, "Spanish");
  EXPECT_EQ(store_->GetInt("DefaultLanguage"), 1);
  // A second start never asks again.
  store_->SetString("CurrentLanguage", "English");
  engine_->Destroy(m->gameObject());
  Frames(1);
  LocaleManager::ResetStaticsForTests();
  LocaleManager* again = StartManager();
  WaitForBuilds();
  EXPECT_EQ(again->currentLocale->languageName, "English");
}

TEST_F(LocaleManagerTest, LocalisedPictureFollowsTheLanguageAndHidesWhenMissing) {
  UseTestAssets();
  std::filesystem::create_directories(dir_ / "assets/Flags");
  Write(dir_ / "assets/Flags/banner_ES.png", "not decoded here");
  std::vector<std::string> loaded;
  LocaleImage::LoadSprite = [&loaded](const std::string& path) {
    loaded.push_back(path);
    return std::make_shared<const Sprite>();
  };
  LocaleManager* m = StartManager();
  GameObject* o = engine_->CreateObject("Banner");
  o->SetActive(false);
  Image* image = o->AddComponent<Image>();
  auto* li = o->AddComponent<LocaleImage>();
  li->imageID = "banner";
  li->loadFolderName = "Flags";
  o->SetActive(true);
  EXPECT_FALSE(image->enabled());  // no English picture
  m->ChangeLocale("Spanish");
  WaitForBuilds();
  EXPECT_TRUE(image->enabled());
  EXPECT_EQ(loaded, std::vector<std::string>{"Flags/banner_ES"});
  LocaleImage::LoadSprite = nullptr;
}

// The real tables and the shell's windows: an open window shows the new language after the switch.
TEST_F(LocaleManagerTest, SwitchingRetextsOpenWindows) {
  engine_->RegisterScene("MainScene", [](Engine& e, Scene& s) { BuildMainScene(e, s, [](Engine& en) { BuildMainMenuScene(en); }); });
  engine_->LoadScene("MainScene");
  WaitForBuilds();
  GameObject* popup = StackManager::Instance()->SpawnUIScreen("QuitGamePopup", false, true);
  ASSERT_NE(popup, nullptr);
  Frames(30);
  Text* title = nullptr;
  for (Text* t : popup->GetComponentsInChildren<Text>())
    if (t->gameObject()->name() == "txt_title") title = t;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Quit");
  LocaleManager::Instance()->ChangeLocale("Spanish");
  WaitForBuilds();
  EXPECT_EQ(title->text, "Salir");
  EXPECT_TRUE(onMainThread_);
}

// A window's texts follow the table rules: an id the table lacks keeps the text the template was written
// with, the empty marker "@" empties it, and a change of language applies each text again by the same
// rules, keeping the value the code put into it.
TEST_F(LocaleManagerTest, WindowTextsFollowTheTableRulesAndKeepTheirValues) {
  const auto a = dir_ / "assets";
  std::filesystem::create_directories(a / "Locales");
  Write(a / "Locale.json", R"({"LocaleManagerData":[
      {"languageName":"English","languageTitle":"English","languageLocale":"EN"},
      {"languageName":"Spanish","languageTitle":"Espanol","languageLocale":"ES"}]})");
  // Neither table has "txt_menuModes"; the English title is the empty marker.
  Write(a / "Locales/strings-EN.xml",
        "<r><string name=\"txt_quitTitle\">@</string><string name=\"txt_yes\">Yes</string>"
        "<string name=\"txt_levelNo\">Level ###</string></r>");
  Write(a / "Locales/strings-ES.xml",
        "<r><string name=\"txt_quitTitle\">Salir</string><string name=\"txt_yes\">Si</string>"
        "<string name=\"txt_levelNo\">Nivel ###</string></r>");
  Resources::SetAssetsFolder(a.string());
  engine_->RegisterScene("MainScene", [](Engine& e, Scene& s) { BuildMainScene(e, s, [](Engine& en) { BuildMainMenuScene(en); }); });
  engine_->LoadScene("MainScene");
  WaitForBuilds();
  StackManager* stack = StackManager::Instance();
  ASSERT_NE(stack->SpawnUIScreen("Gameplay", false, true), nullptr);
  ASSERT_NE(stack->SpawnUIScreen("QuitGamePopup", false, true), nullptr);
  Frames(2);
  auto text = [this](const std::string& path) {
    GameObject* o = engine_->FindObject("UICanvas");
    o = o ? o->Find(path) : nullptr;
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t ? t->text : std::string("<none>");
  };
  struct Expect {
    const char* path;
    const char* english;
    const char* spanish;
  };
  const Expect texts[] = {
      {"MainMenu/SafeArea/GameModeSelection/btnModes/Text", "Modes", "Modes"},  // no entry: the written text stays
      {"QuitGamePopup/SafeArea/MainContent/txt_title", "", "Salir"},
      {"QuitGamePopup/SafeArea/MainContent/btnYes/Text", "Yes", "Si"},
      {"Gameplay/SafeArea/txt_level", "Level 1", "Nivel 1"},
  };
  for (const Expect& e : texts) EXPECT_EQ(text(e.path), e.english) << e.path;
  LocaleManager::Instance()->ChangeLocale("Spanish");
  WaitForBuilds();
  for (const Expect& e : texts) EXPECT_EQ(text(e.path), e.spanish) << e.path;
  LocaleManager::Instance()->ChangeLocale("English");
  WaitForBuilds();
  for (const Expect& e : texts) EXPECT_EQ(text(e.path), e.english) << e.path << " (back in English)";
}

}  // namespace
}  // namespace pel
