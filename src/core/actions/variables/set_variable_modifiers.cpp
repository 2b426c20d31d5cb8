// The Set Variable modifiers: each turns the source text into the text to store and logs
// what it did.
#include <cstdint>
#include <filesystem>

#include "core/actions/variables/set_variable_action.h"
#include "core/base/convert.h"
#include "core/utils/file_name_text.h"
#include "core/utils/path_text.h"
#include "core/utils/string_quote.h"

namespace quillon {

namespace {

constexpr int32_t kNoIncrement = -653268;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string TrimLeftText(const std::string& value) {
  size_t start = 0;
  while (start < value.size() && IsBlank(value[start])) ++start;
  return value.substr(start);
}

std::string TrimRightText(const std::string& value) {
  size_t end = value.size();
  while (end > 0 && IsBlank(value[end - 1])) --end;
  return value.substr(0, end);
}

// Letters A to Z only: other letters keep their case, as the stored values always had it.
std::string AsciiCase(std::string value, bool upper) {
  for (char& c : value) {
    if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return value;
}

// No short names here: a path that exists stays as it is, one that does not becomes "".
std::string ShortName(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path_text::ToSlashes(path), error) ? path : std::string();
}

std::string ShortFileNames(const std::string& value) {
  if (value.find(';') == std::string::npos) return ShortName(value);
  std::string result;
  size_t start = 0;
  bool first = true;
  while (start <= value.size()) {
    size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    const std::string item = StripQuotes(std::string_view(value).substr(start, end - start));
    if (item.empty()) break;
    if (!first) result += ';';
    result += ShortName(item);
    first = false;
    start = end + 1;
  }
  return result;
}

// The value plus delta as an integer text; false when it is no 32-bit integer. The sum is
// taken in 64 bits, so the largest integer plus one never wraps.
bool Step(const std::string& value, int delta, std::string& result) {
  int32_t number = 0;
  if (!TryStrToInt(value, number) || number == kNoIncrement) return false;
  result = IntToStr(int64_t{number} + delta);
  return true;
}

}  // namespace

std::string TSetVariableAction::ApplyModifier(const std::string& value) {
  const auto log = [this](const char* line) { SendMessage(line, TStatusTag::Information); };
  switch (Modifier) {
    case smNone:
      return value;
    case smTrim:
      log("Value trimmed.");
      return TrimRightText(TrimLeftText(value));
    case smTrimLeft:
      log("Value left trimmed.");
      return TrimLeftText(value);
    case smTrimRight:
      log("Value right trimmed.");
      return TrimRightText(value);
    case smIncludeTrailingBackSlash:
      log("Included trailing path delimiter on value.");
      return !value.empty() && path_text::IsSeparator(value.back()) ? value : value + "/";
    case smExcludeTrailingBackSlash:
      log("Excluded trailing path delimiter on value.");
      return !value.empty() && path_text::IsSeparator(value.back()) ? value.substr(0, value.size() - 1) : value;
    case smExtractFileName:
      log("Extracted filename from value.");
      return ExtractFileName(value);
    case smExtractFilePath:
      log("Extracted file path from value.");
      return ExtractFilePath(value);
    case smExtractFileDrive:
      log("Extracted file drive from value.");
      return ExtractFileDrive(value);
    case smExtractFileExt:
      log("Extracted file extension from value.");
      return ExtractFileExt(value);
    case smShortFileName:
      log("Converted to short file name.");
      return ShortFileNames(value);
    case smAddQuotes:
      log("Quoted value.");
      return QuoteString(value);
    case smAddDoubleQuotes:
      log("Double quoted value.");
      return DoubleQuoteString(value);
    case smStripQuotes:
      log("Quotes stripped from value.");
      return StripQuotes(value);
    case smIncrement:
    case smDeincrement: {
      const bool up = Modifier == smIncrement;
      std::string result;
      if (Step(value, up ? 1 : -1, result)) {
        log(up ? "Value incremented." : "Value decremented.");
        return result;
      }
      SendMessage(up ? "Value not incremented as it does not seem to be an integer"
                     : "Value not decremented as it does not seem to be an integer",
                  TStatusTag::Warning);
      return value;
    }
    case smLowerCase:
      log("Converted value to lower case.");
      return AsciiCase(value, false);
    case smUpperCase:
      log("Converted value to upper case.");
      return AsciiCase(value, true);
    case smEncrypt:
      log("Encrypted value.");
      return value.empty() ? value : EncryptStringWithKey(value, SetVariablePassPhrase());
    case smDecrypt:
      log("Decrypted value.");
      return value.empty() ? value : DecryptStringWithKey(value, SetVariablePassPhrase());
    case smRemoveFileExt:
      log("Removed file extension from value.");
      return ChangeFileExt(value, "");
  }
  return value;
}

}  // namespace quillon
