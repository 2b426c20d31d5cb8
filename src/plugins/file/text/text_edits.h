// What a search and replace makes of a text, kept as the text plus its replaced spans, so that
// the result is written out from the source's own bytes and never held whole. Where the list
// of spans would grow past half the source (replacements packed tight), the result is built
// as one text instead and costs no more than a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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
  struct TEdit {
    uint64_t start;
    uint32_t length;
    uint32_t text;  // index into texts_
  };
  struct TPooled {
    std::size_t offset;
    std::size_t length;
  };

  std::size_t Footprint() const;
  std::string_view PooledText(uint32_t index) const;
  void Build();  // turns the edits so far into built_

  std::string_view source_;
  std::deque<TEdit> edits_;
  std::vector<TPooled> texts_;
  std::string pool_;
  bool building_ = false;
  std::string built_;            // the result up to builtUpTo_ in the source, once building_
  std::size_t builtUpTo_ = 0;
};

}  // namespace quillon
