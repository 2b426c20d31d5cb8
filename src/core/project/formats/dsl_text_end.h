// Where the text of a project file ends, found over its bytes as they stream past: so a file
// of gigabytes that is no project is read once and never held whole.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace quillon {

class TEncoding;

// Counts as the scanner would over the decoded text: a line break is CR LF, CR or LF; columns
// count UTF-16 units; a NUL character ends the text. Text without a byte-order mark is UTF-8
// when all of it is valid UTF-8, else in the ANSI code page, one character a byte.
class TDSLTextEnd {
 public:
  // The file's first bytes, with its byte-order mark when it has one.
  explicit TDSLTextEnd(std::string_view head);

  // The bytes that follow, in order.
  void Add(std::string_view bytes);
  // Whether what follows can no longer change the answer (the text ended at a NUL and its
  // encoding is known).
  bool Settled() const;

  // Once every byte was added: the line, and the column just after the last character, where
  // the text ends; at a NUL, that NUL's.
  int Line() const { return Clamp(line_); }
  int Column() const;
  // Characters before the end, counted from 1 as offsets are.
  int Offset() const;
  bool AtNul() const { return nul_; }
  // The text from the NUL on (the NUL and some characters after it), decoded.
  std::string FromNul() const;

 private:
  static int Clamp(int64_t value) { return value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(value); }
  void AddUnit(char32_t unit, int units);
  void AddUtf16(std::string_view bytes);
  void AddBytes(std::string_view bytes);
  void KeepFromNul(std::string_view bytes);
  bool Utf8() const;

  const TEncoding* marked_ = nullptr;  // the encoding the mark names; none without a mark
  bool bigEndian_ = false;
  std::string pending_;  // a UTF-16 unit's first byte, or the start of a UTF-8 sequence cut off
  bool valid_ = true;    // without a mark: every byte so far is valid UTF-8
  int64_t line_ = 1;
  // Units since the line's start and in all, as UTF-8 reads the bytes and as ANSI does.
  int64_t column_ = 0, ansiColumn_ = 0, offset_ = 0, ansiOffset_ = 0;
  bool afterCr_ = false;
  bool nul_ = false;
  std::string fromNul_;  // raw bytes from the NUL on, a few dozen
};

}  // namespace quillon
