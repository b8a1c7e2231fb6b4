// The text-mesh localiser: the first start's device language with its scale (German 50 -> 40, and 60 with
// a factor of 1.5), the tables' rules (first entry wins, an entry without a name skipped, a missing or bad
// "ScaleFactor" counting as 1, clamped), a missing table falling back to English, the measured word wrap,
// WrapBySpace and the language numbers wrapping from MS to EN.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "platform/storage/resources.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_system.h"
#include "shell/locale/locale_manager.h"
#include "shell/locale/locale_manager_corvale.h"
#include "support/settings_engine_test.h"

namespace pel {
namespace {

using Corvale = LocaleManager_Corvale;
using L = Corvale::Locales;

class TextMeshLocaleTest : public test::SettingsEngineTest {
 protected:
  void SetUp() override {
    OpenStore("pel-textmesh-");
    CreateEngine();
    ui = std::make_unique<UiSystem>(*engine_);
    ASSERT_TRUE(ui->LoadDefaultFont(Resources::AssetsFolder()).ok());
    Corvale::tableRoot = (dir_ / "tables").string();
    Table("EN", R"(<resources><string name="title" ScaleFactor="1">Title</string></resources>)");
  }
  void TearDown() override {
    ui.reset();
    DestroyEngine();
    Corvale::tableRoot.clear();
    Corvale::isInitialized = false;
    Corvale::instance.Reset();
    LocaleManager::EngineLanguageName = nullptr;
    CloseStore();
  }
  void Table(const std::string& name, const std::string& xml) {
    std::filesystem::create_directories(dir_ / "tables/Locales");
    std::ofstream(dir_ / "tables/Locales" / ("Strings-" + name + ".xml")) << xml;
  }
  Corvale* Start() {
    Corvale::init(*engine_);
    Frames(1);
    return Corvale::instance.Get();
  }
  // A text mesh of the given base size with its localised text component.
  LocaleText_Corvale* MakeText(int size) {
    GameObject* o = engine_->CreateObject("Label");
    o->SetActive(false);
    o->AddComponent<TextMesh>()->fontSize = size;
    LocaleText_Corvale* t = o->AddComponent<LocaleText_Corvale>();
    o->SetActive(true);
    return t;
  }
  static TextMesh* MeshOf(LocaleText_Corvale* t) { return t->gameObject()->GetComponent<TextMesh>(); }
  std::unique_ptr<UiSystem> ui;
};

TEST_F(TextMeshLocaleTest, AGermanDeviceStartsInGermanAndItsScaleAndTheEntrysFactorSizeTheText) {
  LocaleManager::EngineLanguageName = [] { return std::string("German"); };
  Table("DE", R"(<resources><string name="one" ScaleFactor="1">Eins</string>
                 <string name="half" ScaleFactor="1.5">Anderthalb</string>
                 <string name="even" ScaleFactor="1.0625">Gerade</string></resources>)");
  Corvale* m = Start();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->currentLocale, L::DE);
  EXPECT_EQ(m->currentLocaleScale, 80);
  EXPECT_EQ(store_->GetInt("LastSelectedLanguage", -1), static_cast<int>(L::DE));
  EXPECT_EQ(store_->GetInt("launchCount", 0), 1);
  struct Case {
    const char* id;
    int size;
  };
  // 50 x 80 % = 40; 40 x 1.5 = 60; 40 x 1.0625 = 42.5, a half rounded to the even 42.
  const Case cases[] = {{"one", 40}, {"half", 60}, {"even", 42}, {"one", 40}};
  LocaleText_Corvale* t = MakeText(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    t->SetLocaleTextID(c.id, 0);
    EXPECT_EQ(MeshOf(t)->fontSize, c.size);  // the base size never compounds
  }
  EXPECT_EQ(MeshOf(t)->text, "Eins");
  // A later start keeps the stored language, whatever the device says.
  LocaleManager::EngineLanguageName = [] { return std::string("French"); };
  Corvale::isInitialized = false;
  engine_->Destroy(m->gameObject());
  Frames(1);
  EXPECT_EQ(Start()->currentLocale, L::DE);
}

TEST_F(TextMeshLocaleTest, DeviceNamesMapToLanguagesAndOthersToEnglish) {
  struct Case {
    const char* device;
    L language;
  };
  const Case cases[] = {{"Czech", L::CS},         {"ChineseSimplified", L::ZHsi}, {"ChineseTraditional", L::ZHtr},
                        {"Portuguese", L::PT},    {"Arabic", L::EN},              {"Hebrew", L::EN},
                        {"Unknown", L::EN},       {"Norwegian", L::NO}};
  Corvale* m = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    LocaleManager::EngineLanguageName = [d = std::string(c.device)] { return d; };
    EXPECT_EQ(m->getSystemLanguage(), c.language);
  }
}

