#include "platform/crypto_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "core/base/exception.h"

namespace quillon {

namespace {

constexpr const char* kCryptoName = "libcrypto.so.3";
constexpr const char* kSslName = "libssl.so.3";

// Never closed: both libraries stay in the process until it exits, as if linked.
void* Open(const char* library, std::string& failure) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    failure = std::string(library) + " cannot be loaded: " + (reason ? reason : "unknown reason");
  }
  return handle;
}

template <typename F>
void Bind(void* handle, const char* library, const char* name, F& function, std::string& failure) {
  function = reinterpret_cast<F>(::dlsym(handle, name));
  if (function == nullptr && failure.empty()) failure = std::string(library) + " lacks " + name;
}

#define QUILLON_BIND(library, name) Bind(handle, library, #name, functions.name, failure)

TCryptoLibrary LoadCrypto(std::string& failure) {
  TCryptoLibrary functions{};
  void* handle = Open(kCryptoName, failure);
  if (handle == nullptr) return functions;
  QUILLON_BIND(kCryptoName, EVP_CIPHER_CTX_new);
  QUILLON_BIND(kCryptoName, EVP_CIPHER_CTX_free);
  QUILLON_BIND(kCryptoName, EVP_CIPHER_CTX_set_padding);
  QUILLON_BIND(kCryptoName, EVP_CIPHER_CTX_set_key_length);
  QUILLON_BIND(kCryptoName, EVP_CIPHER_CTX_ctrl);
  QUILLON_BIND(kCryptoName, EVP_CipherInit_ex2);
  QUILLON_BIND(kCryptoName, EVP_CipherUpdate);
  QUILLON_BIND(kCryptoName, EVP_CipherFinal_ex);
  QUILLON_BIND(kCryptoName, EVP_EncryptInit_ex);
  QUILLON_BIND(kCryptoName, EVP_EncryptUpdate);
  QUILLON_BIND(kCryptoName, EVP_EncryptFinal_ex);
  QUILLON_BIND(kCryptoName, EVP_DecryptInit_ex);
  QUILLON_BIND(kCryptoName, EVP_DecryptUpdate);
  QUILLON_BIND(kCryptoName, EVP_DecryptFinal_ex);
  QUILLON_BIND(kCryptoName, EVP_CIPHER_fetch);
  QUILLON_BIND(kCryptoName, EVP_CIPHER_free);
  QUILLON_BIND(kCryptoName, EVP_aes_256_ecb);
  QUILLON_BIND(kCryptoName, EVP_aes_256_gcm);
  QUILLON_BIND(kCryptoName, EVP_md5);
  QUILLON_BIND(kCryptoName, EVP_MD_CTX_new);
  QUILLON_BIND(kCryptoName, EVP_MD_CTX_free);
  QUILLON_BIND(kCryptoName, EVP_DigestInit_ex);
  QUILLON_BIND(kCryptoName, EVP_DigestUpdate);
  QUILLON_BIND(kCryptoName, EVP_DigestFinal_ex);
  QUILLON_BIND(kCryptoName, OSSL_LIB_CTX_new);
  QUILLON_BIND(kCryptoName, OSSL_LIB_CTX_free);
  QUILLON_BIND(kCryptoName, OSSL_PROVIDER_load);
  QUILLON_BIND(kCryptoName, SHA1);
  QUILLON_BIND(kCryptoName, SHA256);
  QUILLON_BIND(kCryptoName, RAND_bytes);
  QUILLON_BIND(kCryptoName, X509_STORE_CTX_get_error);
  QUILLON_BIND(kCryptoName, X509_STORE_CTX_set_error);
  return functions;
}

TSslLibrary LoadSsl(std::string& failure) {
  TSslLibrary functions{};
  void* handle = Open(kSslName, failure);
  if (handle == nullptr) return functions;
  QUILLON_BIND(kSslName, SSL_CTX_get_verify_mode);
  QUILLON_BIND(kSslName, SSL_CTX_set_verify);
  return functions;
}

#undef QUILLON_BIND

}  // namespace

const TCryptoLibrary& Crypto() {
  static std::once_flag once;
  static TCryptoLibrary functions;
  static std::string failure;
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
