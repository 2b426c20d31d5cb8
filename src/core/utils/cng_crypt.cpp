/*
 * Enciphers and deciphers byte strings with AES-256 through OpenSSL's EVP calls. The text, vector,
 * stream and file operations each bring their whole input into memory, pass it through Run and
 * convert or store what comes back. Run keeps the key in key_, so an empty password works only
 * after an earlier operation on the same object supplied one. No lock guards key_, so threads must
 * not use one object at the same time.
 */
#include "core/utils/cng_crypt.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <string.h>

#include <memory>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/cipher_base64.h"
#include "core/utils/encodings.h"
#include "platform/atomic_file.h"
#include "platform/crypto_library.h"

namespace quillon {

namespace {

// The status numbers the failures report, as the platform's signed 32-bit status codes:
// a bad argument (no key), a data error (padding that does not check out) and a length that
// is not a whole number of blocks.
constexpr int32_t kStatusInvalidParameter = int32_t(0xC000000D);
constexpr int32_t kStatusDataError = int32_t(0xC000003E);
constexpr int32_t kStatusInvalidBufferSize = int32_t(0xC0000206);
constexpr std::size_t kAesBlockSize = 16;

// The status is printed as a signed decimal, so 0xC0000206 ends the message as -1073741306.
[[noreturn]] void Fail(std::string_view step, int32_t status) {
  std::string message(step);
  message += " error: ";
  message += std::to_string(status);
  throw Exception(message);
}

// Lets unique_ptr release the context on every way out of Run, including the exceptions Fail
// throws.
struct ContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { Crypto().EVP_CIPHER_CTX_free(context); }
};

// The digest is 32 bytes long, exactly an AES-256 key. The password's bytes are hashed as they
// come, with no change of encoding.
std::string PasswordKey(std::string_view password) {
  std::string key(SHA256_DIGEST_LENGTH, '\0');
  Crypto().SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(),
         reinterpret_cast<unsigned char*>(key.data()));
  return key;
}

// Rewinds first, so the position the caller left the stream at does not matter.
std::string ReadAll(TStream& input) {
  input.SetPosition(0);
  std::string data;
  char buffer[8192];
  while (std::size_t got = input.Read(buffer, sizeof buffer)) data.append(buffer, got);
  return data;
}

}  // namespace

TCNGCrypt::~TCNGCrypt() { explicit_bzero(key_.data(), key_.size()); }

// The common path of all operations. A password given here replaces key_ before the cipher runs,
// so the new key stays for the next call even if this one fails on its data.
std::string TCNGCrypt::Run(bool encrypt, std::string_view data, std::string_view password) {
  if (!password.empty()) {
    explicit_bzero(key_.data(), key_.size());
    key_ = PasswordKey(password);
  }
  // key_ starts out empty, so a first operation without a password ends here.
  if (key_.size() != 32) Fail("BCryptGenerateSymmetricKey", kStatusInvalidParameter);

  const TCryptoLibrary& crypto = Crypto();
  std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(crypto.EVP_CIPHER_CTX_new());
  if (!context || crypto.EVP_CipherInit_ex2(context.get(), crypto.EVP_aes_256_ecb(),
                                            reinterpret_cast<const unsigned char*>(key_.data()), nullptr,
                                            encrypt ? 1 : 0, nullptr) != 1)
    Fail("BCryptGenerateSymmetricKey", kStatusInvalidParameter);
  const char* step = encrypt ? "BCryptEncrypt" : "BCryptDecrypt";
  // Only deciphering needs whole blocks, as enciphering pads. Zero bytes pass this test, but the
  // final call refuses them, because padded data has at least one block.
  if (!encrypt && data.size() % kAesBlockSize != 0) Fail(step, kStatusInvalidBufferSize);

  // Padding adds 1 to 16 bytes: 5 bytes become 16, and 16 become 32. The extra block leaves room
  // for that.
  std::string out(data.size() + kAesBlockSize, '\0');
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  int finalWritten = 0;
  if (!data.empty() && crypto.EVP_CipherUpdate(context.get(), outBytes, &written,
                                               reinterpret_cast<const unsigned char*>(data.data()),
                                               int(data.size())) != 1)
    Fail(step, kStatusDataError);
  // Deciphering fails here when the recovered padding is not valid: a wrong password.
  if (crypto.EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) != 1) {
    // Blocks already deciphered may be in the buffer, so it is wiped before the exception leaves.
    explicit_bzero(out.data(), out.size());
    Fail(step, kStatusDataError);
  }
  out.resize(std::size_t(written + finalWritten));
  return out;
}

// For example, "abc" is 6 bytes in UTF-16, 16 after padding and 24 characters in Base64.
std::string TCNGCrypt::Encrypt(std::string_view text, std::string_view password) {
  return CipherBytesToBase64(Run(true, TEncoding::Utf16().Encode(text), password));
}

// The Base64 reader reports no errors, so a damaged text shows up in Run as a wrong length or bad
// padding.
std::string TCNGCrypt::Decrypt(std::string_view base64, std::string_view password) {
  std::string plain = Run(false, CipherBase64ToBytes(base64), password);
  std::string text = TEncoding::Utf16().Decode(plain);
  explicit_bzero(plain.data(), plain.size());
  return text;
}

std::vector<uint8_t> TCNGCrypt::Encrypt(const std::vector<uint8_t>& data, std::string_view password) {
  std::string out = Run(true, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), password);
  return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> TCNGCrypt::Decrypt(const std::vector<uint8_t>& data, std::string_view password) {
  std::string out = Run(false, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), password);
  std::vector<uint8_t> bytes(out.begin(), out.end());
  explicit_bzero(out.data(), out.size());
  return bytes;
}

void TCNGCrypt::Encrypt(TStream& input, TStream& output, std::string_view password) {
  std::string out = Run(true, ReadAll(input), password);
  output.WriteBuffer(out.data(), out.size());
}

// Nothing reaches the output until Run has checked the padding, so a wrong password normally
// leaves the output stream untouched.
void TCNGCrypt::Decrypt(TStream& input, TStream& output, std::string_view password) {
  std::string out = Run(false, ReadAll(input), password);
  output.WriteBuffer(out.data(), out.size());
  explicit_bzero(out.data(), out.size());
}

// The output file is written only after Run has returned, which is why a failed operation does not
// disturb an existing one.
void TCNGCrypt::RunFile(bool encrypt, const std::string& inputFile, const std::string& outputFile,
                        std::string_view password) {
  TFileStream input(inputFile, fmOpenRead);
  std::string out = Run(encrypt, ReadAll(input), password);
  WriteFileAtomically(outputFile, out);
  explicit_bzero(out.data(), out.size());
}

void TCNGCrypt::EncryptFile(const std::string& inputFile, const std::string& outputFile, std::string_view password) {
  RunFile(true, inputFile, outputFile, password);
}

void TCNGCrypt::DecryptFile(const std::string& inputFile, const std::string& outputFile, std::string_view password) {
  RunFile(false, inputFile, outputFile, password);
}

}  // namespace quillon
