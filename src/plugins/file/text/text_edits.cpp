/*
 * Records replacements as packed numbers over an unchanged source and replays them on demand. Once
 * the record outgrows its budget, Build replays it into a string that later calls of Replace
 * extend directly. ForEachPiece serves both states, and in both end_ marks how far the source has
 * been dealt with.
 */
#include "plugins/file/text/text_edits.h"

#include <algorithm>

namespace quillon {

namespace {

constexpr std::size_t kSmallestBudget = std::size_t(1) << 20;

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
void AppendNumber(std::string& out, std::size_t value) {
  while (value >= 0x80) {
    out += char(0x80 | (value & 0x7F));
    value >>= 7;
  }
  out += char(value);
}

std::size_t ReadNumber(const std::string& in, std::size_t& at) {
  std::size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(in[at++]);
    value |= std::size_t(byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

}  // namespace

void TTextEdits::Reset(std::string_view source) {
  source_ = source;
  std::string().swap(spans_);
  count_ = 0;
  end_ = 0;
  std::vector<TTextFrom>().swap(texts_);
  std::string().swap(pool_);
  building_ = false;
  std::string().swap(built_);
}

void TTextEdits::Replace(std::size_t start, std::size_t end, std::string_view text) {
  if (building_) {
    built_.append(source_.substr(end_, start - end_));
    built_.append(text);
    end_ = end;
    return;
  }
  // The same text as the last edit's (a fixed replacement) is kept once.
  if (texts_.empty() || std::string_view(pool_).substr(texts_.back().offset, texts_.back().length) != text) {
    texts_.push_back({count_, pool_.size(), text.size()});
    pool_.append(text);
  }
  // ForEachPiece reads the gap first, then the length. In "abcabc", replacing [1, 2) and [4, 5) by
  // "X" stores 1, 1, 2, 1 and a single pooled "X", and replays as "a", "X", "ca", "X", "c".
  AppendNumber(spans_, start - end_);
  AppendNumber(spans_, end - start);
  end_ = end;
  ++count_;
  // Up to a source of 2 MiB the 1 MiB floor decides; beyond that, half the source.
  if (Footprint() > std::max(kSmallestBudget, source_.size() / 2)) Build();
}

std::size_t TTextEdits::Footprint() const {
  return spans_.capacity() + texts_.capacity() * sizeof(TTextFrom) + pool_.capacity();
}

void TTextEdits::ForEachPiece(const std::function<void(std::string_view)>& take) const {
  std::size_t position = 0;
  if (building_) {
    take(built_);
    position = end_;
  } else {
    std::size_t at = 0;
    std::size_t text = 0;
    for (std::size_t edit = 0; edit < count_; ++edit) {
      while (text + 1 < texts_.size() && texts_[text + 1].edit <= edit) ++text;
      const std::size_t gap = ReadNumber(spans_, at);
      const std::size_t length = ReadNumber(spans_, at);
      take(source_.substr(position, gap));
      take(std::string_view(pool_).substr(texts_[text].offset, texts_[text].length));
      position += gap + length;
    }
  }
  take(source_.substr(position));
}

std::string TTextEdits::Text() const {
  std::string text;
  text.reserve(source_.size());
  ForEachPiece([&text](std::string_view piece) { text.append(piece); });
  return text;
}

void TTextEdits::Build() {
  std::string built;
  built.reserve(source_.size() + source_.size() / 8);
  ForEachPiece([&built](std::string_view piece) { built.append(piece); });
  // The text after the last span is not the result's yet: later spans replace parts of it.
  built.resize(built.size() - (source_.size() - end_));
  // Reset clears end_ and building_, so the one is saved before it and the other set after.
  const std::size_t end = end_;
  Reset(source_);
  built_ = std::move(built);
  end_ = end;
  building_ = true;
}

}  // namespace quillon
