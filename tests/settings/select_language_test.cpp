// The language picker on a fixture list (English, French as the current language, German not available,
// Spanish): the rows and their order, the tick, picking the current language and another one, closing,
// a language's own font; and the developer switcher (development builds only, not with the creator, its
// label after 5 s, next and previous wrapping past the unavailable language).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/build_info.h"
#include "platform/storage/resources.h"
#include "platform/ui/widgets/toggle.h"
#include "settings/select_language.h"
#include "settings_world.h"

namespace pel {
namespace {

// Ends in a slash, so a child's name is appended directly; kPanel below has none, so a row is
// reached with kPanel + "/" + name.
constexpr const char* kPicker = "UICanvas/SelectLanguage/SafeArea/MainContent/";
constexpr const char* kPanel = "UICanvas/SelectLanguage/SafeArea/MainContent/ScrollView/languagePanel";

// The own font is left at its default, so a fixture language has none until a test sets
// LanguageFont on it.
Locale Language(const char* name, const char* title, const char* code, bool available = true) {
  Locale l;
  l.languageName = name;
  l.languageTitle = title;
  l.languageLocale = code;
  l.isAvailable = available;
  return l;
}

class SelectLanguageTest : public ::testing::Test {
 protected:
  // The order counts: the French table must be on disk and its folder registered before French
  // becomes current, and the subscription comes last so that this first change is not recorded in
  // `changes`.
  SelectLanguageTest() {
    // A French table in a resource folder of the test's own.
    tables = w.root / "tables";
    std::filesystem::create_directories(tables / "Locales");
    std::ofstream(tables / "Locales/strings-FR.xml")
        << R"(<resources><string name="txt_close">Fermer</string><string name="txtUserId">Identifiant</string></resources>)";
    Resources::AddAssetsFolder(tables.string());
    w.locale->locales = {Language("English", "English", "EN"), Language("French", "Français", "FR"),
                         Language("German", "Deutsch", "DE", false), Language("Spanish", "Español", "ES")};
    w.ChangeLanguage("French");
    events = LocaleManager::OnLocaleChangedEvent.Subscribe([this](const Locale& l) { changes.push_back(l.languageName); });
  }
  // The handler captures `this`, so it is unsubscribed before the members go. The added folders
  // and the development flag are static and would otherwise carry over into later tests.
  ~SelectLanguageTest() override {
    LocaleManager::OnLocaleChangedEvent.Unsubscribe(events);
    Resources::ClearAddedAssetsFolders();
    LanguageChangeHandler::developmentBuild = IsDevelopmentBuild();
  }
  // A failed ASSERT here leaves Open() but not the calling test, which then goes on without the
  // picker on top.
  void Open() {
    w.stack->SpawnUIScreen("SelectLanguage", false, true);
    w.Advance(1.0);
    ASSERT_EQ(w.Top(), "SelectLanguage");
  }
  // Gives the names of the panel's children in child order, so comparing the result checks the
  // order as well as the set of rows.
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    for (const auto& c : w.At(kPanel)->children()) names.push_back(c->name());
    return names;
  }
  // Returns a list rather than one name, so two ticks at once, or none, fail the comparison.
  std::vector<std::string> Ticked() const {
    std::vector<std::string> names;
    for (const auto& c : w.At(kPanel)->children())
      if (c->Find("Toggle")->GetComponent<Toggle>()->isOn()) names.push_back(c->name());
    return names;
  }
  test::SettingsWorld w;
  std::filesystem::path tables;
  SubscriptionId events = 0;
  std::vector<std::string> changes;
};

TEST_F(SelectLanguageTest, TheCurrentLanguageStandsFirstThenEnglishAndTheListShowsAfterItsDelay) {
  w.stack->SpawnUIScreen("SelectLanguage", false, true);
  w.Step();
  w.Step();
  // Two steps in, the window exists but its list is still inactive; the advance below goes 0.02 s
  // past the delay to see it appear.
  EXPECT_FALSE(w.At(std::string(kPicker) + "ScrollView")->activeSelf());
  w.Advance(SelectLanguage::kListDelay + 0.02);
  EXPECT_TRUE(w.At(std::string(kPicker) + "ScrollView")->activeSelf());
  // The fixture order is English, French, German, Spanish. The current language moves to the
  // front, English follows, and the rest keep their order without the unavailable one.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"French", "English", "Spanish"}));  // German is not available
  EXPECT_EQ(Ticked(), std::vector<std::string>{"French"});
  // The line is shown on every row but the last, so it is Spanish, third of three, that has none.
  const std::vector<std::pair<std::string, bool>> lines = {{"French", true}, {"English", true}, {"Spanish", false}};
  for (const auto& [row, shown] : lines) {
    SCOPED_TRACE(row);
    EXPECT_EQ(w.At(std::string(kPanel) + "/" + row + "/imgLine")->activeSelf(), shown);
  }
  EXPECT_EQ(w.TextOf(std::string(kPanel) + "/French/Text-LangName"), "Français");
  EXPECT_EQ(w.TextOf(std::string(kPanel) + "/Spanish/Text-LangName"), "Español");
  EXPECT_TRUE(changes.empty());  // re-applying the stored language changes nothing
}

TEST_F(SelectLanguageTest, PickingTheCurrentLanguageChangesNothingAndAnotherMovesTheTickWhenItsTableIsReady) {
  Open();
  w.Press(std::string(kPanel) + "/French");
  w.Settle();
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Ticked(), std::vector<std::string>{"French"});
  // Picking the language that is already current raises no event, yet it still stores this flag.
  EXPECT_EQ(w.store->GetInt("systemLanguageOnLaunch", 0), 1);
  // Gives the input gate time to open again after the first press; without the wait the press on
  // Spanish could be dropped like the one on English at the end.
  w.Advance(0.8);
  w.Press(std::string(kPanel) + "/Spanish");
  EXPECT_EQ(Ticked(), std::vector<std::string>{"French"});  // not before the change's event
  w.Settle();
  EXPECT_EQ(changes, std::vector<std::string>{"Spanish"});
  EXPECT_EQ(Ticked(), std::vector<std::string>{"Spanish"});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"French", "English", "Spanish"}));  // the order stays
  EXPECT_EQ(w.Top(), "SelectLanguage");
  // A press while the gate is closed is dropped.
  w.Press(std::string(kPanel) + "/English");
  // Settle() alone does not outlast the gate closed by the Spanish press, so the list of changes
  // still holds one entry.
  w.Settle();
  EXPECT_EQ(changes, std::vector<std::string>{"Spanish"});
}

