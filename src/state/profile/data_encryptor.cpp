// Thin layer over platform/formats with the configured key; the key never reaches a log line.
#include "state/profile/data_encryptor.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/formats/data_key.h"
#include "platform/formats/encrypted_text.h"

namespace pel {

// Wraps the text cipher with one key, fetched on each call. TryDecrypt passes a failure on to the
// caller, while Decrypt logs it and returns its input.
std::string DataEncryptor::Encrypt(std::string_view text) { return EncryptText(DataKey(), text); }

Result<std::string> DataEncryptor::TryDecrypt(std::string_view text) { return DecryptText(DataKey(), text); }

std::string DataEncryptor::Decrypt(std::string_view text) {
  auto plain = DecryptText(DataKey(), text);
  if (plain) return std::move(plain.value());
  LogWarning("DataEncryptor", "text does not decrypt (" + plain.error() + "); used as plain text");
  return std::string(text);
}

std::string DataEncryptor::GetEncryptedString(std::string_view text) {
  std::string s = Encrypt(text);
  // Base64 can contain "/", which would split a path; "#" is outside its alphabet, so the swap
  // stays unambiguous.
  std::replace(s.begin(), s.end(), '/', '#');
  return s;
}

}  // namespace pel
