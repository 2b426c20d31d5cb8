// What a search and replace makes of a text, kept as the text plus its replaced spans, so that
// the result is written out from the source's own bytes and never held whole. A span costs
// two or three bytes (the gap before it and its length, variable-length numbers), a new
// replacement text its bytes; where all that would grow past half the source (scripts making
// a different text for each of many matches), the result is built as one text instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TTextEdits {
 public:
  explicit TTextEdits(std::string_view source = {}) { Reset(source); }

  // Starts over on a source, which must outlive the edits and stay unchanged.
  void Reset(std::string_view source);

  // The source's bytes [start, end) read text instead. Spans come in order and do not overlap.
  void Replace(std::size_t start, std::size_t end, std::string_view text);

  // The result in pieces, in order.
  void ForEachPiece(const std::function<void(std::string_view)>& take) const;
  // The result as one text.
  std::string Text() const;

 private:
  // From the edit numbered edit on, the replacement is the pooled text [offset, offset + length).
  struct TTextFrom {
    std::size_t edit;
    std::size_t offset;
    std::size_t length;
  };

  std::size_t Footprint() const;
  void Build();  // turns the edits so far into built_

  std::string_view source_;
  std::string spans_;  // per edit its gap and length
  std::size_t count_ = 0;
  std::size_t end_ = 0;  // where the last span ended
  std::vector<TTextFrom> texts_;
  std::string pool_;
  bool building_ = false;
  std::string built_;  // the result up to end_ in the source, once building_
};

}  // namespace quillon
