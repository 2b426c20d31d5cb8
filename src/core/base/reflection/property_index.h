// A class's properties by name, in any case: a flat table probed from the hash each property
// keeps, so a class indexes its ancestors' properties again without a heap block for each.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "core/base/reflection/property_info.h"

namespace quillon {

class TPropertyIndex {
 public:
  // Makes room for `count` properties in one block.
  void Reserve(std::size_t count);
  // Adds the property unless one of the same name is in already; answers whether it went in.
  bool Add(const TPropertyInfo* property);
  const TPropertyInfo* Find(std::string_view name) const noexcept;

 private:
  // The slot holding that name, else the empty slot where it would go.
  std::size_t SlotOf(std::size_t hash, std::string_view name) const noexcept;

  std::unique_ptr<const TPropertyInfo*[]> slots_;
  std::size_t mask_ = 0;  // slots - 1, the slots a power of two at least twice the count
  std::size_t count_ = 0;
};

}  // namespace quillon
