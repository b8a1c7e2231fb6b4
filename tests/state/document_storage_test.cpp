// The encrypted text file, the document store, the record store and the binary match record.
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "record_files_test_util.h"
#include "state/profile/data_encryptor.h"
#include "state/profile/my_serializer.h"
#include "state/profile/xml_parser.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

// A small record type for the record store.
struct TinyRecord {
  // Equals the root element of the hand-written XML in the record store tests below, so those
  // files and saved records have the same shape.
  static constexpr std::string_view kXmlRootName = "Resources";
  // The default differs from the 7, 8 and 42 used below, so a read that left the field untouched
  // would be noticed.
  std::int32_t Coins = 1;
  std::vector<std::string> Items;
  // The element names here must match those in FromXml, or a saved record would not read back.
  void ToXml(XmlRecordWriter& w) const {
    w.Int("Coins", Coins);
    w.TextList("Item", Items);
  }
  Status FromXml(const XmlRecordReader& r) {
    r.ReadTextList("Item", Items);
    // Coins alone decides the returned status, which is how the text "x" in the malformed-file
    // test makes the whole read fail.
    return r.ReadInt("Coins", Coins);
  }
};

TEST(DataEncryptorTest, EmptyTextIsOneBlockAndRoundTrips) {
  const std::string e = DataEncryptor::Encrypt("");
  // 24 characters are the Base64 form of 16 bytes, so even empty text is padded to a full cipher
  // block.
  EXPECT_EQ(e.size(), 24u);
  EXPECT_EQ(DataEncryptor::Decrypt(e), "");
}

TEST(DataEncryptorTest, PlainTextPassesThroughAndIsLogged) {
  LogCapture log;
  const std::string xml = "<Resources><Coins>5</Coins></Resources>";
  // Input that does not decrypt comes back unchanged instead of as an error. The plain-file tests
  // below depend on this, and it also means that a result from Decrypt does not prove the input
  // was encrypted.
  EXPECT_EQ(DataEncryptor::Decrypt(xml), xml);
  EXPECT_TRUE(log.Contains("does not decrypt"));
  EXPECT_FALSE(log.Contains("Coins"));  // the content is never logged
}

TEST(DataEncryptorTest, EncryptedNamesNeverContainSlash) {
  bool sawReplacement = false;
  // A slash turns up only in some encrypted names, so many are tried, and the flag checked after
  // the loop makes sure the replacement really was exercised.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "folder" + std::to_string(i);
    const std::string raw = DataEncryptor::Encrypt(name);
    const std::string safe = DataEncryptor::GetEncryptedString(name);
    EXPECT_EQ(safe.find('/'), std::string::npos);
    if (raw.find('/') != std::string::npos) {
      sawReplacement = true;
      // The "#" is not in the Base64 alphabet, so finding it can only mean that a slash was
      // replaced.
      EXPECT_NE(safe.find('#'), std::string::npos);
    }
  }
  EXPECT_TRUE(sawReplacement);  // the alphabet's "/" did occur and was replaced
}

class DocumentStoreTest : public TempPersistentFolder {};

TEST_F(DocumentStoreTest, PlainXmlFileParsesThroughDecrypt) {
  ASSERT_TRUE(Files::WriteAtomic(Path("Doc.xml"), "<a><b>1</b></a>", false));
  // Decryption is requested although the file is plain; it still parses because Decrypt hands such
  // text through.
  auto doc = XMLParser::ParseXML("Doc.xml", XMLParser::FileLocation::PersistantResource, true);
  ASSERT_TRUE(doc);
  EXPECT_STREQ(doc->Root().name(), "a");
}

TEST_F(DocumentStoreTest, SaveAndParseEncryptedDocument) {
  auto doc = XmlDocument::Parse("<Achievements><Item id=\"1\"/></Achievements>");
  ASSERT_TRUE(doc);
  ASSERT_TRUE(XMLParser::SaveXML(*doc, "Ach.xml", true));
  auto text = Files::ReadText(Path("Ach.xml"));
  ASSERT_TRUE(text);
  // Base64 text cannot contain "<", so this shows that no readable markup reached the disk.
  EXPECT_EQ(text->find('<'), std::string::npos);
  // Saving reformats the document: the one-line source comes back with two-space indents, a space
  // before "/>", no XML declaration and no final line break.
  EXPECT_EQ(DataEncryptor::Decrypt(*text), "<Achievements>\n  <Item id=\"1\" />\n</Achievements>");
  auto back = XMLParser::ParseXML("Ach.xml", XMLParser::FileLocation::PersistantResource, true);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Root().child("Item").attribute("id").as_int(), 1);
}

