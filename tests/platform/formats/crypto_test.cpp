// Base64, AES-256-ECB/PKCS7, the encrypted text form and the digests against published vectors.
#include <gtest/gtest.h>

#include "platform/formats/aes.h"
#include "platform/formats/base64.h"
#include "platform/formats/digest.h"
#include "platform/formats/encrypted_text.h"

namespace pel {
namespace {

// Checks the codecs, the cipher and the digests against known vectors and failing inputs. Unhex
// turns printed hex into raw bytes for keys and blocks, and HexLower goes the other way for
// comparisons. Encrypted text is layered: EncryptText pads and encrypts, then encodes as Base64,
// and DecryptText undoes this in reverse and gives no value when a stage fails.
std::string Unhex(std::string_view hex) {
  std::string out;
  // Testing i + 1 against the size ignores an odd last digit and avoids the underflow that size()
  // - 1 would have on empty text.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

TEST(Base64, Rfc4648Vectors) {
  const char* cases[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                            {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto& c : cases) {
    EXPECT_EQ(Base64Encode(c[0]), c[1]);
    EXPECT_EQ(Base64Decode(c[1]), std::optional<std::string>(c[0])) << c[1];
  }
  // Bytes fb ff split into the six-bit values 62, 63 and 60, which reaches the symbols + and /
  // that the cases above do not use.
  EXPECT_EQ(Base64Encode("\xfb\xff"), "+/8=");
}

// Spaces and line breaks are skipped, but length, padding and unused bits must be exact. In "Zh=="
// the h is 33, binary 100001, whose low four bits would be lost, so it is refused; the g of "Zg=="
// is 32 and has those bits clear.
TEST(Base64, DecodeIsStrict) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"Zm9v", true},       {"Zm9\nv", true},  {" Zm9v ", true},  {"Zm9", false},    {"Zm=v", false},
      {"Zg==Zg==", false},  {"Z===", false},   {"Zh==", false},   {"Zm9-", false},   {"<Resources>", false},
      {"Zm8=", true},       {"Zm9=", false},   {"====", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text).has_value(), c.ok) << c.text;
}

TEST(Aes, Sp800_38aEcbAes256) {
  const std::string key = Unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172a");
  auto c = AesEcbEncrypt(key, plain);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->size(), 32u);  // one data block and one full padding block
  // ECB encrypts each block on its own, so the first 16 bytes match the vector even though a
  // padding block follows.
  EXPECT_EQ(HexLower(c->substr(0, 16)), "f3eed1bdb5d2a03c064b5a7e3db181f8");
  EXPECT_EQ(AesEcbDecrypt(key, *c), std::optional<std::string>(plain));
}

TEST(Aes, WrongKeyLengthOrBlockCountFails) {
  const std::string key(32, 'k');
  EXPECT_FALSE(AesEcbEncrypt("short", "x"));
  EXPECT_FALSE(AesEcbDecrypt(key, ""));
  EXPECT_FALSE(AesEcbDecrypt(key, std::string(15, 'a')));
}

TEST(EncryptedText, EmptyTextIsOnePaddingBlock) {
  const std::string key = "01234567890123456789012345678901";
  const std::string e = EncryptText(key, "");
  EXPECT_EQ(e.size(), 24u);  // Base64 of 16 bytes
  // 16 bytes are five groups of three and one byte over, so the last group of four characters ends
  // in two padding signs.
  EXPECT_EQ(e.substr(22), "==");
  auto d = DecryptText(key, e);
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, "");
}

TEST(EncryptedText, RoundTripAndFailures) {
  const std::string key = "01234567890123456789012345678901";
  const std::string text = "<Resources>\n  <Coins>100</Coins>\n</Resources> \xC3\xA9";
  auto d = DecryptText(key, EncryptText(key, text));
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, text);
  EXPECT_FALSE(DecryptText(key, text));                    // not Base64
  EXPECT_FALSE(DecryptText(key, "Zm9vYmFy"));              // not whole blocks
  // The wrong key shows up in the padding of the last block. Garbage can by chance end in valid
  // padding, such as a single 01 byte, so fixed key and text keep this result repeatable.
  EXPECT_FALSE(DecryptText("10987654321098765432109876543210", EncryptText(key, text)));  // wrong key: padding
}

TEST(Digest, PublishedVectors) {
  EXPECT_EQ(HexLower(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(HexLower(Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(HexLower(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

}  // namespace
}  // namespace pel
