// What the pattern list and the filter list do alike with their vector of children: find one
// by identity, delete by index, hand them to a writer.
#pragma once

#include <memory>
#include <vector>

#include "core/serialization/serializable.h"

namespace quillon {

// -1 when item is not an I or not in the list.
template <class I>
int IndexOfChild(const std::vector<std::shared_ptr<I>>& list, const std::shared_ptr<IInterface>& item) {
  const auto* wanted = dynamic_cast<I*>(item.get());
  if (wanted == nullptr) return -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == wanted) return static_cast<int>(i);
  }
  return -1;
}

// Nothing outside the list.
template <class I>
void DeleteChild(std::vector<std::shared_ptr<I>>& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

template <class I>
void HandChildren(const std::vector<std::shared_ptr<I>>& list, const TSerializeChildProc& proc) {
  for (const auto& item : list) {
    if (auto child = std::dynamic_pointer_cast<ISerializable>(item)) proc(child);
  }
}

}  // namespace quillon
