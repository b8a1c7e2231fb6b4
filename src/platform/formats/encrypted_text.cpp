// Base64 around the AES helpers.
#include "platform/formats/encrypted_text.h"

#include "platform/formats/aes.h"
#include "platform/formats/base64.h"

namespace pel {

// Chains the cipher and Base64, in opposite orders for the two directions. EncryptText reports
// failure as empty text, DecryptText as an error message.
std::string EncryptText(std::string_view key, std::string_view text) {
  auto c = AesEcbEncrypt(key, text);
  return c ? Base64Encode(*c) : std::string();
}

Result<std::string> DecryptText(std::string_view key, std::string_view text) {
  auto bytes = Base64Decode(text);
  if (!bytes) return Result<std::string>::Fail("not Base64 text");
  // Tested before the cipher runs so that a wrong length gets its own message; empty input ends
  // here too.
  if (bytes->empty() || bytes->size() % kAesBlockSize != 0)
    return Result<std::string>::Fail("length is not a whole number of cipher blocks");
  auto plain = AesEcbDecrypt(key, *bytes);
  if (!plain) return Result<std::string>::Fail("bad padding");
  return std::move(*plain);
}

}  // namespace pel
