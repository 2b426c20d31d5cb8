/*
 * Fills tables of OpenSSL function pointers by looking each one up by name, once per library.
 * Crypto() and Ssl() work alike: the first caller runs the loader under a once flag, and the table
 * and failure text it leaves in function statics serve every later call. A loader that returns
 * with a failure text is not run again, so each later call throws the same message.
 */
#include "platform/crypto_library.h"

#include <mutex>
#include <string>

#include "core/base/exception.h"
#include "platform/system_library.h"

namespace quillon {

namespace {

constexpr const char* kCryptoName = "libcrypto.so.3";
constexpr const char* kSslName = "libssl.so.3";

// The member's spelling is also the symbol looked up, so both must match exactly; uses need locals
// called library and functions.
#define QUILLON_BIND(name) library.Bind(#name, functions.name)

TCryptoLibrary LoadCrypto(std::string& failure) {
  // The braces null every pointer, so a struct member without a bind line below stays null: a
  // function added to the struct needs its line here too.
  TCryptoLibrary functions{};
  TSystemLibrary library(kCryptoName);
  QUILLON_BIND(EVP_CIPHER_CTX_new);
  QUILLON_BIND(EVP_CIPHER_CTX_free);
  QUILLON_BIND(EVP_CIPHER_CTX_set_padding);
  QUILLON_BIND(EVP_CIPHER_CTX_set_key_length);
  QUILLON_BIND(EVP_CIPHER_CTX_ctrl);
  QUILLON_BIND(EVP_CipherInit_ex2);
  QUILLON_BIND(EVP_CipherUpdate);
  QUILLON_BIND(EVP_CipherFinal_ex);
  QUILLON_BIND(EVP_EncryptInit_ex);
  QUILLON_BIND(EVP_EncryptUpdate);
  QUILLON_BIND(EVP_EncryptFinal_ex);
  QUILLON_BIND(EVP_DecryptInit_ex);
  QUILLON_BIND(EVP_DecryptUpdate);
  QUILLON_BIND(EVP_DecryptFinal_ex);
  QUILLON_BIND(EVP_CIPHER_fetch);
  QUILLON_BIND(EVP_CIPHER_free);
  QUILLON_BIND(EVP_aes_256_ecb);
  QUILLON_BIND(EVP_aes_256_gcm);
  QUILLON_BIND(EVP_md5);
  QUILLON_BIND(EVP_MD_CTX_new);
  QUILLON_BIND(EVP_MD_CTX_free);
  QUILLON_BIND(EVP_DigestInit_ex);
  QUILLON_BIND(EVP_DigestUpdate);
  QUILLON_BIND(EVP_DigestFinal_ex);
  QUILLON_BIND(OSSL_LIB_CTX_new);
  QUILLON_BIND(OSSL_LIB_CTX_free);
  QUILLON_BIND(OSSL_PROVIDER_load);
  QUILLON_BIND(SHA1);
  QUILLON_BIND(SHA256);
  QUILLON_BIND(RAND_bytes);
  QUILLON_BIND(X509_STORE_CTX_get_error);
  QUILLON_BIND(X509_STORE_CTX_set_error);
  // Taken after the last bind, so that a function the library lacks can be reported as well as a
  // failed open.
  failure = library.Failure();
  return functions;
}

TSslLibrary LoadSsl(std::string& failure) {
  TSslLibrary functions{};
  TSystemLibrary library(kSslName);
  QUILLON_BIND(SSL_CTX_get_verify_mode);
  QUILLON_BIND(SSL_CTX_set_verify);
  failure = library.Failure();
  return functions;
}

#undef QUILLON_BIND

}  // namespace

const TCryptoLibrary& Crypto() {
  static std::once_flag once;
  static TCryptoLibrary functions;
  static std::string failure;
  // call_once makes concurrent first callers wait and publishes the loader's writes to them, so
  // the reads below need no lock.
  std::call_once(once, [] { functions = LoadCrypto(failure); });
  if (!failure.empty()) throw Exception(failure);
  return functions;
}

const TSslLibrary& Ssl() {
  static std::once_flag once;
  static TSslLibrary functions;
  static std::string failure;
  std::call_once(once, [] { functions = LoadSsl(failure); });
  if (!failure.empty()) throw Exception(failure);
  return functions;
}

}  // namespace quillon
