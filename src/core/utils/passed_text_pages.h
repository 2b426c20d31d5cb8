// Gives back to the system the memory pages of a large text that a one-pass reader has moved
// past: a project file of tens of megabytes need not stay resident while its objects are made.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillon {

// The text must stay where it is while this object is used, and nothing may read it again
// before the offsets passed: the whole pages given back read as zeros afterwards. Texts shorter
// than a few megabytes are left alone.
class TPassedTextPages {
 public:
  explicit TPassedTextPages(std::string_view text);

  // The reader will not look before this 0-based byte offset again (a margin is kept anyway).
  void Passed(std::size_t offset);

  // Below this size a text is never given back: the system calls would cost more than it.
  static constexpr std::size_t kMinimumSize = std::size_t(4) << 20;
  // What is kept before an offset passed, and how much must be passed before a page goes back.
  static constexpr std::size_t kMargin = std::size_t(1) << 20;
  static constexpr std::size_t kStep = std::size_t(1) << 20;

 private:
  const char* text_;
  std::size_t size_;
  std::size_t released_ = 0;  // bytes from the start of the text given back so far
};

}  // namespace quillon
