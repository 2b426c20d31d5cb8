#include "plugins/file/checksums/hash_alg_md5_engine.h"

#include <openssl/evp.h>

#include "core/base/exception.h"
#include "platform/crypto_library.h"

namespace quillon {

struct TMD5Context {
  TMD5Context() : context(Crypto().EVP_MD_CTX_new()) {
    if (!context) throw Exception("Out of memory for an MD5 digest");
  }
  ~TMD5Context() { Crypto().EVP_MD_CTX_free(context); }
  EVP_MD_CTX* context;
};

MD5_CTX::MD5_CTX() : state(std::make_unique<TMD5Context>()) {}
MD5_CTX::~MD5_CTX() = default;

void THashAlgMD5Engine::MD5Init(MD5_CTX& context) {
  const TCryptoLibrary& crypto = Crypto();
  if (crypto.EVP_DigestInit_ex(context.state->context, crypto.EVP_md5(), nullptr) != 1) {
    throw Exception("MD5 is not available from the cryptography library");
  }
}

void THashAlgMD5Engine::MD5Update(MD5_CTX& context, const uint8_t* input, std::size_t length) {
  if (length == 0) return;
  if (Crypto().EVP_DigestUpdate(context.state->context, input, length) != 1) throw Exception("MD5 update failed");
}

void THashAlgMD5Engine::MD5Final(uint8_t digest[16], MD5_CTX& context) {
  unsigned int written = 0;
  if (Crypto().EVP_DigestFinal_ex(context.state->context, digest, &written) != 1 || written != 16) {
    throw Exception("MD5 final failed");
  }
}

}  // namespace quillon
