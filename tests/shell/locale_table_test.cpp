// String-table building, the language list, placeholder replacement and the device-language code.
#include <gtest/gtest.h>

#include "shell/locale_table.h"

namespace pel {
namespace {

TEST(LocaleTableTest, FindsNestedEntriesInOrderAndKeepsTheFirstOfAnId) {
  auto table = BuildLocaleTableFromText(R"(<resources>
      <string name="a">First</string>
      <group><inner><string name="b">Nested &amp; deep</string></inner></group>
      <other name="c">ignored</other>
      <string name="a">Second</string>
      <string name="d">Bold <b>word</b> here</string>
      <String name="e">case matters</String>
    </resources>)");
  ASSERT_TRUE(table.ok()) << table.error();
  ASSERT_EQ(table->size(), 3u);
  EXPECT_EQ(*table->Find("a"), "First");
  EXPECT_EQ(*table->Find("b"), "Nested & deep");
  EXPECT_EQ(*table->Find("d"), "Bold word here");
  EXPECT_EQ(table->Find("c"), nullptr);
  EXPECT_EQ(table->Find("e"), nullptr);
  EXPECT_EQ(table->entries()[1].first, "b");
}

TEST(LocaleTableTest, ReverseLookupGivesTheFirstIdInTableOrder) {
  LocaleTable t;
  t.Add("z_first", "Play");
  t.Add("a_second", "Play");
  EXPECT_EQ(t.FindIdOfText("Play"), "z_first");
  EXPECT_EQ(t.FindIdOfText(""), "");
  EXPECT_EQ(t.FindIdOfText("Nope"), "");
}

TEST(LocaleTableTest, MalformedOrNamelessTablesAreErrors) {
  EXPECT_FALSE(BuildLocaleTableFromText("<resources><string name=\"a\">x</resources>").ok());
  EXPECT_FALSE(BuildLocaleTableFromText("").ok());
  EXPECT_FALSE(BuildLocaleTableFromText("<r><string name=\"a\">x</string><string>y</string></r>").ok());
}

TEST(LocaleTableTest, ResourceNameUpperCasesTheCode) {
  EXPECT_EQ(StringTableResourceName("EN"), "Locales/strings-EN");
  EXPECT_EQ(StringTableResourceName("ZHsi"), "Locales/strings-ZHSI");
}

TEST(LocaleTableTest, ReplaceAllReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceAll("### coins, ### more", "###", "50"), "50 coins, 50 more");
  EXPECT_EQ(ReplaceAll("no key", "", "x"), "no key");
  EXPECT_EQ(ReplaceAll("aa", "a", "aa"), "aaaa");
}

TEST(LocaleTableTest, LanguageListReadsRecordsWithDefaults) {
  auto data = ParseLocaleData(R"({"LocaleManagerData":[
      {"languageName":"English","languageTitle":"English","languageLocale":"EN"},
      {"languageName":"Spanish","languageTitle":"Espanol","languageLocale":"ES","isAvailable":false,
       "languageType":"RTL"}]})");
  ASSERT_TRUE(data.ok()) << data.error();
  ASSERT_EQ(data->LocaleManagerData.size(), 2u);
  const Locale& en = data->LocaleManagerData[0];
  EXPECT_TRUE(en.isAvailable);
  EXPECT_EQ(en.languageType, Locale::LanguageType::LTR);
  EXPECT_EQ(en.languageLineSpacing, 100);
  EXPECT_FLOAT_EQ(en.languageScaleFactor, 1.0f);
  EXPECT_FALSE(data->LocaleManagerData[1].isAvailable);
  EXPECT_EQ(data->LocaleManagerData[1].languageType, Locale::LanguageType::RTL);
  EXPECT_FALSE(ParseLocaleData(R"({"LocaleManagerData":[{"languageName":"X"}]})").ok());
  EXPECT_FALSE(ParseLocaleData("{").ok());
}

TEST(LocaleTableTest, SystemLanguageCode) {
  struct Case {
    const char* name;
    const char* plugin;
    const char* code;
  };
  for (const Case& c : {Case{"English", "", "EN"}, Case{"German", "", "DE"}, Case{"ChineseSimplified", "", "ZHsi"},
                        Case{"ChineseTraditional", "", "ZHtr"}, Case{"Chinese", "", "EN"},
                        Case{"Hungarian", "", "EN"}, Case{"Unknown", "hi", "EN"}, Case{"Unknown", "mr", "EN"},
                        Case{"Unknown", "pt", "PT"}, Case{"Unknown", "", "EN"}, Case{"Finnish", "fi", "FI"},
                        Case{"SerboCroatian", "", "EN"}}) {
    EXPECT_EQ(SystemLanguageCode(c.name, c.plugin), c.code) << c.name << " / " << c.plugin;
  }
}

TEST(LocaleTableTest, VideoTextPosition) {
  EXPECT_EQ(LocaleVideoTextX("EN"), 70);
  EXPECT_EQ(LocaleVideoTextX("ZHsi"), 130);
  EXPECT_EQ(LocaleVideoTextX("DE"), 40);
}

}  // namespace
}  // namespace pel
