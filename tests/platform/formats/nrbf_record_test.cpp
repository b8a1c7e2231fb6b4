// The strict reader and writer of the one binary record shape.
#include <gtest/gtest.h>

#include "platform/formats/nrbf_record.h"

namespace pel {
namespace {

// Checks a reader and writer fixed to one layout: a class with one string and one 32-bit integer,
// whose library, class and member names come from the shape. The writer fills in the two values,
// and the reader accepts bytes only if what surrounds the values fits the shape. The tests pin the
// exact bytes, round-trip values, then damage valid records. They share kShape, so changing its
// names also changes the bytes the layout test expects.
const NrbfStringIntShape kShape{"Lib, Version=1.0.0.0", "Rec", "Name", "Number"};

TEST(NrbfRecord, LayoutOfAWrittenRecord) {
  const std::string b = NrbfWriteStringInt(kShape, {std::string("ab"), 258});
  // Explicit lengths are needed because the pieces contain zero bytes, where a C string would end.
  // Numbers are little-endian: 258 is 0x0102, so it appears as 02 01 00 00. The 0x14 before the
  // library name is its length, 20.
  const std::string want = std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
                           std::string("\x0c\x02\x00\x00\x00\x14", 6) + "Lib, Version=1.0.0.0" +
                           std::string("\x05\x01\x00\x00\x00\x03", 6) + "Rec" + std::string("\x02\x00\x00\x00\x04", 5) +
                           "Name" + "\x06" + "Number" + std::string("\x01\x00\x08\x02\x00\x00\x00", 7) +
                           std::string("\x06\x03\x00\x00\x00\x02", 6) + "ab" + std::string("\x02\x01\x00\x00\x0b", 5);
  EXPECT_EQ(b, want);
}

TEST(NrbfRecord, RoundTripWithTextAndNull) {
  // A null text must come back as null and not as empty text. 300 does not fit in one byte, so
  // that case needs a longer length prefix.
  for (const NrbfStringIntValue& v : {NrbfStringIntValue{std::string("Multiplayer/Easy"), 12},
                                      NrbfStringIntValue{std::nullopt, -5}, NrbfStringIntValue{std::string(""), 1},
                                      NrbfStringIntValue{std::string(300, 'x'), 2147483647}}) {
    auto r = NrbfReadStringInt(kShape, NrbfWriteStringInt(kShape, v));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->text, v.text);
    EXPECT_EQ(r->number, v.number);
  }
}

TEST(NrbfRecord, EveryTruncationAndTrailingByteIsRejected) {
  const std::string b = NrbfWriteStringInt(kShape, {std::string("Multiplayer/Hard"), 3});
  for (size_t n = 0; n < b.size(); ++n) EXPECT_FALSE(NrbfReadStringInt(kShape, b.substr(0, n))) << n;
  EXPECT_FALSE(NrbfReadStringInt(kShape, b + '\x0b'));
}

TEST(NrbfRecord, ByteFlipsOutsideTheValuesAreRejected) {
  const std::string text = "Multiplayer/Medium";
  const std::string b = NrbfWriteStringInt(kShape, {text, 77});
  const size_t textStart = b.find(text);
  const size_t numberStart = textStart + text.size();
  for (size_t i = 0; i < b.size(); ++i) {
    std::string f = b;
    f[i] = static_cast<char>(f[i] ^ 0x5A);
    auto r = NrbfReadStringInt(kShape, f);
    // The number's four bytes follow the text directly. A flip in either may leave a readable
    // record, so there the test only asks that the values differ.
    const bool inValue = (i >= textStart && i < numberStart + 4);
    if (!inValue) {
      EXPECT_FALSE(r) << "flip at " << i;
    } else if (r) {
      EXPECT_TRUE(r->text != text || r->number != 77);  // a changed value, never the same record silently
    }
  }
}

TEST(NrbfRecord, OtherShapesAreRejected) {
  const NrbfStringIntShape other{"Lib, Version=1.0.0.0", "Other", "Name", "Number"};
  EXPECT_FALSE(NrbfReadStringInt(kShape, NrbfWriteStringInt(other, {std::string("a"), 1})));
  EXPECT_FALSE(NrbfReadStringInt(kShape, std::string(5000, '\0')));
  // Invalid UTF-8 in the value.
  std::string b = NrbfWriteStringInt(kShape, {std::string("ab"), 1});
  // The byte C0 cannot occur in UTF-8. It replaces one byte, so the stored length still fits and
  // only the encoding check can refuse the record.
  b[b.find("ab")] = '\xC0';
  EXPECT_FALSE(NrbfReadStringInt(kShape, b));
}

}  // namespace
}  // namespace pel