TEST_F(SelectLanguageTest, CloseClosesHalfASecondLater) {
  Open();
  w.Press(std::string(kPicker) + "btnClose");
  // Looks 0.05 s before the close is due; the next advance ends 0.35 s after it, when the menu
  // must be on top.
  w.Advance(SelectLanguage::kCloseDelay - 0.05);
  EXPECT_EQ(w.Top(), "SelectLanguage");
  w.Advance(0.4);
  EXPECT_EQ(w.Top(), "MainMenu");
}

TEST_F(SelectLanguageTest, ALanguageWithItsOwnFontShowsItsTitleInIt) {
  // Index 3 is Spanish and index 0 is English. French keeps no font of its own, so it shows what
  // the default looks like: a negative id, the same as for the unreadable font.
  w.locale->locales[3].LanguageFont = "fonts/DejaVuSans";
  w.locale->locales[0].LanguageFont = "fonts/NoSuchFont";
  Open();
  auto fontOf = [&](const char* row) {
    return w.At(std::string(kPanel) + "/" + row + "/Text-LangName")->GetComponent<Text>()->font;
  };
  EXPECT_GE(fontOf("Spanish"), 0);
  EXPECT_LT(fontOf("French"), 0);
  EXPECT_LT(fontOf("English"), 0);  // a font that cannot be read leaves the default
}

TEST_F(SelectLanguageTest, TheSwitcherStepsThroughTheAvailableLanguagesAndWraps) {
  struct Case {
    const char* current;
    int by;
    const char* next;
  };
  // From French (index 1) a step of 1 skips German (2) and lands on Spanish (3); from Spanish it
  // wraps to English (0). An unavailable or unknown current language gives an empty name.
  const Case cases[] = {{"English", 1, "French"},  {"French", 1, "Spanish"}, {"Spanish", 1, "English"},
                        {"English", -1, "Spanish"}, {"Spanish", -1, "French"}, {"German", 1, ""},
                        {"Klingon", -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + (c.by > 0 ? " next" : " previous"));
    EXPECT_EQ(LanguageAfterStep(w.locale->locales, c.current, c.by), c.next);
  }
}

TEST_F(SelectLanguageTest, TheSwitcherIsOnlyInDevelopmentBuildsWithoutTheCreatorAndShowsItsLabelAfterFiveSeconds) {
  struct Case {
    bool development;
    const char* creator;
    bool present;
  };
  // The switcher needs both conditions: a development build and a stored creator value of "false".
  // The value is text, not a number, and both settings are in place before the picker opens.
  const Case cases[] = {{false, "false", false}, {true, "true", false}, {true, "false", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.development ? "development" : "shipped") + ", creator " + c.creator);
    LanguageChangeHandler::developmentBuild = c.development;
    w.store->SetString("isWithCreator", c.creator);
    Open();
    const std::string bar = std::string(kPicker) + "LanguageChangeHandler";
    ASSERT_EQ(w.At(bar) != nullptr, c.present);
    if (c.present) {
      EXPECT_EQ(w.TextOf(bar + "/languageName"), "");
      // Open() has already used 1.0 s, so this stops 0.2 s before the label is due; the 0.4 s
      // below ends 0.2 s after it.
      w.Advance(LanguageChangeHandler::kLabelDelay - 1.2);
      EXPECT_EQ(w.TextOf(bar + "/languageName"), "");
      w.Advance(0.4);
      EXPECT_EQ(w.TextOf(bar + "/languageName"), "French");
      // The presses walk French, Spanish, English (wrapping at the end), then back through Spanish
      // to French. The label follows the change at once, without waiting for its delay again.
      w.Press(bar + "/btnNext");
      w.Settle();
      EXPECT_EQ(w.locale->currentLocale->languageName, "Spanish");
      EXPECT_EQ(w.TextOf(bar + "/languageName"), "Spanish");
      w.Press(bar + "/btnNext");
      w.Settle();
      EXPECT_EQ(w.locale->currentLocale->languageName, "English");
      w.Press(bar + "/btnPrevious");
      w.Settle();
      w.Press(bar + "/btnPrevious");
      w.Settle();
      EXPECT_EQ(w.locale->currentLocale->languageName, "French");
    }
    // Closes the picker so that the next case opens a new one under its own build flag and creator
    // value.
    w.stack->OnBackButtonPressed(true);
    w.Advance(1);
  }
}

}  // namespace
}  // namespace pel