TEST_F(DocumentStoreTest, MissingFilesAndAssetsGiveNone) {
  LogCapture log;
  EXPECT_FALSE(XMLParser::ParseXML("Nope.xml", XMLParser::FileLocation::PersistantResource, true));
  // For application resources FileExists answers true even for an unknown name, so callers must
  // still check the result of ParseXML.
  EXPECT_TRUE(XMLParser::FileExists("NoSuchAsset", XMLParser::FileLocation::ApplicationResource));
  EXPECT_FALSE(XMLParser::ParseXML("NoSuchAsset/Really", XMLParser::FileLocation::ApplicationResource, false));
  EXPECT_FALSE(XMLParser::FileExists("Nope.xml", XMLParser::FileLocation::PersistantResource));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(DocumentStoreTest, FilesInEncryptedFolders) {
  const auto dir = XMLParser::PersistantDirectory::CommonLevels;
  // Cuts off the data folder and its separator. What remains must be a single path segment, since
  // a slash in the encrypted name would turn it into nested folders.
  EXPECT_EQ(XMLParser::DirectoryPath(dir).substr(dir_.size() + 1).find('/'), std::string::npos);
  ASSERT_TRUE(Files::CreateDirectory(XMLParser::DirectoryPath(dir)));
  // Only the folder name and the content are encrypted; the file keeps its plain name, and the
  // lookups below pass that name.
  ASSERT_TRUE(Files::WriteAtomic(XMLParser::DirectoryPath(dir) + "/1.xml", DataEncryptor::Encrypt("<L/>"), false));
  EXPECT_TRUE(XMLParser::FileExistsInDirectory("1.xml", dir));
  EXPECT_TRUE(XMLParser::ParseXML("1.xml", XMLParser::FileLocation::PersistantResource, true, dir));
  // The folder still holds 1.xml here, so the deletion has to remove contents too.
  ASSERT_TRUE(XMLParser::DeleteDirectory(dir));
  EXPECT_FALSE(XMLParser::DirectoryExists(dir));
}

TEST_F(DocumentStoreTest, ParseAsyncGivesTheInlineResult) {
  auto r = XMLParser::ParseAsync("<x><y/></x>").get();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ToText(), "<x>\n  <y />\n</x>");
  // An unclosed element yields an empty result through the future, not an exception.
  EXPECT_FALSE(XMLParser::ParseAsync("<x>").get());
}

class RecordStoreTest : public TempPersistentFolder {};

TEST_F(RecordStoreTest, WritesEncryptedKeepsPreviousAndReadsBack) {
  TinyRecord r;
  r.Coins = 7;
  r.Items = {"a", "b"};
  ASSERT_TRUE(XmlToClass::ClassToXml(r, "Tiny", dir_));
  r.Coins = 8;
  ASSERT_TRUE(XmlToClass::ClassToXml(r, "Tiny", dir_));
  // The second save moved the first one aside: Tiny.xml now holds 8 and the .bak holds 7, as the
  // reads below confirm.
  EXPECT_TRUE(Files::FileExists(Path("Tiny.xml.bak")));
  auto back = XmlToClass::xmlToClass<TinyRecord>("Tiny", dir_);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->Coins, 8);
  EXPECT_EQ(back->Items, (std::vector<std::string>{"a", "b"}));
  auto previous = XmlToClass::ReadFile<TinyRecord>(Path("Tiny.xml.bak"), false);
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->Coins, 7);
}

