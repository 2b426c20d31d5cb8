/*
 * Runs Blowfish through OpenSSL's EVP interface, with every context drawn from one private library
 * context that holds the legacy provider. An ECB context made in the constructor serves as the
 * block function behind byte-wise feedback, the zero vector and short last blocks, while
 * whole-block chaining uses two CBC contexts made on demand. The register or chain belongs to the
 * caller and is updated by the CFB and CBC calls, so it must be passed on from one call to the
 * next. The const methods still work on these shared contexts, so calls on one object must not
 * overlap.
 */
#include "core/utils/blowfish_cipher.h"

#include <string.h>

#include <cstring>
#include <mutex>
#include <string>

#include "core/base/exception.h"
#include "platform/crypto_library.h"

namespace quillon {

namespace {

// OpenSSL 3 keeps Blowfish in its legacy provider. It is loaded into a library context of
// our own, so the rest of the process keeps OpenSSL's defaults untouched.
class LegacyContext {
 public:
  // The local static is built once, on the first call, even when threads race for it. A failed
  // load is remembered as null, so later calls report the same failure without trying again.
  static OSSL_LIB_CTX* Get() {
    static LegacyContext instance;
    return instance.context_;
  }

 private:
  LegacyContext() {
    const TCryptoLibrary& crypto = Crypto();
    context_ = crypto.OSSL_LIB_CTX_new();
    if (context_ == nullptr) return;
    // Loading any provider by name stops OpenSSL from adding the default one by itself, so both
    // are named here.
    if (crypto.OSSL_PROVIDER_load(context_, "legacy") == nullptr ||
        crypto.OSSL_PROVIDER_load(context_, "default") == nullptr) {
      crypto.OSSL_LIB_CTX_free(context_);
      context_ = nullptr;
    }
  }
  // Kept for the life of the process: ciphers may be in use while static objects go away.
  OSSL_LIB_CTX* context_ = nullptr;
};

[[noreturn]] void Fail(const char* what) {
  throw Exception(std::string("Blowfish cipher: ") + what);
}

// Returns a keyed context with padding off, which the caller must free. Every failure throws,
// after releasing what was acquired.
EVP_CIPHER_CTX* NewContext(const char* name, std::string_view key, int encrypt) {
  const TCryptoLibrary& crypto = Crypto();
  OSSL_LIB_CTX* library = LegacyContext::Get();
  if (library == nullptr) Fail("the OpenSSL legacy provider could not be loaded");
  EVP_CIPHER* cipher = crypto.EVP_CIPHER_fetch(library, name, nullptr);
  if (cipher == nullptr) Fail("the OpenSSL legacy provider offers no Blowfish");
  EVP_CIPHER_CTX* context = crypto.EVP_CIPHER_CTX_new();
  // The order matters: the cipher is set without a key, then the key length, then the key. Given
  // in the first call, the key would be read at Blowfish's default length of 16 bytes, past the
  // end of a 5-byte key.
  bool ok = context != nullptr && crypto.EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, encrypt, nullptr) == 1 &&
            crypto.EVP_CIPHER_CTX_set_key_length(context, int(key.size())) == 1 &&
            crypto.EVP_CipherInit_ex2(context, nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                                      encrypt, nullptr) == 1 &&
            crypto.EVP_CIPHER_CTX_set_padding(context, 0) == 1;
  // The context holds its own reference to the cipher, so ours can go whether or not the setup
  // succeeded.
  crypto.EVP_CIPHER_free(cipher);
  if (!ok) {
    crypto.EVP_CIPHER_CTX_free(context);
    Fail("the key could not be set");
  }
  return context;
}

// Expects whole blocks. With padding off, OpenSSL then returns exactly as many bytes as it took,
// and any other count is treated as a failure.
void Run(EVP_CIPHER_CTX* context, const uint8_t* in, uint8_t* out, std::size_t count) {
  int written = 0;
  if (Crypto().EVP_CipherUpdate(context, out, &written, in, int(count)) != 1 || std::size_t(written) != count)
    Fail("a block could not be processed");
}

}  // namespace

struct TBlowfishCipher::Context {
  std::string key;
  // Set up for encryption only: cipher feedback enciphers its register in both directions, so
  // block decryption is not needed.
  EVP_CIPHER_CTX* ecb = nullptr;
  // Made on first use: each costs a key schedule, and texts need only the block function.
  EVP_CIPHER_CTX* cbcEncrypt = nullptr;
  EVP_CIPHER_CTX* cbcDecrypt = nullptr;

