/*
 * Enciphers strings with Blowfish or AES-256, and streams with Blowfish alone. The string
 * operations check their arguments, take the default password where the caller gives no key, and
 * hand over to the chosen cipher, whose result travels as Base64. Streams go through RunStream in
 * chunks and keep their length. The default passwords are the only shared state; a mutex guards
 * them, and callers work on their own copies, which they wipe after use.
 */
#include "core/utils/crypto_utils.h"

#include <openssl/sha.h>
#include <string.h>

#include <array>
#include <mutex>

#include "core/base/stream.h"
#include "core/base/unicode.h"
#include "core/utils/blowfish_cipher.h"
#include "core/utils/cipher_base64.h"
#include "core/utils/cng_crypt.h"
#include "core/utils/encodings.h"
#include "platform/crypto_library.h"

namespace quillon {

namespace {

constexpr std::string_view kBlowfishDefaultPassword = "Q7!mWz#pLr2&k";
constexpr std::string_view kAesDefaultPassword = "Hq4@Lx9!Pz2#Vb7$Nm5%Ck8^Tr3&Yw6*";
// Must stay a multiple of the cipher's block size, or a full chunk would end in a short block in
// the middle of the data.
constexpr std::size_t kStreamChunk = 8192;

struct DefaultPasswords {
  std::mutex mutex;
  // The order must match the numbers of TCryptoAlgorithm, since the algorithm's value is the
  // index.
  std::array<std::string, 2> values{std::string(kBlowfishDefaultPassword), std::string(kAesDefaultPassword)};
};

DefaultPasswords& Defaults() {
  // Built on first use, so it is ready even for a call made while other static objects are being
  // constructed.
  static DefaultPasswords defaults;
  return defaults;
}

// Keeps other enumeration values from indexing past the two passwords.
bool IsKnown(TCryptoAlgorithm algorithm) {
  return algorithm == TCryptoAlgorithm::Blowfish || algorithm == TCryptoAlgorithm::AES256;
}

// Wipes a buffer that held plain text or key bytes when it goes out of scope.
class Wiped {
 public:
  // Holds a reference, so it must be declared after its string to be destroyed before it. It wipes
  // only the buffer the string has at that time; a string that grew meanwhile would leave its old
  // buffer unwiped.
  explicit Wiped(std::string& text) : text_(text) {}
  ~Wiped() { explicit_bzero(text_.data(), text_.size()); }

