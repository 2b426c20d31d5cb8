// One input under search by one compiled pattern: the text (repaired when it is not valid
// UTF-8), the part of it that searches may see, the conversion of its byte offsets to the
// UTF-16 positions that callers see, and the spans of a pass over all matches. Shared by an
// operation's matches and groups.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/unicode.h"
#include "core/utils/perl_regex.h"

namespace quillon {

class TRegExSubject {
 public:
  // With own, the subject keeps a copy of the text (its matches outlive the caller's text);
  // otherwise it reads the caller's text, which must outlive it.
  TRegExSubject(std::shared_ptr<TPerlRegEx> engine, std::string_view text, bool own);
  TRegExSubject(const TRegExSubject&) = delete;
  TRegExSubject& operator=(const TRegExSubject&) = delete;

  // Takes a new text, keeping the memory of the old one (an expression that serves many
  // large texts in a row then does not fetch fresh memory for each).
  void Reset(std::string_view text, bool own);

  TPerlRegEx& Engine() const { return *engine_; }
  const std::shared_ptr<TPerlRegEx>& SharedEngine() const { return engine_; }
  std::string_view Text() const { return text_; }

  // Searches only see the bytes before stop (a range's end); the whole text by default.
  void SetStop(std::size_t stop) { stop_ = stop < text_.size() ? stop : text_.size(); }
  std::size_t Stop() const { return stop_; }

  bool Search(std::size_t start, TRegExSpans& spans) const {
    return engine_->Search(text_.substr(0, stop_), start, spans, ascii_);
  }
  // Where the search after a match goes on: its end, and always past the previous start.
  std::size_t NextStart(const TRegExSpan& match) const;

  // 0-based positions: UTF-16 index of a byte offset and back. Subjects of ASCII text alone
  // need no conversion. Others count forward from the last position converted, which makes a
  // pass over all matches in order linear; a jump back or far ahead goes through a position
  // map, built once, at the first such jump.
  std::size_t ToUtf16(std::size_t byteOffset) const;
  std::size_t ToByte(std::size_t utf16Index) const;
  std::size_t Utf16Length() const;

  // Spans of every match of a pass, groups 0 .. n of each match in turn.
  std::vector<TRegExSpan>& Found() { return found_; }
  const std::vector<TRegExSpan>& Found() const { return found_; }

 private:
  const Utf16PositionMap& Map() const;

  std::shared_ptr<TPerlRegEx> engine_;
  std::string owned_;
  std::string_view text_;
  std::size_t stop_ = 0;
  bool ascii_ = true;
  mutable std::unique_ptr<Utf16PositionMap> map_;
  mutable std::size_t cursorByte_ = 0;  // a character boundary and its UTF-16 index
  mutable std::size_t cursorUnits_ = 0;
  std::vector<TRegExSpan> found_;
};

}  // namespace quillon