TEST_F(TextMeshLocaleTest, TablesKeepTheFirstEntrySkipNamelessOnesAndReadBadFactorsAsOne) {
  const auto entries = Corvale::ParseTable(R"(<resources>
      <group><string name="deep" ScaleFactor="0.5">Deep</string></group>
      <string name="deep" ScaleFactor="2">Later</string>
      <string ScaleFactor="2">No name</string>
      <string name="" ScaleFactor="2">Empty name</string>
      <string name="missing">Missing</string>
      <string name="bad" ScaleFactor="one">Bad</string>
      <string name="huge" ScaleFactor="250">Huge</string>
      <string name="tiny" ScaleFactor="-3">Tiny</string>
      <string name="nan" ScaleFactor="NaN">NaN</string>
      <string name="blank" ScaleFactor="1.2"></string>
    </resources>)", "fixture");
  ASSERT_TRUE(entries);
  struct Expected {
    const char* name;
    const char* text;
    float factor;
  };
  const Expected expected[] = {{"deep", "Deep", 0.5f},  {"missing", "Missing", 1}, {"bad", "Bad", 1},
                               {"huge", "Huge", 4},     {"tiny", "Tiny", 0.25f},   {"nan", "NaN", 1},
                               {"blank", "", 1.2f}};
  ASSERT_EQ(entries->size(), std::size(expected));
  for (std::size_t i = 0; i < entries->size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ((*entries)[i].name, expected[i].name);
    EXPECT_EQ((*entries)[i].text, expected[i].text);
    EXPECT_FLOAT_EQ((*entries)[i].scaleFactor, expected[i].factor);
  }
  EXPECT_FALSE(Corvale::ParseTable("<resources><string", "broken"));
  // An id whose text is empty is not found, and its mesh stays empty.
  Table("EN", R"(<resources><string name="blank" ScaleFactor="1"></string></resources>)");
  Corvale* m = Start();
  EXPECT_FALSE(m->GetLocaleString("blank"));
  EXPECT_FALSE(m->GetLocaleString(""));
  LocaleText_Corvale* t = MakeText(30);
  MeshOf(t)->text = "old";
  t->SetLocaleTextID("blank", 0);
  EXPECT_EQ(MeshOf(t)->text, "");
}

TEST_F(TextMeshLocaleTest, AMissingOrBrokenTableFallsBackToEnglishAndTheLanguagesWrapFromMSToEN) {
  Table("FR", "<resources><string name='title'");  // not XML
  Corvale* m = Start();
  struct Case {
    L language;
    const char* title;  // what "title" shows
  };
  const Case cases[] = {{L::FR, "Title"}, {L::JA, "Title"}, {L::EN, "Title"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Corvale::NameOf(c.language)));
    m->ChangeLocale(c.language);
    EXPECT_EQ(m->currentLocale, c.language);
    EXPECT_EQ(m->GetLocaleString("title").value_or("<none>"), c.title);
  }
  int raised = -1;
  const SubscriptionId sub = Corvale::OnLocaleChangedEvent.Subscribe([&](L l) { raised = static_cast<int>(l); });
  m->ChangeLocale(L::MS);
  m->ChangeToNextLocale();
  EXPECT_EQ(m->currentLocale, L::EN);
  EXPECT_EQ(raised, static_cast<int>(L::EN));
  m->ChangeToNextLocale();
  EXPECT_EQ(m->currentLocale, L::DA);
  EXPECT_EQ(m->currentLocaleScale, 90);
  Corvale::OnLocaleChangedEvent.Unsubscribe(sub);
  EXPECT_EQ(m->totalLanguage, 29);
}