 private:
  std::string& text_;
};

// The Blowfish key: the SHA-1 digest of the password in the ANSI code page.
std::string BlowfishKey(std::string_view password) {
  std::string ansi = TEncoding::Ansi().Encode(password);
  Wiped wipeAnsi(ansi);
  std::string key(SHA_DIGEST_LENGTH, '\0');
  Crypto().SHA1(reinterpret_cast<const unsigned char*>(ansi.data()), ansi.size(),
                reinterpret_cast<unsigned char*>(key.data()));
  return key;
}

// Enciphers the text's own UTF-8 bytes in place, unlike the AES path, which goes through UTF-16.
// This mode works byte by byte and needs no padding: 5 bytes stay 5 and give 8 Base64 characters.
std::string BlowfishEncrypt(std::string_view text, std::string_view password) {
  std::string key = BlowfishKey(password);
  Wiped wipeKey(key);
  TBlowfishCipher cipher(key);
  TBlowfishCipher::Block shiftRegister = cipher.ZeroVector();
  std::string bytes(text);
  Wiped wipeBytes(bytes);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  cipher.EncryptCfb8(shiftRegister, data, data, bytes.size());
  return CipherBytesToBase64(bytes);
}

std::string BlowfishDecrypt(std::string_view value, std::string_view password) {
  std::string key = BlowfishKey(password);
  Wiped wipeKey(key);
  TBlowfishCipher cipher(key);
  TBlowfishCipher::Block shiftRegister = cipher.ZeroVector();
  std::string bytes = CipherBase64ToBytes(value);
  // The returned text is a copy or a conversion made before this wipe runs, so the result stays
  // whole.
  Wiped wipeBytes(bytes);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  cipher.DecryptCfb8(shiftRegister, data, data, bytes.size());
  // A wrong password gives arbitrary bytes; the text that comes back is still valid UTF-8.
  return IsValidUtf8(bytes) ? bytes : Utf16ToUtf8(Utf8ToUtf16(bytes));
}

// Whatever is not Blowfish goes to AES here, so callers must test IsKnown first.
std::string Encrypt(TCryptoAlgorithm algorithm, std::string_view value, std::string_view password) {
  if (algorithm == TCryptoAlgorithm::Blowfish) return BlowfishEncrypt(value, password);
  return TCNGCrypt().Encrypt(value, password);
}

std::string Decrypt(TCryptoAlgorithm algorithm, std::string_view value, std::string_view password) {
  // Callers get one exception type for any failure in deciphering: other standard exceptions are
  // turned into ECryptoError with their message kept, and an ECryptoError passes through as it is.
  try {
    if (algorithm == TCryptoAlgorithm::Blowfish) return BlowfishDecrypt(value, password);
    return TCNGCrypt().Decrypt(value, password);
  } catch (const ECryptoError&) {
    throw;
  } catch (const std::exception& error) {
    throw ECryptoError(error.what());
  }
}

// Reads up to count bytes, as many as the stream has: a chunk is short only at the end.
std::size_t ReadChunk(TStream& input, uint8_t* buffer, std::size_t count) {
  std::size_t total = 0;
  // One Read may give less than asked before the end. Without the loop, RunStream would take such
  // a piece for the last chunk and stop.
  while (total < count) {
    std::size_t got = input.Read(buffer + total, count - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

// With Blowfish's 8-byte blocks, an input of 8205 bytes is one chunk of 8192 and one of 13, of
// which 8 are chained and the last 5 go through XorShortBlock.
void RunStream(bool encrypt, TStream& input, TStream& output, std::string_view password) {
  std::string key = BlowfishKey(password);
  Wiped wipeKey(key);
  TBlowfishCipher cipher(key);
  // The same chain is handed to each chunk and then to the short block, so it must not be reset
  // inside the loop.
  TBlowfishCipher::Block chain = cipher.ZeroVector();
  std::string buffer(kStreamChunk, '\0');
  Wiped wipeBuffer(buffer);
  auto* data = reinterpret_cast<uint8_t*>(buffer.data());
  // As many bytes as the input's size, or fewer when its position is not at the start.
  int64_t left = input.Size();
  while (left > 0) {
    std::size_t wanted = left < int64_t(kStreamChunk) ? std::size_t(left) : kStreamChunk;
    std::size_t got = ReadChunk(input, data, wanted);
    if (got == 0) break;
    left -= int64_t(got);
    std::size_t whole = got - got % TBlowfishCipher::kBlockSize;
    if (encrypt) {
      cipher.EncryptCbc(chain, data, data, whole);
    } else {
      cipher.DecryptCbc(chain, data, data, whole);
    }
    // Only the last chunk can be short, so only the end of the data is a short block.
    if (whole < got) cipher.XorShortBlock(chain, data + whole, data + whole, got - whole);
    output.WriteBuffer(data, got);
    // The input ended before its stated size was used up, and nothing may follow a short block.
    if (got < wanted) break;
  }
}

}  // namespace

// Returns a copy made under the lock, which the caller can use and wipe without touching the
// stored password.
std::string DefaultCryptoPassword(TCryptoAlgorithm algorithm) {
  if (!IsKnown(algorithm)) return {};
  auto& defaults = Defaults();
  std::lock_guard lock(defaults.mutex);
  return defaults.values[std::size_t(algorithm)];
}

// Affects later calls only; one already running keeps the copy it took. Texts enciphered under the
// previous default then need that password given as a key.
void SetDefaultCryptoPassword(TCryptoAlgorithm algorithm, std::string password) {
  if (!IsKnown(algorithm)) return;
  auto& defaults = Defaults();
  std::lock_guard lock(defaults.mutex);
  defaults.values[std::size_t(algorithm)] = std::move(password);
}

// The two passwords are set under separate locks, so another thread may briefly see one reset and
// the other not.
void ResetDefaultCryptoPasswords() {
  SetDefaultCryptoPassword(TCryptoAlgorithm::Blowfish, std::string(kBlowfishDefaultPassword));
  SetDefaultCryptoPassword(TCryptoAlgorithm::AES256, std::string(kAesDefaultPassword));
}

std::string TCryptoUtils::EncryptString(TCryptoAlgorithm algorithm, std::string_view value) {
  if (value.empty() || !IsKnown(algorithm)) return {};
  std::string password = DefaultCryptoPassword(algorithm);
  Wiped wipe(password);
  return Encrypt(algorithm, value, password);
}

std::string TCryptoUtils::DecryptString(TCryptoAlgorithm algorithm, std::string_view value) {
  if (value.empty() || !IsKnown(algorithm)) return {};
  std::string password = DefaultCryptoPassword(algorithm);
  Wiped wipe(password);
  return Decrypt(algorithm, value, password);
}

std::string TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value,
                                               std::string_view key) {
  // Tested before the key, so an empty value with an empty key gives an empty result and no
  // exception.
  if (value.empty()) return {};
  if (key.empty()) throw EArgumentException("Empty password provided to EncryptStringWithKey ");
  if (!IsKnown(algorithm)) return {};
  return Encrypt(algorithm, value, key);
}

std::string TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value,
                                               std::string_view key) {
  if (value.empty()) return {};
  if (key.empty()) throw EArgumentException("Empty password provided to DecryptStringWithKey ");
  if (!IsKnown(algorithm)) return {};
  return Decrypt(algorithm, value, key);
}

void TCryptoUtils::EncryptStream(TStream& input, TStream& output, std::string_view key) {
  RunStream(true, input, output, key);
}

// The data carries no padding or check value, so a wrong key raises no error and gives meaningless
// bytes of the same length.
void TCryptoUtils::DecryptStream(TStream& input, TStream& output, std::string_view key) {
  RunStream(false, input, output, key);
}

}  // namespace quillon
