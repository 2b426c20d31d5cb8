#include "plugins/file/text/text_line_rewrite.h"

#include <cstring>

namespace quillon {

TLineRewrite::TLineRewrite(std::string_view text, std::string_view lineBreak, bool finalBreak)
    : text_(text), lineBreak_(lineBreak), finalBreak_(finalBreak) {}

void TLineRewrite::Cut(std::size_t from, std::size_t& end, std::size_t& breakEnd) const {
  const char* begin = text_.data() + from;
  const std::size_t rest = text_.size() - from;
  const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', rest));
  const std::size_t toLf = lf ? std::size_t(lf - begin) : rest;
  const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', toLf));
  end = from + (cr ? std::size_t(cr - begin) : toLf);
  breakEnd = end;
  if (end < text_.size()) breakEnd += text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1;
}

std::string_view TLineRewrite::BreakAfter(std::size_t breakEnd) const {
  return breakEnd < text_.size() || finalBreak_ ? lineBreak_ : std::string_view();
}

bool TLineRewrite::Next(std::string_view& line) {
  if (!lineChanged_) keptAsIs_ = keptAsIs_ && lineAsIs_;
  lineChanged_ = false;
  if (next_ >= text_.size()) {
    lineAsIs_ = true;
    return false;
  }
  std::size_t end = 0;
  std::size_t breakEnd = 0;
  Cut(next_, end, breakEnd);
  lineStart_ = next_;
  lineAsIs_ = text_.substr(end, breakEnd - end) == BreakAfter(breakEnd);
  line = text_.substr(next_, end - next_);
  next_ = breakEnd;
  return true;
}

void TLineRewrite::Change(std::string_view line, const TSink& sink) {
  PassKept(lineStart_, sink);
  sink(line);
  sink(BreakAfter(next_));
  kept_ = next_;
  keptAsIs_ = true;
  lineChanged_ = true;
}

void TLineRewrite::Finish(const TSink& sink) {
  // Lines never asked for are kept as they are.
  std::string_view line;
  while (Next(line)) {
  }
  PassKept(text_.size(), sink);
}

void TLineRewrite::PassKept(std::size_t to, const TSink& sink) {
  if (keptAsIs_) {
    if (to > kept_) sink(text_.substr(kept_, to - kept_));
    return;
  }
  // Line by line, each with the result's break.
  for (std::size_t at = kept_; at < to;) {
    std::size_t end = 0;
    std::size_t breakEnd = 0;
    Cut(at, end, breakEnd);
    sink(text_.substr(at, end - at));
    sink(BreakAfter(breakEnd));
    at = breakEnd;
  }
}

}  // namespace quillon
