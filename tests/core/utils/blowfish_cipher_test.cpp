/*
 * Checks Blowfish against known answers, first on single blocks with keys of several lengths, then
 * in CFB8 and CBC mode, and last at the limits of its arguments. The chaining block belongs to the
 * caller and each mode call updates it in place. It therefore has to be set back to the initial
 * vector before data just encrypted can be decrypted. Fields of a vector line are read by
 * position: key at 1, initial vector at 2, plain text at 3 and cipher text at 4.
 */
#include "core/utils/blowfish_cipher.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"
#include "core/utils/crypto_test_vectors.h"

namespace quillon {
namespace {

using crypto_vectors::FromHex;
using crypto_vectors::ToHex;

// Input shorter than a block is filled up with zero bytes, and anything past the block size is
// ignored.
TBlowfishCipher::Block ToBlock(const std::string& bytes) {
  TBlowfishCipher::Block block{};
  for (std::size_t i = 0; i < block.size() && i < bytes.size(); ++i) block[i] = uint8_t(bytes[i]);
  return block;
}

// The published variable-key-length answers: the first n bytes of one key, one plain block.
// The string cipher's key is a 20-byte digest, so the lengths past 16 matter most.
TEST(BlowfishCipherTest, VariableKeyLengthsMatchThePublishedAnswers) {
  const std::string key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
  const struct {
    std::size_t length;
    const char* cipher;
  } cases[] = {{1, "f9ad597c49db005e"},  {8, "e87a244e2cc85e82"},  {16, "93142887ee3be15c"},
               {17, "03429e838ce2d14b"}, {19, "afd5aed1c1bc96a8"}, {20, "10851c0e3858da9f"},
               {24, "05044b62fa52d080"}};
  for (const auto& c : cases) {
    // The key is fixed at construction, so each length needs its own cipher object.
    TBlowfishCipher cipher(key.substr(0, c.length));
    auto block = cipher.EncryptBlock(ToBlock(FromHex("FEDCBA9876543210")));
    EXPECT_EQ(ToHex(std::string(block.begin(), block.end())), c.cipher) << "key length " << c.length;
  }
}

TEST(BlowfishCipherTest, Cfb8MatchesOpenSslBlockByBlock) {
  for (const auto& line : crypto_vectors::Lines("cfb8")) {
    TBlowfishCipher cipher(FromHex(line[1]));
    std::string plain = FromHex(line[3]);
    std::string out(plain.size(), '\0');
    auto shiftRegister = ToBlock(FromHex(line[2]));
    // CFB8 works byte by byte, so the output is as long as the input and no padding is involved.
    cipher.EncryptCfb8(shiftRegister, reinterpret_cast<const uint8_t*>(plain.data()),
                       reinterpret_cast<uint8_t*>(out.data()), plain.size());
    EXPECT_EQ(ToHex(out), line[4]);

    // Encryption has changed the register; decrypting from that state would not give the plain
    // text back.
    shiftRegister = ToBlock(FromHex(line[2]));
    std::string back(out.size(), '\0');
    cipher.DecryptCfb8(shiftRegister, reinterpret_cast<const uint8_t*>(out.data()),
                       reinterpret_cast<uint8_t*>(back.data()), out.size());
    EXPECT_EQ(back, plain);
  }
}

TEST(BlowfishCipherTest, CbcMatchesOpenSslAndContinuesAcrossCalls) {
  for (const auto& line : crypto_vectors::Lines("cbc")) {
    TBlowfishCipher cipher(FromHex(line[1]));
    std::string data = FromHex(line[3]);
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    // In two calls: the chain must carry the first call's last block into the second.
    auto chain = ToBlock(FromHex(line[2]));
    // Half of the data, rounded down to whole 8-byte blocks: 40 bytes split into 16 and 24. With a
    // single block the first call gets a length of 0 and must leave the chain as it is.
    std::size_t first = data.size() / 16 * 8;
    // Source and destination are the same memory, so this also checks that the mode works in
    // place.
    cipher.EncryptCbc(chain, bytes, bytes, first);
    cipher.EncryptCbc(chain, bytes + first, bytes + first, data.size() - first);
    EXPECT_EQ(ToHex(data), line[4]);

    chain = ToBlock(FromHex(line[2]));
    cipher.DecryptCbc(chain, bytes, bytes, first);
    cipher.DecryptCbc(chain, bytes + first, bytes + first, data.size() - first);
    EXPECT_EQ(ToHex(data), line[3]);
  }
}

TEST(BlowfishCipherTest, RefusesKeysAndBlocksOutOfRange) {
  EXPECT_THROW(TBlowfishCipher(""), Exception);
  // 56 bytes is the longest key Blowfish takes, so 57 is the first length refused.
  EXPECT_THROW(TBlowfishCipher(std::string(57, 'k')), Exception);
  TBlowfishCipher cipher("key");
  TBlowfishCipher::Block chain{};
  uint8_t data[12] = {};
  // 12 bytes are one block and a half, and CBC takes whole blocks only.
  EXPECT_THROW(cipher.EncryptCbc(chain, data, data, 12), Exception);
  // A full block of 8 is already too long for the short-block call.
  EXPECT_THROW(cipher.XorShortBlock(chain, data, data, 8), Exception);
}

}  // namespace
}  // namespace quillon
