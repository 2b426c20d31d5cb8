/*
 * Adds or removes a piece at one end of a text, and swaps one character for another. The functions
 * that take a text piece compare it through SameText and return a new string. Those that take a
 * character turn it into UTF-8 bytes first, compare those bytes exactly and change the caller's
 * string in place.
 */
#include "core/utils/string_ensure.h"

#include "core/base/names.h"
#include "core/utils/string_chars.h"

namespace quillon {

namespace {

bool EndsWithText(std::string_view text, std::string_view suffix) {
  // The size test has to come first: with a longer suffix the unsigned subtraction would wrap
  // round and substr would throw.
  return text.size() >= suffix.size() && SameText(text.substr(text.size() - suffix.size()), suffix);
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string StrEnsureLast(std::string_view text, std::string_view suffix) {
  if (EndsWithText(text, suffix)) return std::string(text);
  std::string result(text);
  result += suffix;
  return result;
}

std::string StrEnsureLastIsnt(std::string_view text, std::string_view suffix) {
  if (suffix.empty() || !EndsWithText(text, suffix)) return std::string(text);
  return std::string(text.substr(0, text.size() - suffix.size()));
}

std::string StrEnsureFirst(std::string_view text, std::string_view prefix) {
  if (StartsWithText(text, prefix)) return std::string(text);
  std::string result(prefix);
  result += text;
  return result;
}

void EnsureLastChar(std::string& text, char16_t c) {
  const std::string piece = CharToUtf8(c);
  if (!text.empty() && !text.ends_with(piece)) text += piece;
}

void EnsureFirstChar(std::string& text, char16_t c) {
  const std::string piece = CharToUtf8(c);
  if (!text.empty() && !text.starts_with(piece)) text.insert(0, piece);
}

void EnsureLastCharNot(std::string& text, char16_t c) {
  const std::string piece = CharToUtf8(c);
  while (!text.empty() && text.ends_with(piece)) text.resize(text.size() - piece.size());
}

void EnsureFirstCharNot(std::string& text, char16_t c) {
  const std::string piece = CharToUtf8(c);
  std::size_t cut = 0;
  // The strict comparison keeps the last copy: for "///" and '/', cut goes from 0 to 2, where one
  // byte is left, so "/" remains.
  while (text.size() - cut > piece.size() && std::string_view(text).substr(cut).starts_with(piece)) {
    cut += piece.size();
  }
  text.erase(0, cut);
}

void FastReplaceChar(std::string& text, char16_t c, char16_t replacement) {
  const std::string from = CharToUtf8(c);
  const std::string to = CharToUtf8(replacement);
  // Two one-byte characters can be swapped in place, since the bytes of longer UTF-8 sequences are
  // all 0x80 or above and cannot be mistaken for an ASCII character.
  if (from.size() == 1 && to.size() == 1) {
    for (char& b : text) {
      if (b == from[0]) b = to[0];
    }
    return;
  }
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  // The search goes on in the untouched source behind each match, so a replacement is not itself
  // searched.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    result.append(text, start, at - start);
    result += to;
    start = at + from.size();
  }
  result.append(text, start);
  text = std::move(result);
}

}  // namespace quillon
