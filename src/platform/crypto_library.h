// OpenSSL's libcrypto and libssl, opened on first use rather than with the engine: a run that
// neither ciphers, hashes nor checks a certificate binds none of their thousands of symbols.
#pragma once

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace quillon {

// The functions the engine and its packages call, named as the library names them.
struct TCryptoLibrary {
  decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
  decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
  decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding;
  decltype(&::EVP_CIPHER_CTX_set_key_length) EVP_CIPHER_CTX_set_key_length;
  decltype(&::EVP_CIPHER_CTX_ctrl) EVP_CIPHER_CTX_ctrl;
  decltype(&::EVP_CipherInit_ex2) EVP_CipherInit_ex2;
  decltype(&::EVP_CipherUpdate) EVP_CipherUpdate;
  decltype(&::EVP_CipherFinal_ex) EVP_CipherFinal_ex;
  decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex;
  decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate;
  decltype(&::EVP_EncryptFinal_ex) EVP_EncryptFinal_ex;
  decltype(&::EVP_DecryptInit_ex) EVP_DecryptInit_ex;
  decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate;
  decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex;
  decltype(&::EVP_CIPHER_fetch) EVP_CIPHER_fetch;
  decltype(&::EVP_CIPHER_free) EVP_CIPHER_free;
  decltype(&::EVP_aes_256_ecb) EVP_aes_256_ecb;
  decltype(&::EVP_aes_256_gcm) EVP_aes_256_gcm;
  decltype(&::EVP_md5) EVP_md5;
  decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
  decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
  decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
  decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
  decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
  decltype(&::OSSL_LIB_CTX_new) OSSL_LIB_CTX_new;
  decltype(&::OSSL_LIB_CTX_free) OSSL_LIB_CTX_free;
  decltype(&::OSSL_PROVIDER_load) OSSL_PROVIDER_load;
  decltype(&::SHA1) SHA1;
  decltype(&::SHA256) SHA256;
  decltype(&::RAND_bytes) RAND_bytes;
  decltype(&::X509_STORE_CTX_get_error) X509_STORE_CTX_get_error;
  decltype(&::X509_STORE_CTX_set_error) X509_STORE_CTX_set_error;
};

// The TLS library's part: only the HTTP client's certificate hook, which runs once libcurl
// has loaded it anyway.
struct TSslLibrary {
  decltype(&::SSL_CTX_get_verify_mode) SSL_CTX_get_verify_mode;
  decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify;
};

// Each loads its library once and is then free to call from any thread. Raises Exception naming
// the library and the loader's reason, or the function it lacks, when it cannot be used.
const TCryptoLibrary& Crypto();
const TSslLibrary& Ssl();

}  // namespace quillon
