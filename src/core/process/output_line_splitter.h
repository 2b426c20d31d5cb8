// Cuts a child's decoded output, arriving in pieces of any size, into text lines: LF and CR LF
// end a line (also when a piece ends between the two), NUL becomes a blank, and the other
// control characters except the tab are dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillon {

class TOutputLineSplitter {
 public:
  using TLineProc = std::function<void(std::string line)>;

  explicit TOutputLineSplitter(TLineProc lineProc) : lineProc_(std::move(lineProc)) {}

  // Hands every line that text completes to the line procedure and keeps the rest.
  void Add(std::string_view text);
  // Hands on the unfinished line, when there is one, and forgets it.
  void Finish();
  const std::string& CurrentLine() const noexcept { return current_; }

 private:
  void EndLine();

  TLineProc lineProc_;
  std::string current_;
  // A carriage return at the very end of the text so far: it ends a line only when the next
  // character is a line feed; otherwise it is dropped like the other control characters.
  bool pendingCarriageReturn_ = false;
};

}  // namespace quillon
