#include "plugins/dotnet/obfuscators/obfuscator_text.h"

#include "core/actions/base_action.h"

namespace quillon {

TToolText ExpandObfuscatorText(TKWAction& action, const std::string& text, std::vector<std::string>& secrets) {
  // The list may already hold names from earlier calls, so growth is tested, not emptiness.
  const std::size_t before = secrets.size();
  TToolText out;
  out.Value = action.ExpandExpressionNamingSecrets(text, true, secrets);
  out.Shown = secrets.size() == before ? out.Value : action.SafeExpandExpression(text, true);
  return out;
}

std::string ObfuscatorHexCode(int32_t exitCode) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Unsigned, so negative codes shift cleanly: -1 gives "$FFFFFFFF".
  const auto code = static_cast<uint32_t>(exitCode);
  std::string text = "$";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(code >> shift) & 0xF];
  return text;
}

}  // namespace quillon
