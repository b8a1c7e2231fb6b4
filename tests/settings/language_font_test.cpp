// The language-font switch on a text: the text's own font is kept the first time the switch meets it,
// a "Hindi" language draws the text in its own font (one that cannot be read keeps the text's font),
// and every other language puts the kept font back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/resources.h"
#include "platform/ui/graphic.h"
#include "settings_world.h"
#include "shell/locale/localization_extention.h"
#include "shell/locale/manage_font_type.h"

namespace pel {
namespace {

Locale Language(const char* name, const char* code, const char* font = "") {
  Locale l;
  l.languageName = name;
  l.languageTitle = name;
  l.languageLocale = code;
  l.LanguageFont = font;
  return l;
}

class LanguageFontTest : public ::testing::Test {
 protected:
  LanguageFontTest() {
    const auto tables = w.root / "tables";
    std::filesystem::create_directories(tables / "Locales");
    for (const char* code : {"HI", "MR"}) std::ofstream(tables / ("Locales/strings-" + std::string(code) + ".xml")) << "<resources/>";
    Resources::AddAssetsFolder(tables.string());
    w.locale->locales = {Language("English", "EN"), Language("Hindi", "HI", "fonts/DejaVuSans"), Language("Marathi", "MR", "fonts/DejaVuSans")};
    GameObject* o = w.engine.CreateObject("label");
    text = o->AddComponent<Text>();
    text->font = kOwnFont;
  }
  ~LanguageFontTest() override { Resources::ClearAddedAssetsFolders(); }
  static constexpr int kOwnFont = 7;  // an id the test gives the text; the switch only keeps it
  test::SettingsWorld w;
  Text* text = nullptr;
};

TEST_F(LanguageFontTest, HindiDrawsInItsOwnFontAndEveryOtherLanguageInTheTextsKeptFont) {
  const int hindiFont = LanguageFontId(&w.engine, "fonts/DejaVuSans");
  ASSERT_GE(hindiFont, 0);
  ASSERT_NE(hindiFont, kOwnFont);
  struct Case {
    const char* language;
    int font;
  };
  // In this order: the kept font is the one of the first meeting, not of a later one.
  const Case cases[] = {{"Hindi", hindiFont}, {"Hindi", hindiFont}, {"English", kOwnFont},
                        {"Marathi", kOwnFont},  // a font of its own, but only Hindi draws with one
                        {"Hindi", hindiFont}, {"English", kOwnFont}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    w.ChangeLanguage(c.language);
    LocalizationExtention::OnManageFontType(text);
    EXPECT_EQ(text->font, c.font);
    ASSERT_TRUE(text->gameObject()->GetComponent<ManageFontType>());
    EXPECT_EQ(text->gameObject()->GetComponent<ManageFontType>()->originalFont, kOwnFont);
  }
}

TEST_F(LanguageFontTest, AHindiFontThatCannotBeReadKeepsTheTextsFont) {
  w.locale->locales[1].LanguageFont = "fonts/NoSuchFont";
  w.ChangeLanguage("Hindi");
  LocalizationExtention::OnManageFontType(text);
  EXPECT_EQ(text->font, kOwnFont);
  LocalizationExtention::OnManageFontType(nullptr);  // no text: nothing happens
}

}  // namespace
}  // namespace pel
