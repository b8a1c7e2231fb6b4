// EVP wrappers; one context per call, freed on every path.
#include "platform/formats/aes.h"

#include <openssl/evp.h>

#include <memory>

namespace pel {
namespace {

// Encrypts or decrypts a whole buffer in one call, with both public functions passing their
// direction to Run. Run checks the key and input sizes, sets up the cipher, then sends the data
// through an update and a final step; a failure in either gives none. The deleter here releases
// the context on each return.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

std::optional<std::string> Run(bool encrypt, std::string_view key, std::string_view in) {
  if (key.size() != kAesKeySize) return std::nullopt;
  if (in.size() > static_cast<size_t>(1) << 30) return std::nullopt;  // EVP takes int lengths
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // One spare block is enough, since padding adds 1 to 16 bytes: 16 bytes of plain text become 32.
  std::string out(in.size() + kAesBlockSize, '\0');
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                       reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // Writes after the n1 bytes already produced. When decrypting, this step checks the padding.
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

}  // namespace

std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain) { return Run(true, key, plain); }

std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher) {
  if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return std::nullopt;
  return Run(false, key, cipher);
}

}  // namespace pel
