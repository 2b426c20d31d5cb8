// Text functions. Positions and lengths count UTF-16 code units, 1-based, as scripts see them.
#include <algorithm>

#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/scriptengines/vbscript/builtins.h"
#include "core/scriptengines/vbscript/conversions.h"
#include "core/scriptengines/vbscript/interpreter.h"
#include "core/scriptengines/vbscript/script_error.h"

namespace quillon::vbscript {

namespace {

using U16 = std::u16string;

U16 Units(const Value& v) { return Utf8ToUtf16(TextArg(v)); }
Value FromUnits(const U16& units) { return MakeString(Utf16ToUtf8(units)); }

int32_t NonNegative(const Value& v, const char* name) {
  const int32_t n = LongArg(v);
  if (n < 0) throw ScriptError(5, name);
  return n;
}

int32_t Positive(const Value& v, const char* name) {
  const int32_t n = LongArg(v);
  if (n < 1) throw ScriptError(5, name);
  return n;
}

// 0 binary, 1 text: text comparison folds case.
bool TextCompareArg(const std::vector<Value>& a, std::size_t i) { return HasArg(a, i) && LongArg(a[i]) == 1; }

U16 Fold(U16 text) {
  for (char16_t& c : text)
    if (c < 0x80) c = static_cast<char16_t>(ToLowerAscii(static_cast<char>(c)));
  return Utf8ToUtf16(UnicodeLower(Utf16ToUtf8(text)));
}

Value LenF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  return Value::Long(static_cast<int32_t>(Utf16Length(ToText(a[0]))));
}

Value LeftF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  const U16 text = Units(a[0]);
  const auto n = static_cast<std::size_t>(NonNegative(a[1], "Left"));
  return FromUnits(text.substr(0, n));
}

Value RightF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  const U16 text = Units(a[0]);
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(NonNegative(a[1], "Right")), text.size());
  return FromUnits(text.substr(text.size() - n));
}

Value MidF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  const U16 text = Units(a[0]);
  const auto start = static_cast<std::size_t>(Positive(a[1], "Mid"));
  std::size_t length = U16::npos;
  if (HasArg(a, 2)) length = static_cast<std::size_t>(NonNegative(a[2], "Mid"));
  if (start > text.size()) return Value::String("");
  return FromUnits(text.substr(start - 1, length));
}

Value InStrF(Interpreter&, std::vector<Value>& a) {
  // InStr([start, ]string1, string2[, compare])
  std::size_t first = 0;
  int32_t start = 1;
  if (a.size() >= 3) {
    if (a[0].IsNull()) throw ScriptError(94);
    start = Positive(a[0], "InStr");
    first = 1;
  }
  if (a[first].IsNull() || a[first + 1].IsNull()) return Value::Null();
  const bool text = TextCompareArg(a, first + 2);
  U16 haystack = Units(a[first]);
  U16 needle = Units(a[first + 1]);
  if (text) {
    haystack = Fold(haystack);
    needle = Fold(needle);
  }
  if (static_cast<std::size_t>(start) > haystack.size()) return Value::Long(0);
  if (needle.empty()) return Value::Long(start);
  const std::size_t found = haystack.find(needle, static_cast<std::size_t>(start) - 1);
  return Value::Long(found == U16::npos ? 0 : static_cast<int32_t>(found) + 1);
}

Value InStrRevF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull() || a[1].IsNull()) return Value::Null();
  const bool text = TextCompareArg(a, 3);
  U16 haystack = Units(a[0]);
  U16 needle = Units(a[1]);
  int32_t start = HasArg(a, 2) ? LongArg(a[2]) : -1;
  if (start == 0 || start < -1) throw ScriptError(5, "InStrRev");
  if (text) {
    haystack = Fold(haystack);
    needle = Fold(needle);
  }
  if (start == -1) start = static_cast<int32_t>(haystack.size());
  if (static_cast<std::size_t>(start) > haystack.size()) return Value::Long(0);
  if (needle.empty()) return Value::Long(start);
  if (needle.size() > static_cast<std::size_t>(start)) return Value::Long(0);
  const std::size_t found = haystack.rfind(needle, static_cast<std::size_t>(start) - needle.size());
  return Value::Long(found == U16::npos ? 0 : static_cast<int32_t>(found) + 1);
}

Value LCaseF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  return Value::String(UnicodeLower(ToText(a[0])));
}

Value UCaseF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  return Value::String(UnicodeUpper(ToText(a[0])));
}

