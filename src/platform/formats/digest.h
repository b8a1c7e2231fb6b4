// Message digests over OpenSSL EVP: SHA-256, HMAC-SHA256 and MD5 (MD5 only where an outside format names
// it, never for security). Results are raw bytes; HexLower turns them into text.
#pragma once
#include <string>
#include <string_view>

namespace pel {

std::string Sha256(std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);
std::string Md5(std::string_view data);
std::string HexLower(std::string_view bytes);

}  // namespace pel
