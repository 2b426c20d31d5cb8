// Printable enciphered texts and enciphered streams: password properties, password variables,
// protected settings and action packages are stored through these operations.
#pragma once

#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/types/crypto_types.h"

namespace quillon {

class TStream;

// Raised when deciphering fails, with the message of the failure.
QUILLON_DECLARE_EXCEPTION(ECryptoError, Exception);

// The password each algorithm uses when a caller gives none. It is a setting, so a site can
// choose its own; the default is the value every existing stored text was enciphered with.
std::string DefaultCryptoPassword(TCryptoAlgorithm algorithm);
void SetDefaultCryptoPassword(TCryptoAlgorithm algorithm, std::string password);
void ResetDefaultCryptoPasswords();

class TCryptoUtils {
 public:
  TCryptoUtils() = delete;

  // An empty value gives an empty result, and so does an algorithm other than the two.
  // Deciphering with the wrong password raises ECryptoError for AES-256 and yields
  // meaningless text for Blowfish. Plain texts are never logged or put into messages.
  static std::string EncryptString(TCryptoAlgorithm algorithm, std::string_view value);
  static std::string DecryptString(TCryptoAlgorithm algorithm, std::string_view value);
  // An empty key raises EArgumentException.
  static std::string EncryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key);
  static std::string DecryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key);

  // Blowfish in chained blocks, always: the input's bytes from its position to its end go to
  // the output at its position, enciphered (or deciphered) to the same length.
  static void EncryptStream(TStream& input, TStream& output, std::string_view key);
  static void DecryptStream(TStream& input, TStream& output, std::string_view key);
};

}  // namespace quillon
