/*
 * Keeps each credential in an enciphered file of its own, in one folder for session credentials
 * and another for the rest, all under a single key file. Write encodes the record, seals it and
 * puts the file in place; Read goes the same way backwards and treats a file that does not open or
 * decode as absent. File names are hashes of type and target name, so a lookup needs no index. The
 * key must exist before anything can be sealed or opened, so Write makes it on first use while
 * Read only looks for it.
 */
#include "platform/credential_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <string.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string_view>

#include "core/base/errno_text.h"
#include "core/base/unicode.h"
#include "platform/atomic_file.h"
#include "platform/crypto_library.h"
#include "platform/make_folders.h"
#include "platform/special_folders.h"

namespace quillon {
namespace {

// A sealed file is this mark (5 bytes), the nonce (12), the tag (16) and then the enciphered
// record, so the contents start at byte 33. Seal and Open must agree on this order.
constexpr std::string_view kMagic = "QLCR\x01";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::string_view kExtension = ".cred";
constexpr std::string_view kKeyFile = "store.key";

// Plain text that holds a secret: wiped before its memory goes back.
class TSecretBuffer {
 public:
  TSecretBuffer() = default;
  TSecretBuffer(const TSecretBuffer&) = delete;
  TSecretBuffer& operator=(const TSecretBuffer&) = delete;
  ~TSecretBuffer() { Wipe(); }
  void Wipe() {
    // Unlike a plain memset, explicit_bzero is not optimised away when the memory is not read
    // again.
    if (!data.empty()) explicit_bzero(data.data(), data.size());
    data.clear();
  }
  std::string data;
};

struct CipherContextFree {
  // Goes through the loaded library's function table like every other call here. unique_ptr does
  // not call it for a null context.
  void operator()(EVP_CIPHER_CTX* context) const { Crypto().EVP_CIPHER_CTX_free(context); }
};
using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

[[noreturn]] void Fail(const std::string& message) { throw ECredentialStoreError(message); }

// Lowest byte first whatever the processor: 258 is written as 02 01 00 00.
void AppendNumber(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// The length counts bytes and stands in front, so the text may hold any byte, zeros included;
// "abc" takes seven bytes.
void AppendText(std::string& out, const std::string& text) {
  AppendNumber(out, uint32_t(text.size()));
  out += text;
}

// Reads what AppendNumber and AppendText wrote, checking every length against the data.
class TReader {
 public:
  explicit TReader(std::string_view data) : data_(data) {}
  bool Number(uint32_t& value) {
    // pos_ never passes the end, so the subtraction cannot wrap.
    if (data_.size() - pos_ < 4) return false;
    value = 0;
    // The cast to uint8_t comes first because a char of 0x80 or more may be negative and would set
    // the higher bits too.
    for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(data_[pos_ + std::size_t(i)])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Text(std::string& text) {
    uint32_t size = 0;
    // The size is compared with what is left rather than added to pos_, so a huge stored length
    // cannot overflow. After a failure the position may already be past the length; Decode gives
    // up at the first one.
    if (!Number(size) || data_.size() - pos_ < size) return false;
    text.assign(data_.substr(pos_, size));
    pos_ += size;
    return true;
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// Decode reads the fields in this same order; changing it makes stored files unreadable.
std::string Encode(const TStoredCredential& c) {
  std::string out;
  AppendNumber(out, c.type);
  AppendNumber(out, uint32_t(c.persist));
  AppendText(out, c.targetName);
  AppendText(out, c.userName);
  AppendText(out, c.comment);
  AppendText(out, c.secret);
  return out;
}

// On false c may be partly filled and must not be used. Bytes left over after the last text also
// count as failure.
bool Decode(std::string_view data, TStoredCredential& c) {
  TReader reader(data);
  uint32_t persist = 0;
  if (!reader.Number(c.type) || !reader.Number(persist)) return false;
  // Checked before the cast, so that c.persist only ever gets a value from 1 to 3.
  if (persist < 1 || persist > 3) return false;
  c.persist = TCredentialPersist(persist);
  return reader.Text(c.targetName) && reader.Text(c.userName) && reader.Text(c.comment) && reader.Text(c.secret) &&
         reader.AtEnd();
}

// The header and the file's own name are authenticated with the contents, so that a file
// copied over another credential's name does not open.
std::string AssociatedData(const std::string& stem) { return std::string(kMagic) + stem; }

std::string Seal(const std::string& key, const std::string& stem, const std::string& plain) {
  const TCryptoLibrary& crypto = Crypto();
  // A fresh nonce for each write, even of the same credential: GCM must not meet the same nonce
  // twice under one key.
  std::string nonce(kNonceSize, '\0');
  if (crypto.RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), int(nonce.size())) != 1) {
    Fail("No random numbers for the credential store.");
  }
  TCipherContext context(crypto.EVP_CIPHER_CTX_new());
  const std::string aad = AssociatedData(stem);
  // GCM output is as long as its input, so no room for padding is needed.
  std::string sealed(plain.size(), '\0');
  std::string tag(kTagSize, '\0');
  int length = 0;
  int last = 0;
  // The order matters: the cipher, the nonce length, then key and nonce, which need both; the
  // associated data (no output buffer) before the contents; the tag only after the final step. The
  // chain stops at the first failure.
  const bool ok =
      context && crypto.EVP_EncryptInit_ex(context.get(), crypto.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      crypto.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
      crypto.EVP_EncryptInit_ex(context.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
      crypto.EVP_EncryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(aad.data()),
                               int(aad.size())) == 1 &&
      crypto.EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(sealed.data()), &length,
                               reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())) == 1 &&
      crypto.EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(sealed.data()) + length, &last) == 1 &&
      crypto.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), tag.data()) == 1;
  if (!ok) Fail("The credential could not be enciphered.");
  return std::string(kMagic) + nonce + tag + sealed;
}

