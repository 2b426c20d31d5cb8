// A character cursor over a text with skip and collect operations, for small hand-written
// parsers (variable references, file-set arguments, assignments). A character is one UTF-16
// code unit; positions are 1-based; characters compare exactly.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IStringTokeniser : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{19BF9465-95D4-4831-9826-9EEAA7172A2D}";

  virtual std::string GetTheString() const = 0;
  // Sets the text and puts the cursor on its first character.
  virtual void SetTheString(std::string_view text) = 0;
  virtual void Reset() = 0;
  // Moves past blanks (the space character only).
  virtual void SkipBlanks() = 0;
  // SkipToTokenEx with blanks skipped.
  virtual std::string SkipToToken(char16_t token) = 0;
  virtual std::string SkipToToken(std::u16string_view tokens) = 0;
  // Skips blanks, then returns the rest of the text and moves past the end.
  virtual std::string SkipToEOL() = 0;
  // Moves one character on and returns the character there.
  virtual char16_t NextToken() = 0;
  // The character at the cursor; null past the end.
  virtual char16_t Token() const = 0;
  // NextToken, which must be expected; anything else raises Exception
  // "Expected: <expected> but found : <found>".
  virtual void CheckToken(char16_t expected) = 0;
  // The cursor is past the end.
  virtual bool EOL() const = 0;
  virtual std::string RemainingString() const = 0;
  virtual int GetPosition() const = 0;
  // The character after the current one (null when there is none), without moving.
  virtual char16_t PeekNextToken() const = 0;
  // On the token already: empty text, no move. Otherwise skips blanks (unless keepBlanks) and
  // returns the text up to the next token, leaving the cursor on it (past the end when the
  // token does not occur).
  virtual std::string SkipToTokenEx(char16_t token, bool keepBlanks) = 0;
  // On a character of the set already: empty text, no move. Otherwise skips blanks (unless
  // keepBlanks), takes the character then at the cursor whatever it is, and adds characters
  // until one of the set or the end, where the cursor rests.
  virtual std::string SkipToTokenEx(std::u16string_view tokens, bool keepBlanks) = 0;
  // Finds text from the cursor: returns what lies before it (and the text itself with
  // include) and moves just past it; when it does not occur, returns empty text and moves past
  // the end.
  virtual std::string SkipToString(std::string_view text, bool include) = 0;
};

std::shared_ptr<IStringTokeniser> CreateStringTokeniser(std::string_view text);

}  // namespace quillon