Value TrimSide(const Value& v, bool left, bool right) {
  if (v.IsNull()) return v;
  std::string text = ToText(v);
  std::size_t begin = 0, end = text.size();
  if (left)
    while (begin < end && text[begin] == ' ') ++begin;
  if (right)
    while (end > begin && text[end - 1] == ' ') --end;
  return Value::String(text.substr(begin, end - begin));
}

Value LTrimF(Interpreter&, std::vector<Value>& a) { return TrimSide(a[0], true, false); }
Value RTrimF(Interpreter&, std::vector<Value>& a) { return TrimSide(a[0], false, true); }
Value TrimF(Interpreter&, std::vector<Value>& a) { return TrimSide(a[0], true, true); }

Value SpaceF(Interpreter&, std::vector<Value>& a) {
  const auto n = static_cast<std::size_t>(NonNegative(a[0], "Space"));
  if (n > kMaxStringBytes) throw ScriptError(7);
  return Value::String(std::string(n, ' '));
}

Value StringF(Interpreter&, std::vector<Value>& a) {
  if (a[1].IsNull()) return a[1];
  const auto n = static_cast<std::size_t>(NonNegative(a[0], "String"));
  U16 unit;
  if (a[1].IsString()) {
    unit = Units(a[1]);
    if (unit.empty()) throw ScriptError(5, "String");
    unit.resize(1);
  } else {
    unit.assign(1, static_cast<char16_t>(LongArg(a[1]) & 0xFF));
  }
  const std::string one = Utf16ToUtf8(unit);
  if (n * one.size() > kMaxStringBytes) throw ScriptError(7);
  std::string text;
  text.reserve(n * one.size());
  for (std::size_t i = 0; i < n; ++i) text += one;
  return Value::String(std::move(text));
}

Value StrReverseF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(94);
  U16 text = Units(a[0]);
  std::reverse(text.begin(), text.end());
  return FromUnits(text);
}

Value StrCompF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull() || a[1].IsNull()) return Value::Null();
  const bool text = TextCompareArg(a, 2);
  U16 x = Units(a[0]), y = Units(a[1]);
  if (text) {
    x = Fold(x);
    y = Fold(y);
  }
  const int c = x.compare(y);
  return Value::Integer(static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0));
}

Value ReplaceF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(94);
  const U16 text = Units(a[0]);
  const U16 find = Units(a[1]);
  const U16 with = Units(a[2]);
  const int32_t start = HasArg(a, 3) ? Positive(a[3], "Replace") : 1;
  const int32_t count = HasArg(a, 4) ? LongArg(a[4]) : -1;
  if (count < -1) throw ScriptError(5, "Replace");
  const bool textCompare = TextCompareArg(a, 5);
  if (static_cast<std::size_t>(start) > text.size()) return Value::String("");
  // The result starts at `start`, as the language defines it.
  const U16 source = text.substr(static_cast<std::size_t>(start) - 1);
  if (find.empty() || count == 0) return FromUnits(source);
  const U16 haystack = textCompare ? Fold(source) : source;
  const U16 needle = textCompare ? Fold(find) : find;
  U16 out;
  std::size_t pos = 0;
  int32_t done = 0;
  while (count == -1 || done < count) {
    const std::size_t found = haystack.find(needle, pos);
    if (found == U16::npos) break;
    out.append(source, pos, found - pos);
    out += with;
    if (out.size() > kMaxStringBytes) throw ScriptError(7);
    pos = found + needle.size();
    ++done;
  }
  out.append(source, pos);
  return FromUnits(out);
}

Value SplitF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) throw ScriptError(94);
  const std::string text = ToText(a[0]);
  const std::string delimiter = HasArg(a, 1) ? TextArg(a[1]) : std::string(" ");
  const int32_t limit = HasArg(a, 2) ? LongArg(a[2]) : -1;
  const bool textCompare = TextCompareArg(a, 3);
  std::vector<Value> parts;
  if (!text.empty()) {
    if (delimiter.empty()) {
      parts.push_back(Value::String(text));
    } else {
      const std::string haystack = textCompare ? UnicodeLower(text) : text;
      const std::string needle = textCompare ? UnicodeLower(delimiter) : delimiter;
      std::size_t pos = 0;
      while (limit == -1 || static_cast<int32_t>(parts.size()) < limit - 1) {
        const std::size_t found = haystack.find(needle, pos);
        if (found == std::string::npos) break;
        parts.push_back(Value::String(text.substr(pos, found - pos)));
        if (parts.size() > kMaxArrayElements) throw ScriptError(7);
        pos = found + needle.size();
      }
      parts.push_back(Value::String(text.substr(pos)));
    }
  }
  if (limit == 0) parts.clear();
  auto array = std::make_shared<Array>(std::vector<int32_t>{static_cast<int32_t>(parts.size()) - 1}, false);
  array->Elements() = std::move(parts);
  return Value::FromArray(std::move(array));
}

