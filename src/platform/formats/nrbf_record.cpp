// Record layout written and expected, field by field:
//   SerializationHeader  0x00, RootId=1, HeaderId=-1, Major=1, Minor=0
//   BinaryLibrary        0x0C, LibraryId=2, LibraryName
//   ClassWithMembersAndTypes 0x05, ObjectId=1, ClassName, MemberCount=2, the two member names,
//                        BinaryTypes {String=1, Primitive=0}, PrimitiveType Int32=8, LibraryId=2
//   string member        BinaryObjectString 0x06, ObjectId=3, value   | ObjectNull 0x0A
//   int member           4 bytes little-endian
//   MessageEnd           0x0B
// Strings are length-prefixed (7-bit variable length, at most 5 bytes) UTF-8.
#include "platform/formats/nrbf_record.h"

namespace pel {
namespace {

// Writes and strictly reads one fixed binary record holding an optional string and a 32-bit
// integer. The writer appends the fields in order with PutI32 and PutString; the reader walks the
// same order through a Reader cursor, comparing the fixed fields with these constants and the
// names with the given shape. The two public functions must therefore change together, field by
// field. The first mismatch ends the read with an error.
constexpr std::uint8_t kHeader = 0x00, kClassWithMembersAndTypes = 0x05, kObjectString = 0x06, kObjectNull = 0x0A,
                       kMessageEnd = 0x0B, kLibrary = 0x0C;
constexpr std::uint8_t kBinaryTypePrimitive = 0, kBinaryTypeString = 1, kPrimitiveInt32 = 8;
constexpr std::int32_t kRootId = 1, kLibraryId = 2, kStringId = 3;

// Shifting instead of copying memory gives the same little-endian bytes on any host; -1 becomes FF
// FF FF FF.
void PutI32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The length goes out seven bits at a time, low bits first, with the high bit set while more
// follow: 300 becomes AC 02. The do loop makes an empty string still write its single zero length
// byte.
void PutString(std::string& out, std::string_view s) {
  auto n = static_cast<std::uint32_t>(s.size());
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    out += static_cast<char>(b);
  } while (n);
  out.append(s);
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for code point 0, as well as surrogates and values
    // past 10FFFF, so a code point has one accepted spelling.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// A cursor over borrowed bytes, which must outlive it. Reads check what is left before moving, and
// as i_ never passes the end, size minus i_ cannot wrap. A failed read may already have consumed
// bytes, so callers stop at the first false.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool Byte(std::uint8_t& v) {
    if (i_ >= b_.size()) return false;
    v = static_cast<std::uint8_t>(b_[i_++]);
    return true;
  }
  bool ExpectByte(std::uint8_t want) {
    std::uint8_t v;
    return Byte(v) && v == want;
  }
  bool I32(std::int32_t& v) {
    if (b_.size() - i_ < 4) return false;
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b_[i_ + k])) << (8 * k);
    i_ += 4;
    v = static_cast<std::int32_t>(u);
    return true;
  }
  bool ExpectI32(std::int32_t want) {
    std::int32_t v;
    return I32(v) && v == want;
  }
  bool String(std::string& s, size_t maxBytes) {
    std::uint32_t n = 0;
    for (int k = 0;; ++k) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      // The fifth byte may carry three bits at most, 28 to 30, and no continuation flag, which
      // keeps the length below 2^31.
      if (k == 4 && (b & 0xF8)) return false;  // more than 31 bits
      n |= static_cast<std::uint32_t>(b & 0x7F) << (7 * k);
      if (!(b & 0x80)) break;
      if (k == 4) return false;
    }
    // The length is held against the limit and the remaining bytes before the copy, so an
    // oversized one neither allocates nor reads past the end.
    if (n > maxBytes || n > b_.size() - i_) return false;
    s.assign(b_.substr(i_, n));
    i_ += n;
    return ValidUtf8(s);
  }
  bool ExpectString(std::string_view want) {
    std::string s;
    return String(s, kNrbfMaxStringBytes) && s == want;
  }
  bool AtEnd() const { return i_ == b_.size(); }

 private:
  std::string_view b_;
  size_t i_ = 0;
};

}  // namespace

// The result reads back with NrbfReadStringInt only if each string is valid UTF-8 of at most 1024
// bytes and the whole record stays within 4096 bytes.
std::string NrbfWriteStringInt(const NrbfStringIntShape& shape, const NrbfStringIntValue& value) {
  std::string out;
  out += static_cast<char>(kHeader);
  PutI32(out, kRootId);
  PutI32(out, -1);
  PutI32(out, 1);
  PutI32(out, 0);
  out += static_cast<char>(kLibrary);
  PutI32(out, kLibraryId);
  PutString(out, shape.libraryName);
  out += static_cast<char>(kClassWithMembersAndTypes);
  PutI32(out, kRootId);
  PutString(out, shape.className);
  PutI32(out, 2);
  PutString(out, shape.stringMember);
  PutString(out, shape.intMember);
  out += static_cast<char>(kBinaryTypeString);
  out += static_cast<char>(kBinaryTypePrimitive);
  out += static_cast<char>(kPrimitiveInt32);
  PutI32(out, kLibraryId);
  // Absent and empty text stay distinct: absent is one tag byte, empty is a tag, an id and a zero
  // length.
  if (value.text) {
    out += static_cast<char>(kObjectString);
    PutI32(out, kStringId);
    PutString(out, *value.text);
  } else {
    out += static_cast<char>(kObjectNull);
  }
  PutI32(out, value.number);
  out += static_cast<char>(kMessageEnd);
  return out;
}

Result<NrbfStringIntValue> NrbfReadStringInt(const NrbfStringIntShape& shape, std::string_view bytes) {
  using R = Result<NrbfStringIntValue>;
  if (bytes.size() > kNrbfMaxBytes) return R::Fail("nrbf: record too long");
  Reader r(bytes);
  if (!r.ExpectByte(kHeader) || !r.ExpectI32(kRootId) || !r.ExpectI32(-1) || !r.ExpectI32(1) || !r.ExpectI32(0))
    return R::Fail("nrbf: bad serialization header");
  if (!r.ExpectByte(kLibrary) || !r.ExpectI32(kLibraryId) || !r.ExpectString(shape.libraryName))
    return R::Fail("nrbf: bad library record");
  if (!r.ExpectByte(kClassWithMembersAndTypes) || !r.ExpectI32(kRootId) || !r.ExpectString(shape.className) ||
      !r.ExpectI32(2) || !r.ExpectString(shape.stringMember) || !r.ExpectString(shape.intMember) ||
      !r.ExpectByte(kBinaryTypeString) || !r.ExpectByte(kBinaryTypePrimitive) || !r.ExpectByte(kPrimitiveInt32) ||
      !r.ExpectI32(kLibraryId))
    return R::Fail("nrbf: bad class record");
  NrbfStringIntValue v;
  std::uint8_t tag;
  if (!r.Byte(tag)) return R::Fail("nrbf: truncated");
  if (tag == kObjectString) {
    std::string s;
    if (!r.ExpectI32(kStringId) || !r.String(s, kNrbfMaxStringBytes)) return R::Fail("nrbf: bad string record");
    v.text = std::move(s);
  } else if (tag != kObjectNull) {
    return R::Fail("nrbf: unexpected member record");
  }
  if (!r.I32(v.number)) return R::Fail("nrbf: truncated");
  if (!r.ExpectByte(kMessageEnd) || !r.AtEnd()) return R::Fail("nrbf: bad message end");
  return v;
}

}  // namespace pel
