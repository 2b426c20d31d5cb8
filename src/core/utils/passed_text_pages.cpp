#include "core/utils/passed_text_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace quillon {

TPassedTextPages::TPassedTextPages(std::string_view text) : text_(text.data()), size_(text.size()) {}

void TPassedTextPages::Passed(std::size_t offset) {
  if (size_ < kMinimumSize || offset > size_ || offset < kMargin) return;
  const std::size_t until = offset - kMargin;
  if (until < released_ + kStep) return;
  static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
  // Only pages wholly inside the text: its first and last may hold other blocks of the heap.
  const std::uintptr_t from = (std::uintptr_t(text_ + released_) + page - 1) & ~(page - 1);
  const std::uintptr_t to = std::uintptr_t(text_ + until) & ~(page - 1);
  if (to > from) {
    // Failing only leaves the pages resident: nothing to report.
    (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }
  released_ = until;
}

}  // namespace quillon
