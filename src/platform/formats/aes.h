// AES-256 in ECB mode with PKCS7 padding (OpenSSL EVP), the cipher of the game's encrypted text files.
// ECB without integrity is obfuscation of saved files, not protection: never use it for secrets.
// The key is handed in by the caller (see data_key.h); this file holds no key.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pel {

constexpr size_t kAesKeySize = 32;
constexpr size_t kAesBlockSize = 16;

// None when the key is not 32 bytes.
std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain);
// None when the key is not 32 bytes, the length is not a positive multiple of 16, or the padding is wrong.
std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher);

}  // namespace pel
