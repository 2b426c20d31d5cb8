/*
 * Puts a mask in place of a secret quoted in a text, whatever the secret's length.
 */
#include "core/utils/secret_text.h"

#include "core/utils/string_replace.h"

namespace quillon {

std::string MaskSecret(std::string_view text, std::string_view secret) {
  if (secret.empty()) return std::string(text);
  return SuperFastStringReplace(text, secret, kSecretMask, TReplaceFlags{rfReplaceAll});
}

}  // namespace quillon