Value JoinF(Interpreter&, std::vector<Value>& a) {
  if (!a[0].IsArray() || a[0].ArrayPtr()->Dimensions() != 1) throw ScriptError(13, "Join");
  const std::string delimiter = HasArg(a, 1) ? TextArg(a[1]) : std::string(" ");
  std::string out;
  bool first = true;
  for (const Value& element : a[0].ArrayPtr()->Elements()) {
    if (!first) out += delimiter;
    first = false;
    out += ToConcatText(element);
    if (out.size() > kMaxStringBytes) throw ScriptError(7);
  }
  return Value::String(std::move(out));
}

Value FilterF(Interpreter&, std::vector<Value>& a) {
  if (!a[0].IsArray() || a[0].ArrayPtr()->Dimensions() != 1) throw ScriptError(13, "Filter");
  const std::string match = TextArg(a[1]);
  const bool include = HasArg(a, 2) ? ToBoolean(a[2]) : true;
  const bool textCompare = TextCompareArg(a, 3);
  const std::string needle = textCompare ? UnicodeLower(match) : match;
  std::vector<Value> kept;
  for (const Value& element : a[0].ArrayPtr()->Elements()) {
    const std::string text = ToConcatText(element);
    const bool found = (textCompare ? UnicodeLower(text) : text).find(needle) != std::string::npos;
    if (found == include) kept.push_back(Value::String(text));
  }
  auto array = std::make_shared<Array>(std::vector<int32_t>{static_cast<int32_t>(kept.size()) - 1}, false);
  array->Elements() = std::move(kept);
  return Value::FromArray(std::move(array));
}

// Escape keeps letters, digits and "@*_+-./"; other units become %XX or %uXXXX.
Value EscapeF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char16_t c : Units(a[0])) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       (c < 0x80 && std::string_view("@*_+-./").find(static_cast<char>(c)) != std::string_view::npos);
    if (plain) {
      out += static_cast<char>(c);
    } else if (c < 0x100) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += "%u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
    }
  }
  return MakeString(std::move(out));
}

int HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Value UnescapeF(Interpreter&, std::vector<Value>& a) {
  if (a[0].IsNull()) return a[0];
  const U16 text = Units(a[0]);
  U16 out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto hexAt = [&](std::size_t from, int count, char16_t& value) {
      if (from + count > text.size()) return false;
      value = 0;
      for (int k = 0; k < count; ++k) {
        const int d = HexDigit(text[from + k]);
        if (d < 0) return false;
        value = static_cast<char16_t>(value * 16 + d);
      }
      return true;
    };
    char16_t value = 0;
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'u' && hexAt(i + 2, 4, value)) {
      out += value;
      i += 5;
    } else if (text[i] == '%' && hexAt(i + 1, 2, value)) {
      out += value;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return FromUnits(out);
}

constexpr Builtin kTextTable[] = {
    {"Escape", EscapeF, 1, 1},    {"Unescape", UnescapeF, 1, 1},
    {"Len", LenF, 1, 1},{"Left", LeftF, 2, 2},
    {"Right", RightF, 2, 2},      
    {"Mid", MidF, 2, 3},          {"InStr", InStrF, 2, 4},
    {"InStrRev", InStrRevF, 2, 4}, {"LCase", LCaseF, 1, 1},
    {"UCase", UCaseF, 1, 1},      {"LTrim", LTrimF, 1, 1},      {"RTrim", RTrimF, 1, 1},
    {"Trim", TrimF, 1, 1},        {"Space", SpaceF, 1, 1},      {"String", StringF, 2, 2},
    {"StrReverse", StrReverseF, 1, 1}, {"StrComp", StrCompF, 2, 3}, {"Replace", ReplaceF, 3, 6},
    {"Split", SplitF, 1, 4},      {"Join", JoinF, 1, 2},        {"Filter", FilterF, 2, 4},
};

}  // namespace

std::span<const Builtin> TextBuiltins() { return kTextTable; }

}  // namespace quillon::vbscript
