#include "plugins/file/text/text_edits.h"

#include <algorithm>
#include <limits>

namespace quillon {

namespace {

constexpr std::size_t kSmallestBudget = std::size_t(1) << 20;

}  // namespace

void TTextEdits::Reset(std::string_view source) {
  source_ = source;
  std::deque<TEdit>().swap(edits_);
  texts_.clear();
  pool_.clear();
  building_ = false;
  built_.clear();
  builtUpTo_ = 0;
}

void TTextEdits::Replace(std::size_t start, std::size_t end, std::string_view text) {
  if (building_) {
    built_.append(source_.substr(builtUpTo_, start - builtUpTo_));
    built_.append(text);
    builtUpTo_ = end;
    return;
  }
  // The same text as the last edit's (a fixed replacement) is kept once.
  const bool same = !texts_.empty() && PooledText(uint32_t(texts_.size() - 1)) == text;
  const std::size_t index = same ? texts_.size() - 1 : texts_.size();
  if (end - start > std::numeric_limits<uint32_t>::max() || index > std::numeric_limits<uint32_t>::max()) {
    Build();
    Replace(start, end, text);
    return;
  }
  if (!same) {
    texts_.push_back({pool_.size(), text.size()});
    pool_.append(text);
  }
  edits_.push_back({start, uint32_t(end - start), uint32_t(index)});
  if (Footprint() > std::max(kSmallestBudget, source_.size() / 2)) Build();
}

std::size_t TTextEdits::Footprint() const {
  return edits_.size() * sizeof(TEdit) + texts_.capacity() * sizeof(TPooled) + pool_.capacity();
}

std::string_view TTextEdits::PooledText(uint32_t index) const {
  return std::string_view(pool_).substr(texts_[index].offset, texts_[index].length);
}

void TTextEdits::ForEachPiece(const std::function<void(std::string_view)>& take) const {
  std::size_t position = 0;
  if (building_) {
    take(built_);
    position = builtUpTo_;
  } else {
    for (const TEdit& edit : edits_) {
      take(source_.substr(position, edit.start - position));
      take(PooledText(edit.text));
      position = edit.start + edit.length;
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
  built_.reserve(source_.size() + source_.size() / 8);
  building_ = true;
  builtUpTo_ = 0;
  for (const TEdit& edit : edits_) {
    built_.append(source_.substr(builtUpTo_, edit.start - builtUpTo_));
    built_.append(PooledText(edit.text));
    builtUpTo_ = edit.start + edit.length;
  }
  std::deque<TEdit>().swap(edits_);
  std::vector<TPooled>().swap(texts_);
  std::string().swap(pool_);
}

}  // namespace quillon
