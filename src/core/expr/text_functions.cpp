/*
 * Implements the functions callable on text values. TryGetTextFunction looks a name up in
 * kFunctions and returns a function descriptor made from the source and a plain function pointer;
 * the text is not read at that point. When the pointer is called, Apply or ContainsOp fetches the
 * source's value, checks that it is a string and works on it.
 */
#include "core/expr/text_functions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/convert.h"
#include "core/base/names.h"
#include "core/base/unicode.h"
#include "core/expr/function_descriptor.h"

namespace quillon {
namespace {

using Params = std::vector<std::string>;
using TextOp = std::string (*)(const std::string& text, const Params& params);

// Space and the control characters below it. The cast matters where char is signed: UTF-8 bytes
// from 128 up would be negative and count as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Upper(const std::string& text, const Params&) { return UpperAscii(text); }
std::string Lower(const std::string& text, const Params&) { return LowerAscii(text); }

std::string TrimLeftOp(const std::string& text, const Params&) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return text.substr(begin);
}

std::string TrimRightOp(const std::string& text, const Params&) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string TrimOp(const std::string& text, const Params& params) { return TrimLeftOp(TrimRightOp(text, params), params); }

// Text that is no integer yields the fallback: for SubString, index 1 or count 0.
int64_t IntegerArgument(const std::string& text, int64_t fallback) {
  int64_t value;
  return TryStrToInt64(text, value) ? value : fallback;
}

// The byte offset of the first character whose first UTF-16 unit is at or after unit index.
std::size_t ByteOffsetFromUnit(const std::string& text, int64_t unit) {
  // Take a one-byte letter, a four-byte character and another letter: their units are 0, 1 to 2,
  // and 3. For unit 2 the look-up may give byte 1, whose own unit is 1, so the loop below moves on
  // to byte 5, the last letter.
  std::size_t offset = Utf16IndexToByteOffset(text, std::size_t(unit));
  if (offset < text.size() && int64_t(ByteOffsetToUtf16Index(text, offset)) < unit) {
    // The unit is the second half of a surrogate pair: the character began before it.
    do ++offset;
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80);
  }
  return offset;
}

// Positions and counts are UTF-16 units; a character is taken when its first unit is inside.
std::string SubStringOp(const std::string& text, const Params& params) {
  if (text.empty() || params.size() < 2) return text;
  int64_t index = IntegerArgument(params[0], 1);
  const int64_t count = IntegerArgument(params[1], 0);
  // Raising the index does not shorten the count: index -3 with count 2 takes the first two units.
  if (index < 1) index = 1;
  if (count <= 0) return {};
  const int64_t length = int64_t(Utf16Length(text));
  if (index > length) return {};
  // Testing count against length first keeps the sum from overflowing on a huge count. For
  // "abcdef", index 3 and count 2 give last 4 and so "cd"; 5 and 4 give 8, cut to 6 below, and so
  // "ef".
  const int64_t last = count > length ? length : index - 1 + count;
  const std::size_t begin = ByteOffsetFromUnit(text, index - 1);
  const std::size_t end = ByteOffsetFromUnit(text, last < length ? last : length);
  // Both ends can round up to the same byte, as when the one unit asked for is the second half of
  // a pair; the result is then empty.
  return begin < end ? text.substr(begin, end - begin) : std::string();
}

std::string DummyOp(const std::string& text, const Params& params) {
  if (text.empty() || params.empty()) return text;
  return text + params[0];
}

// With op as a template argument, each instantiation is a plain function that fits
// TextFunction::func.
template <TextOp op>
TValue Apply(const IDescriptorPtr& source, const Params& params) {
  TValue value = source->GetValue();
  if (!value.IsString()) return value;
  return TValue(op(value.ToString(), params));
}

// Exactly one argument, found as it is written; an empty one never is.
TValue ContainsOp(const IDescriptorPtr& source, const Params& params) {
  if (params.size() != 1 || params[0].empty()) return TValue(false);
  const TValue value = source->GetValue();
  if (!value.IsString()) return TValue(false);
  return TValue(value.ToString().find(params[0]) != std::string::npos);
}

struct TextFunction {
  std::string_view name;
  TValue (*func)(const IDescriptorPtr&, const Params&);
  const char* returnType;
};

constexpr TextFunction kFunctions[] = {
    {"ToUpper", Apply<Upper>, "string"},     {"ToLower", Apply<Lower>, "string"},
    {"Trim", Apply<TrimOp>, "string"},       {"TrimLeft", Apply<TrimLeftOp>, "string"},
    {"TrimRight", Apply<TrimRightOp>, "string"}, {"SubString", Apply<SubStringOp>, "string"},
    {"dummy", Apply<DummyOp>, "string"},     {"Contains", ContainsOp, "boolean"},
};

}  // namespace

bool TryGetTextFunction(const IDescriptorPtr& source, std::string_view name, bool withContains,
                        IDescriptorPtr& descriptor) {
  descriptor.reset();
  for (const TextFunction& function : kFunctions) {
    if (!SameText(function.name, name)) continue;
    // Contains is recognised by its function pointer; descriptor is already null here.
    if (function.func == ContainsOp && !withContains) return false;
    descriptor = std::make_shared<TFunctionDescriptor>(source, function.returnType, function.func);
    return true;
  }
  return false;
}

}  // namespace quillon
