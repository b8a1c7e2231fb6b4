// String-table building, the language list, placeholder replacement and the device-language code.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "shell/locale/locale_table.h"

namespace pel {
namespace {

// Checks the string-table and language-list parsers on small in-memory texts, then runs the same
// parsers over the asset files on disk. The parsers return a result that is tested with ok()
// before its value is read, so a bad input shows up as an error instead of a half-filled table.
// The asset test at the end chains the pieces: the language list gives a code, the code gives a
// resource name, and the table read from there is compared with the English one.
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
  // Six candidate elements leave three entries: "c" has another tag, "e" a capitalised tag, and
  // the second "a" repeats a taken id.
  ASSERT_EQ(table->size(), 3u);
  EXPECT_EQ(*table->Find("a"), "First");
  EXPECT_EQ(*table->Find("b"), "Nested & deep");
  // Text inside child elements is joined in reading order: "Bold " + "word" + " here".
  EXPECT_EQ(*table->Find("d"), "Bold word here");
  EXPECT_EQ(table->Find("c"), nullptr);
  EXPECT_EQ(table->Find("e"), nullptr);
  // Entries keep document order whatever their depth, so the nested "b" stands between "a" and
  // "d".
  EXPECT_EQ(table->entries()[1].first, "b");
}

TEST(LocaleTableTest, ReverseLookupGivesTheFirstIdInTableOrder) {
  LocaleTable t;
  // The ids are added against alphabetical order, so a lookup over sorted ids would return
  // "a_second" and fail.
  t.Add("z_first", "Play");
  t.Add("a_second", "Play");
  EXPECT_EQ(t.FindIdOfText("Play"), "z_first");
  // An empty text gives the same empty id as an unknown one.
  EXPECT_EQ(t.FindIdOfText(""), "");
  EXPECT_EQ(t.FindIdOfText("Nope"), "");
}

TEST(LocaleTableTest, MalformedOrNamelessTablesAreErrors) {
  EXPECT_FALSE(BuildLocaleTableFromText("<resources><string name=\"a\">x</resources>").ok());
  EXPECT_FALSE(BuildLocaleTableFromText("").ok());
  // One nameless string fails the whole table, although the entry before it is valid.
  EXPECT_FALSE(BuildLocaleTableFromText("<r><string name=\"a\">x</string><string>y</string></r>").ok());
}

TEST(LocaleTableTest, ResourceNameUpperCasesTheCode) {
  EXPECT_EQ(StringTableResourceName("EN"), "Locales/strings-EN");
  EXPECT_EQ(StringTableResourceName("ZHsi"), "Locales/strings-ZHSI");
}

TEST(LocaleTableTest, ReplaceAllReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceAll("### coins, ### more", "###", "50"), "50 coins, 50 more");
  // An empty key must leave the text alone, because std::string::find matches an empty key at
  // every position.
  EXPECT_EQ(ReplaceAll("no key", "", "x"), "no key");
  // Inserted text is not searched again. The replacement contains the key here, so rescanning it
  // would never end.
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
  // The first record leaves out these fields, so the expected values are the defaults.
  EXPECT_EQ(en.languageType, Locale::LanguageType::LTR);
  EXPECT_EQ(en.languageLineSpacing, 100);
  EXPECT_FLOAT_EQ(en.languageScaleFactor, 1.0f);
  EXPECT_FALSE(data->LocaleManagerData[1].isAvailable);
  EXPECT_EQ(data->LocaleManagerData[1].languageType, Locale::LanguageType::RTL);
  // A record with nothing but a name is an error for the whole list.
  EXPECT_FALSE(ParseLocaleData(R"({"LocaleManagerData":[{"languageName":"X"}]})").ok());
  EXPECT_FALSE(ParseLocaleData("{").ok());
}

TEST(LocaleTableTest, SystemLanguageCode) {
  struct Case {
    const char* name;
    const char* plugin;
    const char* code;
  };
  // "Unknown" leaves the decision to the plugin code: "pt" becomes "PT", while "hi", "mr" and an
  // empty code fall back to EN. Plain "Chinese" also gives EN, since only the two script variants
  // have a code.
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

namespace pel {
namespace {

std::string ReadLocaleAsset(const std::string& name) {
  // Binary mode keeps the bytes as stored. A file that can't be opened yields an empty string,
  // which the table parser reports as an error.
  std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every shipped language has a well-formed table with exactly the ids of the English one, and the
// English one has every id the game's screens ask for.
TEST(LocaleAssetsTest, ShippedTablesAreCompleteAndAgree) {
  auto list = ParseLocaleData(ReadLocaleAsset("Locale.json"));
  ASSERT_TRUE(list.ok()) << list.error();
  ASSERT_GE(list->LocaleManagerData.size(), 2u);
  EXPECT_EQ(list->LocaleManagerData[0].languageName, "English");
  auto english = BuildLocaleTableFromText(ReadLocaleAsset("Locales/strings-EN.xml"));
  ASSERT_TRUE(english.ok()) << english.error();
  for (const char* id : {"txt_gameTitle", "txt_quitTitle", "txt_quitMessage", "txt_yes", "txt_no", "txt_play", "txt_pause", "txt_pausedTitle",
                         "txt_resume", "txt_home", "txt_level", "txt_resolutionAlert", "txtUserId", "txt_version",
                         "txtShare_GeneralShare1", "txtShare_GeneralShare2", "txt_gamename", "txt_addCoin",
                         "txt_coinsCredited", "txtFreeCaps", "txtClassicCaps", "txt_RotateCap", "txt_Mastermode",
                         "txt_dailyChallenge", "txt_levelNo", "txtYou", "txtKVTHelp1", "txtKVTHelp5",
                         "txtStuckShareHdr", "txtStuckShareDesc", "txtPowerShop", "txtCoinShop", "txt_hintPower",
                         "txt_previewPower", "txt_buyPowers", "txt_close", "txt_ok", "txtWatchMoreVideos",
                         "txt_noVideoAvailable", "txt_tryAgain", "txt_thanksForWatching", "txt_connectionLost",
                         "txt_connectionLostMsg", "txtCustomizeShop", "txt_themes", "txt_avatars", "txt_videoAd",
                         "txt_videoAdCountdown", "txt_sound", "txt_music", "txt_theme", "txt_combo"}) {
    const std::string* text = english->Find(id);
    // EXPECT rather than ASSERT lets one run list all the missing ids.
    EXPECT_TRUE(text && !text->empty()) << id;
  }
  for (const Locale& l : list->LocaleManagerData) {
    SCOPED_TRACE(l.languageName);
    auto table = BuildLocaleTableFromText(ReadLocaleAsset(StringTableResourceName(l.languageLocale) + ".xml"));
    ASSERT_TRUE(table.ok()) << table.error();
    // Ids are unique within a table, so equal sizes plus finding each English id below prove that
    // both id sets are the same.
    ASSERT_EQ(table->size(), english->size());
    for (const auto& [id, text] : english->entries()) {
      const std::string* other = table->Find(id);
      ASSERT_TRUE(other) << id;
      // Compares whether the placeholder is present, not how often. ReplaceAll would have nothing
      // to fill in a translation that lost it.
      EXPECT_EQ(other->find("###") != std::string::npos, text.find("###") != std::string::npos) << id;
    }
  }
}

}  // namespace
}  // namespace pel
