// The encrypted text file form: Base64 (no line breaks) of the AES-256-ECB/PKCS7 ciphertext of the text's
// UTF-8 bytes. Pure functions with the key passed in; the fallback to plain text is the caller's choice.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace pel {

// Empty when the key is not 32 bytes (a build error caught by data_key.cpp).
std::string EncryptText(std::string_view key, std::string_view text);
// Fails when the text is not Base64, not a whole number of blocks, or has wrong padding.
Result<std::string> DecryptText(std::string_view key, std::string_view text);

}  // namespace pel
