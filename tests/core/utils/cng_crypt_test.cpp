/*
 * Checks TCNGCrypt on texts, byte vectors, streams and files. Encryption is repeatable, so the
 * same key and data give the same bytes, and the output is padded to whole 16-byte blocks, which
 * the size checks rely on. A byte call with a password leaves its key in the object for later
 * calls with an empty password, so the order of calls matters. Failures arrive as Exception.
 */
#include "core/utils/cng_crypt.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/base/exception.h"
#include "core/base/stream.h"
#include "core/utils/crypto_utils.h"
#include "core/utils/temp_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

TEST(CNGCryptTest, TextsAreTheStringCiphersAesForm) {
  TCNGCrypt crypt;
  std::string cipher = crypt.Encrypt("caf\xC3\xA9", "password");
  EXPECT_EQ(cipher, TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm::AES256, "caf\xC3\xA9", "password"));
  EXPECT_EQ(crypt.Decrypt(cipher, "password"), "caf\xC3\xA9");
}

TEST(CNGCryptTest, BytesReuseThePreviousKeyWhenThePasswordIsEmpty) {
  TCNGCrypt crypt;
  std::vector<uint8_t> data{0, 1, 2, 3, 250, 255};
  std::vector<uint8_t> withPassword = crypt.Encrypt(data, "first");
  // 6 bytes are padded to one block of 16.
  EXPECT_EQ(withPassword.size(), 16u);
  EXPECT_EQ(crypt.Encrypt(data, ""), withPassword);
  EXPECT_EQ(crypt.Decrypt(withPassword, ""), data);
  EXPECT_NE(crypt.Encrypt(data, "second"), withPassword);

  // A new object has no earlier key to fall back on, so the empty password fails.
  TCNGCrypt fresh;
  try {
    fresh.Encrypt(data, "");
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_TRUE(StartsWith(error.Message(), "BCryptGenerateSymmetricKey error: ")) << error.Message();
  }
}

TEST(CNGCryptTest, WrongPasswordRaisesTheDecryptError) {
  TCNGCrypt crypt;
  std::vector<uint8_t> cipher = crypt.Encrypt(std::vector<uint8_t>(40, 7), "right");
  // 40 bytes become 48 when padded; 45 are left, no whole number of blocks, so even the right
  // password fails.
  std::vector<uint8_t> cut(cipher.begin(), cipher.end() - 3);
  for (const auto& [data, password] : {std::pair{cipher, "wrong"}, std::pair{cut, "right"}}) {
    try {
      crypt.Decrypt(data, password);
      FAIL() << "no exception";
    } catch (const Exception& error) {
      EXPECT_TRUE(StartsWith(error.Message(), "BCryptDecrypt error: ")) << error.Message();
    }
  }
}

TEST(CNGCryptTest, StreamsTakeTheWholeInputFromItsStart) {
  TCNGCrypt crypt;
  TStringStream input("0123456789abcdefXYZ");
  // The position is ignored: all 19 bytes fill two blocks, 32 bytes, while the 9 from position 10
  // would fill only one.
  input.SetPosition(10);
  TStringStream cipher;
  crypt.Encrypt(input, cipher, "key");
  EXPECT_EQ(cipher.Size(), 32);
  TStringStream back;
  cipher.SetPosition(5);
  crypt.Decrypt(cipher, back, "key");
  EXPECT_EQ(back.DataString(), "0123456789abcdefXYZ");
}

TEST(CNGCryptTest, FilesAreReplacedWholeOrLeftAlone) {
  const quillon::testing::TempFolder temp;
  const fs::path folder = temp.Dir();
  auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  write(folder / "plain.txt", "file contents\n");
  // These 30 bytes are longer than the 16 that replace them, so left-over bytes would show in the
  // file size.
  write(folder / "cipher.bin", "an older file that is replaced");
  TCNGCrypt crypt;
  crypt.EncryptFile((folder / "plain.txt").string(), (folder / "cipher.bin").string(), "key");
  EXPECT_EQ(fs::file_size(folder / "cipher.bin"), 16u);
  crypt.DecryptFile((folder / "cipher.bin").string(), (folder / "back.txt").string(), "key");
  EXPECT_EQ(read(folder / "back.txt"), "file contents\n");

  // A failed decryption leaves the output file as it was, and no temporary file behind.
  EXPECT_THROW(crypt.DecryptFile((folder / "cipher.bin").string(), (folder / "back.txt").string(), "wrong"), Exception);
  EXPECT_EQ(read(folder / "back.txt"), "file contents\n");
  EXPECT_THROW(crypt.EncryptFile((folder / "missing.txt").string(), (folder / "out.bin").string(), "key"), Exception);
  // plain.txt, cipher.bin and back.txt; the failed encryption created no out.bin.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace quillon