// Answers false for a file that is too short, has another mark or fails authentication. Until the
// final step has succeeded, plain holds unverified bytes, so callers must ignore it on false.
bool Open(const std::string& key, const std::string& stem, std::string_view file, TSecretBuffer& plain) {
  const TCryptoLibrary& crypto = Crypto();
  const std::size_t header = kMagic.size() + kNonceSize + kTagSize;
  // The length test comes first and keeps the substr calls below in range.
  if (file.size() < header || file.substr(0, kMagic.size()) != kMagic) return false;
  const std::string_view nonce = file.substr(kMagic.size(), kNonceSize);
  std::string tag(file.substr(kMagic.size() + kNonceSize, kTagSize));
  const std::string_view sealed = file.substr(header);
  const std::string aad = AssociatedData(stem);
  TCipherContext context(crypto.EVP_CIPHER_CTX_new());
  plain.data.assign(sealed.size(), '\0');
  int length = 0;
  int last = 0;
  // Mirrors Seal's chain, except that the expected tag is handed over before the final step, which
  // compares it.
  return context &&
         crypto.EVP_DecryptInit_ex(context.get(), crypto.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
         crypto.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
         crypto.EVP_DecryptInit_ex(context.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                   reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
         crypto.EVP_DecryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(aad.data()),
                                  int(aad.size())) == 1 &&
         crypto.EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data.data()), &length,
                                  reinterpret_cast<const unsigned char*>(sealed.data()), int(sealed.size())) == 1 &&
         crypto.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1 &&
         crypto.EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data.data()) + length,
                                    &last) == 1;
}

void MakePrivateFolder(const std::string& folder) {
  if (!MakeFolders(folder, 0700)) {
    Fail(FileErrorText("Cannot create folder", folder, errno));
  }
}

std::string Join(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

// The new contents under a temporary name beside the file, renamed over it: readers see the
// old credential or the new one. Not forced to the disk: a credential is small and a torn or
// lost file only reads as no credential (its tag no longer matches), while a flush would cost
// more than the whole write.
void ReplaceFile(const std::string& path, const std::string& data) {
  // The process id keeps processes apart and the serial keeps the threads of one process apart;
  // O_EXCL refuses a name that is already there.
  static std::atomic<uint32_t> serial{0};
  const std::string temporary = path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) Fail(FileErrorText("Cannot create file", path, errno));
  const bool written = ::write(fd, data.data(), data.size()) == ssize_t(data.size());
  // Saved at once, since close may change errno.
  const int error = errno;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    // The rename's error if the write went through, else the one saved after the write.
    const int failure = written ? errno : error;
    ::unlink(temporary.c_str());
    Fail(FileErrorText("Cannot write file", path, failure));
  }
}

// A file that exists but cannot be read counts as missing, so that Read goes on to the next
// folder.
bool ReadIfThere(const std::string& path, std::string& data) {
  try {
    return ReadFileIfExists(path, data);
  } catch (const EStreamError&) {
    return false;
  }
}

}  // namespace

// The text keeps its length and holds zero bytes afterwards.
void WipeSecretText(std::string& text) {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
}

TCredentialStore::TCredentialStore(std::string dataFolder, std::string sessionFolder)
    : dataFolder_(std::move(dataFolder)), sessionFolder_(std::move(sessionFolder)) {}

TCredentialStore TCredentialStore::ForCurrentUser() {
  const std::string data = SpecialFolderPath(TSpecialFolder::UserData) + "/" + std::string(kMakerFolderName) + "/" +
                           std::string(kProductFolderName) + "/Credentials";
  return TCredentialStore(data, SpecialFolderPath(TSpecialFolder::Runtime) + "/credentials");
}

