#include "core/utils/string_replace.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/exception.h"
#include "core/base/unicode.h"

namespace quillon {

namespace {

// Length of the UTF-8 sequence at p, or 1 for a byte that does not begin a whole one.
std::size_t SequenceLength(std::string_view text, std::size_t p) {
  const auto lead = static_cast<unsigned char>(text[p]);
  const std::size_t n = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (n == 0 || p + n > text.size()) return 1;
  for (std::size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(text[p + i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// Whether every character of upper takes as many bytes as the one at the same offset in text,
// so that each offset means the same place in both.
bool SameSequenceLengths(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t p = 0; p < text.size();) {
    if (static_cast<unsigned char>(text[p]) < 0x80) {
      if (static_cast<unsigned char>(upper[p]) >= 0x80) return false;
      ++p;
      continue;
    }
    const std::size_t n = SequenceLength(text, p);
    if (SequenceLength(upper, p) != n) return false;
    p += n;
  }
  return true;
}

// An upper-cased copy of a text with a way back to the original's offsets: a few letters
// change their byte length when upper-cased ("ı" to "I"), so offsets need not carry over.
class UpperCopy {
 public:
  explicit UpperCopy(std::string_view text) : upper_(UnicodeUpper(text)) {
    if (SameSequenceLengths(text, upper_)) return;  // offsets carry over: the usual case
    upper_.clear();
    upper_.reserve(text.size());
    struct Start {
      std::size_t upper;
      std::size_t source;
    };
    std::vector<Start> starts;  // of each character, in both texts
    bool shifted = false;
    for (std::size_t p = 0; p < text.size();) {
      const std::size_t n = SequenceLength(text, p);
      const std::size_t before = upper_.size();
      upper_ += UnicodeUpper(text.substr(p, n));
      shifted = shifted || upper_.size() - before != n;
      starts.push_back({before, p});
      p += n;
    }
    if (!shifted) return;
    // Offsets inside a character that changed its length stand for the character's start.
    toSource_.assign(upper_.size() + 1, text.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const Start next = i + 1 < starts.size() ? starts[i + 1] : Start{upper_.size(), text.size()};
      const bool sameLength = next.upper - starts[i].upper == next.source - starts[i].source;
      for (std::size_t u = starts[i].upper; u < next.upper; ++u) {
        toSource_[u] = sameLength ? starts[i].source + (u - starts[i].upper) : starts[i].source;
      }
    }
  }

  const std::string& Text() const { return upper_; }
  std::size_t ToSource(std::size_t offset) const { return toSource_.empty() ? offset : toSource_[offset]; }
  // Whether offsets differ between the copy and the source.
  bool Shifted() const { return !toSource_.empty(); }

 private:
  std::string upper_;
  std::vector<std::size_t> toSource_;
};

// The occurrences of a needle left to right, without overlaps (only the first unless all),
// reported as offsets into the source text. The haystack is the source itself or its
// upper-cased copy.
class Occurrences {
 public:
  Occurrences(std::string_view haystack, std::string_view needle, bool all, const UpperCopy* upper = nullptr)
      : haystack_(haystack), needle_(needle), all_(all), upper_(upper) {}

  // Calls visit(begin, end) for each occurrence. Searching again is cheaper than keeping a
  // million offsets between the sizing and the copying pass.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t at = haystack_.find(needle_); at != std::string_view::npos;
         at = haystack_.find(needle_, at + needle_.size())) {
      const std::size_t end = at + needle_.size();
      if (upper_ != nullptr) {
        visit(upper_->ToSource(at), upper_->ToSource(end));
      } else {
        visit(at, end);
      }
      if (!all_) break;
    }
  }

  // Whether an occurrence may be shorter in the source than the replacement, so that the
  // result can outgrow the text.
  bool MayGrow(std::size_t replacementSize) const {
    return replacementSize > needle_.size() || (upper_ != nullptr && upper_->Shifted());
  }

 private:
  std::string_view haystack_;
  std::string_view needle_;
  bool all_;
  const UpperCopy* upper_;
};

// The result is allocated once, at its exact size when it can grow and at the text's size
// when it cannot, and filled in blocks.
std::string Assemble(std::string_view text, const Occurrences& occurrences, std::string_view replacement) {
  std::size_t size = text.size();
  if (occurrences.MayGrow(replacement.size())) {
    occurrences.ForEach([&](std::size_t begin, std::size_t end) { size = size - (end - begin) + replacement.size(); });
  }
  std::string result(size, '\0');
  char* out = result.data();
  std::size_t copied = 0;
  occurrences.ForEach([&](std::size_t begin, std::size_t end) {
    std::memcpy(out, text.data() + copied, begin - copied);
    out += begin - copied;
    if (!replacement.empty()) std::memcpy(out, replacement.data(), replacement.size());
    out += replacement.size();
    copied = end;
  });
  std::memcpy(out, text.data() + copied, text.size() - copied);
  out += text.size() - copied;
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

}  // namespace

std::string SuperFastStringReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                                   TReplaceFlags flags) {
  if (text.empty()) return {};
  if (pattern.empty()) return std::string(text);
  const bool all = flags.Contains(rfReplaceAll);
  if (!flags.Contains(rfIgnoreCase)) return Assemble(text, Occurrences(text, pattern, all), replacement);
  const std::string upperPattern = UnicodeUpper(pattern);
  if (upperPattern == UnicodeLower(pattern)) {
    // Nothing in the pattern has a case: no need to upper-case the text.
    return Assemble(text, Occurrences(text, upperPattern, all), replacement);
  }
  const UpperCopy upper(text);
  return Assemble(text, Occurrences(upper.Text(), upperPattern, all, &upper), replacement);
}

std::string FastReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                        bool caseSensitive) {
  TReplaceFlags flags{rfReplaceAll};
  if (!caseSensitive) flags.Include(rfIgnoreCase);
  return SuperFastStringReplace(text, pattern, replacement, flags);
}

std::string FastTagReplace(std::string_view text, std::string_view startTag, std::string_view endTag,
                           const TTagReplaceProc& callback) {
  if (!callback) throw EAssertionFailed("Assertion failure: FastTagReplace has no callback (core/utils/string_replace.cpp)");
  if (text.empty() || startTag.empty() || endTag.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t start = text.find(startTag, pos);
    if (start == std::string_view::npos) break;
    const std::size_t inner = start + startTag.size();
    const std::size_t end = text.find(endTag, inner);
    if (end == std::string_view::npos) break;
    result.append(text.substr(pos, start - pos));
    std::string section(text.substr(inner, end - inner));
    callback(section);
    result.append(section);
    pos = end + endTag.size();
  }
  result.append(text.substr(pos));
  return result;
}

}  // namespace quillon
