/*
 * Expands a format string against its arguments in one left-to-right pass. Each call builds a
 * short-lived Formatter whose Run copies literal text and hands every directive to Specifier,
 * which reads index, width and precision, takes the argument and dispatches on the type letter.
 * The converters append straight to the shared output, and padding is then applied to the part
 * just written. A mismatch throws, so no partial text reaches the caller.
 */
#include "core/base/format.h"

#include <charconv>

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/base/variant.h"

namespace quillon {

namespace {

// Widths and precisions beyond this are certainly mistakes; refusing them keeps a bad format
// from asking for gigabytes.
constexpr int kMaxWidth = 1 << 20;

// Borrows the format, arguments and settings, so it must not outlive the call. Run is meant for
// one use, as next_ is not reset.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const FormatArg> args, const FormatSettings& settings)
      : format_(format), args_(args), settings_(settings) {}

  std::string Run() {
    std::string out;
    out.reserve(format_.size() + 16 * args_.size());
    std::size_t i = 0;
    while (i < format_.size()) {
      const std::size_t percent = format_.find('%', i);
      if (percent == std::string_view::npos) {
        out.append(format_.substr(i));
        break;
      }
      out.append(format_.substr(i, percent - i));
      i = percent + 1;
      // Handled before Specifier, so "%%" takes no argument. A lone "%" at the end goes on to
      // Specifier and fails there.
      if (i < format_.size() && format_[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      i = Specifier(i, out);
    }
    return out;
  }

 private:
  [[noreturn]] void Fail() const {
    throw EConvertError("Format '" + std::string(format_) + "' invalid or incompatible with argument");
  }

  // The only bounds check on next_, which an explicit index may have set beyond the list.
  const FormatArg& NextArg() {
    if (next_ >= args_.size()) Fail();
    return args_[next_++];
  }

  static bool IsInteger(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Int32 || arg.kind() == FormatArg::Kind::Int64 ||
           arg.kind() == FormatArg::Kind::UInt64;
  }

  // A number written in the format or, for "*", taken from the next argument; -1 when absent.
  int Number(std::size_t& i) {
    if (i < format_.size() && format_[i] == '*') {
      ++i;
      const FormatArg& arg = NextArg();
      int64_t value;
      if (arg.kind() == FormatArg::Kind::UInt64) {
        // A value over the limit becomes kMaxWidth + 1, so the check below refuses it; a plain
        // cast could turn it negative and pass it off as absent.
        value = arg.AsUInt64() > uint64_t(kMaxWidth) ? kMaxWidth + 1 : int64_t(arg.AsUInt64());
      } else if (IsInteger(arg)) {
        value = arg.AsInt64();
      } else if (arg.kind() == FormatArg::Kind::Variant) {
        value = arg.AsVariant().ToInt64();
      } else {
        Fail();
      }
      if (value > kMaxWidth) Fail();
      return value < 0 ? -1 : int(value);
    }
    if (i >= format_.size() || format_[i] < '0' || format_[i] > '9') return -1;
    int value = 0;
    while (i < format_.size() && format_[i] >= '0' && format_[i] <= '9') {
      value = value * 10 + (format_[i++] - '0');
      // Checked at each digit, so value never grows far enough to overflow an int.
      if (value > kMaxWidth) Fail();
    }
    return value;
  }

  std::size_t Specifier(std::size_t i, std::string& out) {
    // A leading number may be an index or a width; only the colon tells. "%2:5d" gives index 2 and
    // width 5, while "%5d" gives width 5.
    int first = Number(i);
    if (i < format_.size() && format_[i] == ':') {
      if (first < 0) Fail();
      // The jump lasts: after "%1:s", a plain "%s" takes argument 2.
      next_ = std::size_t(first);
      first = -1;
      ++i;
    }
    bool left = false;
    int width = first;
    if (width < 0) {
      if (i < format_.size() && format_[i] == '-') {
        left = true;
        ++i;
      }
      width = Number(i);
    }
    int precision = -1;
    if (i < format_.size() && format_[i] == '.') {
      ++i;
      precision = Number(i);
      // A bare "." or a negative "*" means precision 0, not the default: "%.f" asks for no
      // decimals and "%.s" yields no text.
      if (precision < 0) precision = 0;
    }
    if (i >= format_.size()) Fail();
    const char type = ToUpperAscii(format_[i++]);
    const FormatArg& arg = NextArg();

    const std::size_t start = out.size();
    switch (type) {
      case 'D': Decimal(arg, precision, out); break;
      case 'U': Unsigned(arg, precision, 10, out); break;
      case 'X': Unsigned(arg, precision, 16, out); break;
      case 'E': case 'F': case 'G': case 'N': case 'M': Float(arg, type, precision, out); break;
      case 'P': Pointer(arg, out); break;
      case 'S': Text(arg, precision, out); break;
      default: Fail();
    }
    // Padding comes after zero filling and outside the sign: -42 under "%8.5d" becomes "-00042",
    // then gains two leading spaces.
    if (width > 0) Pad(out, start, std::size_t(width), left);
    return i;
  }

  // Precision is a minimum digit count and never shortens a number. digitsStart must lie after any
  // sign, so the zeros go between sign and digits.
  static void ZeroPad(std::string& out, std::size_t digitsStart, int precision) {
    const std::size_t digits = out.size() - digitsStart;
    if (precision > 0 && digits < std::size_t(precision)) out.insert(digitsStart, std::size_t(precision) - digits, '0');
  }

  template <class T>
  static void AppendNumber(std::string& out, T value, int base) {
    // Ample for bases 10 and 16: the largest uint64_t takes 20 decimal digits. A smaller base
    // would need more room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    for (char* p = buffer; p != result.ptr; ++p) out += ToUpperAscii(*p);
  }

  void Decimal(const FormatArg& arg, int precision, std::string& out) {
    int64_t value;
    switch (arg.kind()) {
      case FormatArg::Kind::Int32:
      case FormatArg::Kind::Int64: value = arg.AsInt64(); break;
      // Kept apart from the signed path, where values above the int64_t maximum would print as
      // negative.
      case FormatArg::Kind::UInt64: {
        const std::size_t start = out.size();
        AppendNumber(out, arg.AsUInt64(), 10);
        ZeroPad(out, start, precision);
        return;
      }
      case FormatArg::Kind::Variant: value = arg.AsVariant().ToInt64(); break;
      default: Fail();
    }
    // Negated as unsigned because the lowest int64_t has no positive counterpart and negating it
    // directly would overflow.
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    if (value < 0) out += '-';
    const std::size_t start = out.size();
    AppendNumber(out, magnitude, 10);
    ZeroPad(out, start, precision);
  }

  // Negative values show their two's complement in the width of the argument.
  void Unsigned(const FormatArg& arg, int precision, int base, std::string& out) {
    uint64_t value;
    switch (arg.kind()) {
      // Narrowing first makes -1 print as FFFFFFFF under "%x"; an Int64 -1 gives sixteen F digits.
      case FormatArg::Kind::Int32: value = uint32_t(arg.AsInt64()); break;
      case FormatArg::Kind::Int64: value = uint64_t(arg.AsInt64()); break;
      case FormatArg::Kind::UInt64: value = arg.AsUInt64(); break;
      case FormatArg::Kind::Variant: {
        const TVariant& v = arg.AsVariant();
        const int64_t signedValue = v.ToInt64();
        value = v.VarType() == varInteger ? uint32_t(signedValue) : uint64_t(signedValue);
        break;
      }
      default: Fail();
    }
    const std::size_t start = out.size();
    AppendNumber(out, value, base);
    ZeroPad(out, start, precision);
  }

  // Takes doubles and variants only; an integer argument under "%f" raises. Precision goes to
  // FloatToStrF's third parameter for E and G, but to its fourth for F, N and M.
  void Float(const FormatArg& arg, char type, int precision, std::string& out) {
    double value;
    if (arg.kind() == FormatArg::Kind::Double) {
      value = arg.AsDouble();
    } else if (arg.kind() == FormatArg::Kind::Variant) {
      value = arg.AsVariant().ToDouble();
    } else {
      Fail();
    }
    switch (type) {
      case 'E': out += FloatToStrF(value, ffExponent, precision < 0 ? 15 : precision, 3, settings_); break;
      case 'F': out += FloatToStrF(value, ffFixed, 18, precision < 0 ? 2 : precision, settings_); break;
      case 'G': out += FloatToStrF(value, ffGeneral, precision < 0 ? 15 : precision, 3, settings_); break;
      case 'N': out += FloatToStrF(value, ffNumber, 18, precision < 0 ? 2 : precision, settings_); break;
      default:
        out += FloatToStrF(value, ffCurrency, 18, precision < 0 ? settings_.CurrencyDecimals : precision, settings_);
        break;
    }
  }

  void Pointer(const FormatArg& arg, std::string& out) {
    if (arg.kind() != FormatArg::Kind::Pointer) Fail();
    const std::size_t start = out.size();
    AppendNumber(out, reinterpret_cast<uintptr_t>(arg.AsPointer()), 16);
    ZeroPad(out, start, int(sizeof(void*) * 2));
  }

  // Precision is the most characters (UTF-16 units, never splitting a character) to keep.
  void Text(const FormatArg& arg, int precision, std::string& out) {
    // Owns a variant's text while the view below points into it, so it must outlive the append.
    std::string converted;
    std::string_view text;
    switch (arg.kind()) {
      case FormatArg::Kind::String:
      case FormatArg::Kind::Char: text = arg.AsString(); break;
      case FormatArg::Kind::Variant:
        converted = arg.AsVariant().ToString();
        text = converted;
        break;
      default: Fail();
    }
    // The byte count is a cheap first test: UTF-8 never has fewer bytes than UTF-16 units, so a
    // precision reaching it cuts nothing.
    if (precision >= 0 && std::size_t(precision) < text.size()) {
      text = text.substr(0, Utf16IndexToByteOffset(text, std::size_t(precision)));
    }
    out.append(text);
  }

  // Width counts UTF-16 units, not bytes: a two-byte "é" under "%5s" gets four spaces. Longer text
  // is left whole.
  static void Pad(std::string& out, std::size_t start, std::size_t width, bool left) {
    const std::string_view written(out.data() + start, out.size() - start);
    const std::size_t length = Utf16Length(written);
    if (length >= width) return;
    if (left) {
      out.append(width - length, ' ');
    } else {
      out.insert(start, width - length, ' ');
    }
  }

  std::string_view format_;
  std::span<const FormatArg> args_;
  const FormatSettings& settings_;
  std::size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view format, std::span<const FormatArg> args, const FormatSettings& settings) {
  return Formatter(format, args, settings).Run();
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  // The span points into the list's backing array, which lives until the caller's full expression
  // ends.
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), DefaultFormatSettings());
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args, const FormatSettings& settings) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), settings);
}

}  // namespace quillon
