// AES-256 in ECB mode with block padding, keyed by the SHA-256 digest of a password: the
// engine's second string cipher, also offered to host programs for bytes, streams and files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TStream;

// Failures raise Exception with the texts stored logs and callers know, the name of the step
// that failed followed by a status number: "BCryptDecrypt error: -1073741762" for a wrong
// password or damaged data, "BCryptGenerateSymmetricKey error: ..." for a missing key.
class TCNGCrypt {
 public:
  TCNGCrypt() = default;
  ~TCNGCrypt();
  TCNGCrypt(const TCNGCrypt&) = delete;
  TCNGCrypt& operator=(const TCNGCrypt&) = delete;

  // A text as its UTF-16 LE bytes, enciphered, in Base64; and back.
  std::string Encrypt(std::string_view text, std::string_view password);
  std::string Decrypt(std::string_view base64, std::string_view password);

  // An empty password reuses the key of this object's previous operation.
  std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& data, std::string_view password);
  std::vector<uint8_t> Decrypt(const std::vector<uint8_t>& data, std::string_view password);

  // The whole input stream, from its start, into the output stream at its position.
  void Encrypt(TStream& input, TStream& output, std::string_view password);
  void Decrypt(TStream& input, TStream& output, std::string_view password);

  // The output file is created or replaced; a failure leaves an existing one as it was.
  void EncryptFile(const std::string& inputFile, const std::string& outputFile, std::string_view password);
  void DecryptFile(const std::string& inputFile, const std::string& outputFile, std::string_view password);

 private:
  std::string Run(bool encrypt, std::string_view data, std::string_view password);
  void RunFile(bool encrypt, const std::string& inputFile, const std::string& outputFile, std::string_view password);

  std::string key_;  // the key bytes of the last operation
};

}  // namespace quillon