std::string TCredentialStore::FileStem(const std::string& targetName, uint32_t type) const {
  // The line break keeps type and name apart: type 1 with "2X" and type 12 with "X" would
  // otherwise give the same text. Upper case makes names that differ only in case share one file.
  const std::string identity = std::to_string(type) + "\n" + UnicodeUpper(targetName);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  Crypto().SHA256(reinterpret_cast<const unsigned char*>(identity.data()), identity.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  // Two hex digits a byte give 64 characters, so a target name's length or slashes never reach the
  // file system.
  std::string stem;
  for (unsigned char byte : digest) {
    stem += kHex[byte >> 4];
    stem += kHex[byte & 0xF];
  }
  return stem;
}

std::string TCredentialStore::KeyFileName() const { return Join(dataFolder_, kKeyFile); }

// Answers the key, or an empty text when there is none and create is false.
std::string TCredentialStore::LoadKey(bool create) {
  const std::string path = KeyFileName();
  std::string key;
  if (ReadFileIfExists(path, key)) {
    // A key of the wrong size is an error rather than a reason to make a new one, since a new key
    // could not open the credentials already stored.
    if (key.size() != kKeySize) Fail("The credential store's key file \"" + path + "\" is damaged.");
    return key;
  }
  if (!create) return {};
  MakePrivateFolder(dataFolder_);
  key.assign(kKeySize, '\0');
  if (Crypto().RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), int(key.size())) != 1) {
    Fail("No random numbers for the credential store.");
  }
  // Made complete under a name of its own and linked into place, so that two processes making
  // the key at once agree on one.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".new";
  // O_TRUNC lets a leftover from an earlier process with the same id be written over.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) Fail(FileErrorText("Cannot create file", path, errno));
  // Flushed before it gets its real name, unlike a credential file, because every stored
  // credential depends on it.
  const bool written = ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // link fails when the name exists, where rename would replace a key that another process may
  // already be using.
  const int linked = written ? ::link(temporary.c_str(), path.c_str()) : -1;
  const int error = errno;
  ::unlink(temporary.c_str());
  if (linked == 0) return key;
  // Another process was first, so its key is read instead; passing false keeps this from recursing
  // again.
  if (written && error == EEXIST) return LoadKey(false);
  Fail(FileErrorText("Cannot create file", path, error));
}

// The new file is put in place before the other folder's copy is removed, so a failed write leaves
// the old credential. The removal is needed because Read looks in the session folder first: an
// older session copy would hide a new lasting one.
void TCredentialStore::Write(const TStoredCredential& credential) {
  const std::string key = LoadKey(true);
  const std::string stem = FileStem(credential.targetName, credential.type);
  TSecretBuffer plain;
  plain.data = Encode(credential);
  const std::string sealed = Seal(key, stem, plain.data);
  const bool session = credential.persist == TCredentialPersist::Session;
  const std::string& folder = session ? sessionFolder_ : dataFolder_;
  const std::string& other = session ? dataFolder_ : sessionFolder_;
  MakePrivateFolder(folder);
  const std::string path = Join(folder, stem + std::string(kExtension));
  ReplaceFile(path, sealed);
  ::unlink(Join(other, stem + std::string(kExtension)).c_str());
}

std::optional<TStoredCredential> TCredentialStore::Read(const std::string& targetName, uint32_t type) {
  const std::string key = LoadKey(false);
  // Without a key nothing can be opened, and reading does not create one.
  if (key.empty()) return std::nullopt;
  const std::string stem = FileStem(targetName, type);
  for (const std::string* folder : {&sessionFolder_, &dataFolder_}) {
    std::string file;
    if (!ReadIfThere(Join(*folder, stem + std::string(kExtension)), file)) continue;
    TSecretBuffer plain;
    TStoredCredential credential;
    // The type and name inside the record are compared as well, so a result does not rest on the
    // file's name alone. On any mismatch the search goes on to the next folder.
    if (Open(key, stem, file, plain) && Decode(plain.data, credential) && credential.type == type &&
        SameTextUnicode(credential.targetName, targetName)) {
      return credential;
    }
  }
  return std::nullopt;
}

void TCredentialStore::Delete(const std::string& targetName, uint32_t type) {
  const std::string name = FileStem(targetName, type) + std::string(kExtension);
  bool removed = false;
  for (const std::string* folder : {&sessionFolder_, &dataFolder_}) {
    // Both folders are tried even after a success, so that no second copy remains to be found. The
    // key is not needed, and it is an error only when neither folder gave up a file.
    if (::unlink(Join(*folder, name).c_str()) == 0) removed = true;
  }
  if (!removed) Fail("Element not found.");
}

}  // namespace quillon
