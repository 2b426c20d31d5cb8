// The lines of a text handed out one at a time to a rewrite that changes some of them. The
// result is every line followed by one chosen line break (the last line only where the
// result is to end with one); lines left as they were are passed on as runs of the source, so
// a large text with few changed lines goes out in a few large pieces.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace quillon {

class TLineRewrite {
 public:
  using TSink = std::function<void(std::string_view)>;

  // Lines end as SplitTextLines ends them. The views must outlive the rewrite.
  TLineRewrite(std::string_view text, std::string_view lineBreak, bool finalBreak);

  // The next line; false after the last.
  bool Next(std::string_view& line);
  // The line Next gave last reads line instead: the result up to its end goes to sink.
  void Change(std::string_view line, const TSink& sink);
  // The rest of the result goes to sink.
  void Finish(const TSink& sink);

 private:
  // The line at from: where it ends and where its break ends.
  void Cut(std::size_t from, std::size_t& end, std::size_t& breakEnd) const;
  // The break the result puts after a line whose break ends at breakEnd.
  std::string_view BreakAfter(std::size_t breakEnd) const;
  void PassKept(std::size_t to, const TSink& sink);

  std::string_view text_;
  std::string_view lineBreak_;
  bool finalBreak_;
  std::size_t next_ = 0;        // where the next line starts
  std::size_t lineStart_ = 0;   // the line Next gave last
  bool lineAsIs_ = true;        // whether its break is the one the result puts there
  bool lineChanged_ = false;
  std::size_t kept_ = 0;        // the source from here on is not passed on yet
  bool keptAsIs_ = true;        // whether the kept lines read in the result as in the source
};

}  // namespace quillon
