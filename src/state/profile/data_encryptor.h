// The cipher functions of the game's encrypted text files (AES-256-ECB, PKCS7, Base64) with the build's
// data key. Text that does not decrypt is handed back unchanged, so plain files still read. This is an
// obfuscation of saved files, not a protection: nothing secret is kept with it. No state.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace pel {

class DataEncryptor {
 public:
  // The encrypted text form of `text`.
  static std::string Encrypt(std::string_view text);
  // The plain text; text that is not Base64, not whole cipher blocks or wrongly padded is logged (without
  // its content) and returned unchanged.
  static std::string Decrypt(std::string_view text);
  // Like Decrypt, but tells the caller whether the text was encrypted (no log line).
  static Result<std::string> TryDecrypt(std::string_view text);
  // Encrypt(text) with every "/" replaced by "#", for use as a folder or file name.
  static std::string GetEncryptedString(std::string_view text);
};

}  // namespace pel