TEST_F(TextMeshLocaleTest, WordsWrapAtTheMeasuredWidthEachFollowedByASpace) {
  Start();
  LocaleText_Corvale* t = MakeText(40);
  TextMesh* mesh = MeshOf(t);
  auto width = [&](const std::string& s) {
    mesh->text = s;
    return mesh->BoundsSize().x;
  };
  const float two = width("one two "), three = width("one two three "), first = width("one ");
  ASSERT_LT(first, two);
  ASSERT_LT(two, three);
  struct Case {
    const char* text;
    float wrapWidth;
    const char* wrapped;
  };
  const Case cases[] = {
      {"one two three", (two + three) / 2, "one two \nthree "},
      {"one two three", three + 1, "one two three "},
      // A first word wider than the width stands alone without a break before it.
      {"one two three", first / 2, "one \ntwo \nthree "},
      {"one", 0, "one"},  // width 0: no wrapping at all
      {"a\nb c", 1000, "a\nb c "},  // a line break stays inside its word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    t->SetLocaleString(c.text, "", c.wrapWidth);
    EXPECT_EQ(mesh->text, c.wrapped);
  }
  // A turned text wraps as it would unturned, and keeps its turn.
  t->gameObject()->SetRotationZ(60);
  t->SetLocaleString("one two three", "", (two + three) / 2);
  EXPECT_EQ(mesh->text, "one two \nthree ");
  EXPECT_FLOAT_EQ(t->gameObject()->rotationZ(), 60);
  // The forwarding operations switch wrapping off.
  Corvale::SetLocaleString(t->gameObject(), "one two three");
  EXPECT_EQ(mesh->text, "one two three");
  EXPECT_EQ(t->TextWrapWidth, 0);
}

TEST_F(TextMeshLocaleTest, WrapBySpace) {
  struct Case {
    const char* text;
    int place;
    const char* out;
  };
  const Case cases[] = {{"a b c", 2, "a b\nc"}, {"a b c", 1, "a\nb c"}, {"a b c", 0, "a b c"},
                        {"a b c", 7, "a b c"},  {"single", 0, "single"}, {"a  b", 2, "a \nb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.place));
    EXPECT_EQ(Corvale::WrapBySpace(c.text, c.place), c.out);
  }
}

TEST_F(TextMeshLocaleTest, TheShippedTablesLoadFromTheirOwnRootAndNoAssetNamesDifferOnlyInCase) {
  Corvale::tableRoot.clear();  // the shipped root, "textmesh" under the assets folder
  Corvale* m = Start();
  EXPECT_EQ(m->GetLocaleString("txt_levelNo").value_or("<none>"), "Level ###");
  m->ChangeLocale(L::ES);
  EXPECT_EQ(m->GetLocaleString("txt_levelNo").value_or("<none>"), "Nivel ###");
  ASSERT_TRUE(m->Find("txt_boardHint"));
  EXPECT_FLOAT_EQ(m->Find("txt_boardHint")->scaleFactor, 0.9f);
  // A checkout on a file system that ignores case must not see two assets as one.
  std::set<std::string> seen;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Resources::AssetsFolder())) {
    std::string lower = e.path().string();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(seen.insert(lower).second) << e.path();
  }
}

}  // namespace
}  // namespace pel
