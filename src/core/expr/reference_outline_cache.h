// Remembers the outline of each property text once made, so that a text expanded again (every
// run of a step, every pass of a loop) is not read again.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/expr/reference_outline.h"

namespace quillon {

// Safe to use from any thread at once: outlines are immutable, and the table takes a lock for
// the look-up only. Bounded: at Capacity texts it starts again empty; texts longer than
// kMaxTextLength are outlined every time instead of being kept.
class TReferenceOutlineCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 4096;
  static constexpr std::size_t kMaxTextLength = 1024;

  explicit TReferenceOutlineCache(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}
  TReferenceOutlineCache(const TReferenceOutlineCache&) = delete;
  TReferenceOutlineCache& operator=(const TReferenceOutlineCache&) = delete;

  // The one the expression engines share.
  static TReferenceOutlineCache& Shared();

  // The outline of text, made now when it is not kept yet.
  std::shared_ptr<const TReferenceOutline> Get(std::string_view text);
  std::size_t Count() const;
  void Clear();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const TReferenceOutline>, Hash, std::equal_to<>> outlines_;
};

}  // namespace quillon
