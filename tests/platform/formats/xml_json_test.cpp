// The XML document layer, the record form and the JSON helpers.
#include <gtest/gtest.h>

#include "platform/formats/json.h"
#include "platform/formats/xml_document.h"
#include "platform/formats/xml_record.h"

namespace pel {
namespace {

// Checks three layers of text formats. XmlDocument parses and prints a whole tree; XmlRecordWriter
// and XmlRecordReader use a flat form on top, where a root holds one element per value and a list
// is a repeated element; the JSON helpers parse and print under a nesting limit. A failed parse
// gives a result without a value, while the reader's typed reads report failure through their
// return value.
TEST(XmlDocument, KeepsOrderAndPrintsIndentedWithoutDeclaration) {
  // The byte order mark and the declaration are accepted but not printed back. Attribute z stands
  // before b, so sorting would show, and the ampersand must be escaped again on output.
  auto d = XmlDocument::Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?><a z=\"1\" b=\"2\"><y/><x>t &amp; u</x></a>");
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ(d->ToText(), "<a z=\"1\" b=\"2\">\n  <y />\n  <x>t &amp; u</x>\n</a>");
  // Searching backwards from position 0 is a prefix test: it gives 0 only if the text begins with
  // this string.
  EXPECT_EQ(d->ToTextWithDeclaration().rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a", 0), 0u);
}

TEST(XmlDocument, MalformedOrEmptyFails) {
  for (const char* t : {"", "<a>", "<a></b>", "plain text", "<?xml version=\"1.0\"?>"})
    EXPECT_FALSE(XmlDocument::Parse(t)) << t;
}

// Nesting is capped: a document up to the cap parses, one level deeper (or 50,000 deeper) is refused, and
// the check itself walks any depth without recursion.
TEST(XmlDocument, NestingDeeperThanTheCapIsRefused) {
  auto nested = [](size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "<e>";
    for (size_t i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  EXPECT_TRUE(XmlDocument::Parse(nested(XmlDocument::kMaxDepth)));
  for (size_t depth : {XmlDocument::kMaxDepth + 1, size_t{50'000}}) {
    auto r = XmlDocument::Parse(nested(depth));
    ASSERT_FALSE(r) << depth;
    // Checking the message keeps some other parse error from passing as the depth limit.
    EXPECT_NE(r.error().find("nested deeper"), std::string::npos) << r.error();
  }
  // Wide is not deep: many siblings with text pass.
  std::string wide = "<r>";
  for (int i = 0; i < 10'000; ++i) wide += "<a><b>x</b></a>";
  EXPECT_TRUE(XmlDocument::Parse(wide + "</r>"));
}

TEST(XmlRecord, WriterProducesTheRecordForm) {
  XmlRecordWriter w("Resources");
  w.Int("Coins", 100);
  w.TextList("Themes", {"0", "1"});
  // An absent value writes no element, whereas the empty text below writes <Empty />, so the two
  // stay apart in the output.
  w.Text("Missing", std::optional<std::string>());
  w.Text("Name", std::string_view("a<b"));
  w.Text("Empty", std::string_view(""));
  w.Bool("Flag", false);
  EXPECT_EQ(w.Finish(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Resources xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <Coins>100</Coins>\n  <Themes>0</Themes>\n  <Themes>1</Themes>\n  <Name>a&lt;b</Name>\n"
            "  <Empty />\n  <Flag>false</Flag>\n</Resources>");
}

TEST(XmlRecord, ReaderAcceptsWithAndWithoutNamespaces) {
  // Between them the two texts cover spaces around a number, the flag spelled as true and as 1,
  // and an unknown element, Odd, which must not fail the parse.
  for (const char* text :
       {"<Resources><Coins> 7 </Coins><Themes>3</Themes><Themes>4</Themes><Flag>true</Flag><Odd>x</Odd></Resources>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Resources xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><Coins>7</Coins><Themes>3</Themes><Themes>4</Themes>"
        "<Flag>1</Flag></Resources>"}) {
    auto r = XmlRecordReader::Parse(text, "Resources");
    ASSERT_TRUE(r) << r.error();
    std::int32_t coins = 0;
    bool flag = false;
    // The old entry "9" must be gone afterwards, because reading a list replaces its content. The
    // name below is the opposite case: its element is missing, so the old value stays.
    std::vector<std::string> themes{"9"};
    std::string name = "keep";
    EXPECT_TRUE(r->ReadInt("Coins", coins));
    EXPECT_TRUE(r->ReadBool("Flag", flag));
    r->ReadTextList("Themes", themes);
    r->ReadText("Name", name);
    EXPECT_EQ(coins, 7);
    EXPECT_TRUE(flag);
    EXPECT_EQ(themes, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(name, "keep");
  }
}

TEST(XmlRecord, ReaderRejectsBadValuesAndRoots) {
  EXPECT_FALSE(XmlRecordReader::Parse("<Other/>", "Resources"));
  // An element inside a value breaks the flat form and fails the parse itself. Bad values, as in
  // the next text, pass the parse and fail only when read as a type.
  EXPECT_FALSE(XmlRecordReader::Parse("<Resources><A><B/></A></Resources>", "Resources"));
  auto r = XmlRecordReader::Parse("<Resources><Coins>1e3</Coins><Flag>yes</Flag><Big>2147483648</Big></Resources>",
                                  "Resources");
  ASSERT_TRUE(r);
  std::int32_t v = 5;
  bool b = false;
  EXPECT_FALSE(r->ReadInt("Coins", v));
  // 2147483648 is one above the largest 32-bit signed integer, so it must fail instead of wrapping
  // to a negative number.
  EXPECT_FALSE(r->ReadInt("Big", v));
  EXPECT_FALSE(r->ReadBool("Flag", b));
  EXPECT_EQ(v, 5);
}

TEST(Json, ParseDumpAndLimits) {
  auto j = ParseJson(R"({"a":1,"b":[1.5,2],"c":"x"})");
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["a"], 1);
  EXPECT_EQ(DumpJson(*j), R"({"a":1,"b":[1.5,2],"c":"x"})");
  EXPECT_FALSE(ParseJson("{\"a\":"));
  EXPECT_FALSE(ParseJson(std::string(100, '[') + std::string(100, ']')));
  EXPECT_TRUE(ParseJson(std::string(10, '[') + std::string(10, ']')));
  // These brackets sit inside a string, so the nesting limit must not count them.
  EXPECT_TRUE(ParseJson(R"(["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["])"));
}

}  // namespace
}  // namespace pel
