// Blowfish with a key of any length, in the two modes the enciphered texts and streams use:
// 8-bit cipher feedback, and cipher-block chaining whose short last block is XORed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillon {

class TBlowfishCipher {
 public:
  static constexpr std::size_t kBlockSize = 8;
  using Block = std::array<uint8_t, kBlockSize>;

  // A key of 1 to 56 bytes. Raises Exception when the cipher cannot be set up (OpenSSL keeps
  // Blowfish in its legacy provider, which a machine may lack).
  explicit TBlowfishCipher(std::string_view key);
  ~TBlowfishCipher();
  TBlowfishCipher(const TBlowfishCipher&) = delete;
  TBlowfishCipher& operator=(const TBlowfishCipher&) = delete;

  Block EncryptBlock(const Block& block) const;

  // The starting vector when none is given: the zero block, enciphered.
  Block ZeroVector() const { return EncryptBlock(Block{}); }

  // 8-bit cipher feedback: the register is enciphered once per byte, its first byte is XORed
  // with the byte and the cipher byte is shifted in. The output has the input's length;
  // in and out may be the same buffer. The register carries on across calls.
  void EncryptCfb8(Block& shiftRegister, const uint8_t* in, uint8_t* out, std::size_t count) const;
  void DecryptCfb8(Block& shiftRegister, const uint8_t* in, uint8_t* out, std::size_t count) const;

  // Cipher-block chaining over whole blocks (count a multiple of 8); chain holds the last
  // cipher block afterwards, so consecutive calls continue one chain.
  void EncryptCbc(Block& chain, const uint8_t* in, uint8_t* out, std::size_t count) const;
  void DecryptCbc(Block& chain, const uint8_t* in, uint8_t* out, std::size_t count) const;
  // A last block shorter than 8 bytes, either way: XORed with the enciphered chain.
  void XorShortBlock(const Block& chain, const uint8_t* in, uint8_t* out, std::size_t count) const;

 private:
  struct Context;
  Context* context_;
};

}  // namespace quillon