TEST_F(RecordStoreTest, ReadingAnEncryptedFileNeverRewritesIt) {
  ASSERT_TRUE(XmlToClass::ClassToXml(TinyRecord{}, "Tiny", dir_));
  // With any earlier backup gone, a .bak after the read could only come from a rewrite. Comparing
  // bytes alone could miss a rewrite that produced the same content.
  Files::DeleteFile(Path("Tiny.xml.bak"));
  const auto before = Files::ReadBytes(Path("Tiny.xml"));
  ASSERT_TRUE(XmlToClass::xmlToClass<TinyRecord>("Tiny", dir_));
  EXPECT_EQ(Files::ReadBytes(Path("Tiny.xml")), before);
  EXPECT_FALSE(Files::FileExists(Path("Tiny.xml.bak")));
}

TEST_F(RecordStoreTest, PlainFileIsConvertedOnceAfterItParses) {
  const std::string plain = "<Resources><Coins>42</Coins></Resources>";
  ASSERT_TRUE(Files::WriteAtomic(Path("Tiny.xml"), plain, false));
  auto r = XmlToClass::xmlToClass<TinyRecord>("Tiny", dir_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Coins, 42);
  const auto converted = Files::ReadText(Path("Tiny.xml"));
  ASSERT_TRUE(converted);
  // TryDecrypt is the check that proves the conversion. The Decrypt comparison after it would also
  // pass on a file left plain, because plain text is passed through.
  EXPECT_TRUE(DataEncryptor::TryDecrypt(*converted));
  // The original text is encrypted as it stood, not saved again from the record, which would have
  // added line breaks and indents.
  EXPECT_EQ(DataEncryptor::Decrypt(*converted), plain);
  // The second read finds it encrypted and leaves it.
  ASSERT_TRUE(XmlToClass::xmlToClass<TinyRecord>("Tiny", dir_));
  EXPECT_EQ(Files::ReadText(Path("Tiny.xml")), converted);
}

TEST_F(RecordStoreTest, MalformedFileFailsAndIsLeftAlone) {
  // One bad number in sound XML, an unclosed root, an empty file, and text that is not XML.
  for (const char* bad : {"<Resources><Coins>x</Coins></Resources>", "<Resources>", "", "garbage"}) {
    ASSERT_TRUE(Files::WriteAtomic(Path("Tiny.xml"), bad, false));
    EXPECT_FALSE(XmlToClass::xmlToClass<TinyRecord>("Tiny", dir_)) << bad;
    // Conversion happens only after a successful parse, so a damaged file keeps its exact content
    // and can still be recovered.
    EXPECT_EQ(Files::ReadText(Path("Tiny.xml")), std::optional<std::string>(bad));
  }
}

TEST(MySerializerTest, RoundTripOfMatchLevels) {
  // Takes in an empty level name and the numbers 1 and 150.
  for (const SendMultiplayerLevelData& d : {SendMultiplayerLevelData{"Multiplayer/Easy", 1},
                                            SendMultiplayerLevelData{"Multiplayer/Hard", 150},
                                            SendMultiplayerLevelData{"", 1}}) {
    auto back = MySerializer::GetObjFromBytes<SendMultiplayerLevelData>(MySerializer::GetDataBytes(d));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, d);
  }
}

TEST(MySerializerTest, RejectsFlippedAndTruncatedRecords) {
  const std::string b = MySerializer::GetDataBytes({"Multiplayer/Medium", 7});
  // The class name is stored as readable text in the record; its position is used as an index
  // below, so it has to be found.
  EXPECT_NE(b.find("SendMultiplayerLevelData"), std::string::npos);
  // Tries every proper prefix, from zero bytes to one byte short of the whole record.
  for (size_t n = 0; n < b.size(); ++n) EXPECT_FALSE(MySerializer::GetObjFromBytes(b.substr(0, n)));
  const size_t classNameAt = b.find("SendMultiplayerLevelData");
  std::string flipped = b;
  // Flipping the lowest bit turns the leading "S" into "R", so the length stays right and only the
  // name is wrong.
  flipped[classNameAt] ^= 0x01;
  EXPECT_FALSE(MySerializer::GetObjFromBytes(flipped));
  // Starts again from the intact record, so that the first byte is the only damage in this case.
  flipped = b;
  flipped[0] = 0x01;
  EXPECT_FALSE(MySerializer::GetObjFromBytes(flipped));
}

}  // namespace
}  // namespace pel
