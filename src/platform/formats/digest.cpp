// One-shot EVP digest calls.
#include "platform/formats/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace pel {
namespace {

// Hashes data in single OpenSSL calls and returns the raw digest bytes. Sha256 and Md5 differ in
// the algorithm they hand to Digest, while HmacSha256 makes its own keyed call. A failed call
// gives an empty string.
std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(data.data(), data.size(), out, &n, md, nullptr) != 1) return {};
  return std::string(reinterpret_cast<char*>(out), n);
}

}  // namespace

std::string Sha256(std::string_view data) { return Digest(EVP_sha256(), data); }
std::string Md5(std::string_view data) { return Digest(EVP_md5(), data); }

std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), out, &n))
    return {};
  return std::string(reinterpret_cast<char*>(out), n);
}

std::string HexLower(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  // Reading as unsigned char keeps c >> 4 within 0 to 15 for bytes from 0x80 up; 0xAF gives "af".
  for (unsigned char c : bytes) {
    s += kHex[c >> 4];
    s += kHex[c & 15];
  }
  return s;
}

}  // namespace pel