  ~Context() {
    // A context exists only once the library was loaded; without one there is nothing to free.
    if (ecb != nullptr || cbcEncrypt != nullptr || cbcDecrypt != nullptr) {
      const TCryptoLibrary& crypto = Crypto();
      crypto.EVP_CIPHER_CTX_free(ecb);
      crypto.EVP_CIPHER_CTX_free(cbcEncrypt);
      crypto.EVP_CIPHER_CTX_free(cbcDecrypt);
    }
    // A plain memset just before the string dies could be optimised away; explicit_bzero is not.
    explicit_bzero(key.data(), key.size());
  }

  // Passing neither cipher nor key replaces just the starting vector and keeps the key schedule.
  // Each call therefore starts from the caller's chain, whatever the context processed before.
  EVP_CIPHER_CTX* Cbc(bool encrypt, const Block& chain) {
    EVP_CIPHER_CTX*& context = encrypt ? cbcEncrypt : cbcDecrypt;
    if (context == nullptr) context = NewContext("BF-CBC", key, encrypt ? 1 : 0);
    if (Crypto().EVP_CipherInit_ex2(context, nullptr, nullptr, chain.data(), encrypt ? 1 : 0, nullptr) != 1)
      Fail("the chain could not be set");
    return context;
  }
};

TBlowfishCipher::TBlowfishCipher(std::string_view key) {
  if (key.empty() || key.size() > 56) Fail("the key must hold 1 to 56 bytes");
  auto context = new Context;
  // The destructor does not run for an object whose constructor throws, so the half-built context
  // is deleted here.
  try {
    context->key.assign(key);
    context->ecb = NewContext("BF-ECB", key, 1);
  } catch (...) {
    delete context;
    throw;
  }
  context_ = context;
}

TBlowfishCipher::~TBlowfishCipher() { delete context_; }

TBlowfishCipher::Block TBlowfishCipher::EncryptBlock(const Block& block) const {
  Block out;
  Run(context_->ecb, block.data(), out.data(), kBlockSize);
  return out;
}

void TBlowfishCipher::EncryptCfb8(Block& shiftRegister, const uint8_t* in, uint8_t* out, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    Block key = EncryptBlock(shiftRegister);
    uint8_t cipher = in[i] ^ key[0];
    // Drops the oldest byte and appends the cipher byte: a register of 1 2 3 4 5 6 7 8 becomes 2 3
    // 4 5 6 7 8 c. The regions overlap, hence memmove.
    std::memmove(shiftRegister.data(), shiftRegister.data() + 1, kBlockSize - 1);
    shiftRegister[kBlockSize - 1] = cipher;
    out[i] = cipher;
  }
}

void TBlowfishCipher::DecryptCfb8(Block& shiftRegister, const uint8_t* in, uint8_t* out, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    Block key = EncryptBlock(shiftRegister);
    // Kept before out[i] is written, because in may be the same buffer and the register must
    // receive the cipher byte, not the plain one.
    uint8_t cipher = in[i];
    std::memmove(shiftRegister.data(), shiftRegister.data() + 1, kBlockSize - 1);
    shiftRegister[kBlockSize - 1] = cipher;
    out[i] = cipher ^ key[0];
  }
}

void TBlowfishCipher::EncryptCbc(Block& chain, const uint8_t* in, uint8_t* out, std::size_t count) const {
  if (count % kBlockSize != 0) Fail("chained data must be whole blocks");
  // With no data there is no last block to copy, and the chain stays as it was.
  if (count == 0) return;
  Run(context_->Cbc(true, chain), in, out, count);
  std::memcpy(chain.data(), out + count - kBlockSize, kBlockSize);
}

void TBlowfishCipher::DecryptCbc(Block& chain, const uint8_t* in, uint8_t* out, std::size_t count) const {
  if (count % kBlockSize != 0) Fail("chained data must be whole blocks");
  if (count == 0) return;
  Block last;
  std::memcpy(last.data(), in + count - kBlockSize, kBlockSize);  // in may be out
  Run(context_->Cbc(false, chain), in, out, count);
  // Assigned only after the run, since Cbc takes the old chain as its starting vector.
  chain = last;
}

// XOR undoes itself, so the same call enciphers and deciphers. The chain is not advanced, which
// makes this a step for the end of the data: for 3 bytes, the first 3 bytes of the enciphered
// chain are used and the other 5 ignored.
void TBlowfishCipher::XorShortBlock(const Block& chain, const uint8_t* in, uint8_t* out, std::size_t count) const {
  if (count >= kBlockSize) Fail("a short block holds fewer than 8 bytes");
  Block key = EncryptBlock(chain);
  for (std::size_t i = 0; i < count; ++i) out[i] = in[i] ^ key[i];
}

}  // namespace quillon
