// The lists a definition owns: members in insertion order, found by name without regard to
// ASCII letter case, and new names made unique by appending 1, 2, and so on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/exception.h"
#include "core/base/names.h"

namespace quillon {

template <class T>
class TDefinitionList {
 public:
  using TItem = std::shared_ptr<T>;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Contains(int32_t index) const { return index >= 0 && index < Count(); }
  const std::vector<TItem>& Items() const { return items_; }

  // Raises EListError outside the list.
  const TItem& At(int32_t index) const {
    if (!Contains(index)) RangeError(index);
    return items_[static_cast<std::size_t>(index)];
  }
  TItem AtOrNil(int32_t index) const { return Contains(index) ? items_[static_cast<std::size_t>(index)] : nullptr; }

  int32_t IndexOf(const TItem& item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
  }

  // The first member whose name (as nameOf gives it) equals name, ASCII letter case ignored.
  template <class NameOf>
  TItem Find(std::string_view name, NameOf nameOf) const {
    for (const TItem& item : items_) {
      if (SameText(nameOf(*item), name)) return item;
    }
    return nullptr;
  }

  // requested when free, else requested + "1", + "2", ...: the first the find misses.
  template <class NameOf>
  std::string UniqueName(const std::string& requested, NameOf nameOf) const {
    if (!Find(requested, nameOf)) return requested;
    for (int64_t suffix = 1;; ++suffix) {
      std::string candidate = requested + std::to_string(suffix);
      if (!Find(candidate, nameOf)) return candidate;
    }
  }

  void Add(TItem item) { items_.push_back(std::move(item)); }
  // At before's position, or at the end when before is not a member.
  void InsertBefore(const TItem& before, TItem item) {
    const int32_t index = IndexOf(before);
    if (index < 0) {
      Add(std::move(item));
    } else {
      items_.insert(items_.begin() + index, std::move(item));
    }
  }
  void Insert(int32_t index, TItem item) {
    if (index < 0 || index > Count()) RangeError(index);
    items_.insert(items_.begin() + index, std::move(item));
  }
  void Set(int32_t index, TItem item) {
    At(index);
    items_[static_cast<std::size_t>(index)] = std::move(item);
  }
  // Nothing when absent.
  void Remove(const TItem& item) {
    const int32_t index = IndexOf(item);
    if (index >= 0) items_.erase(items_.begin() + index);
  }
  // Raises EListError outside the list.
  void Delete(int32_t index) {
    At(index);
    items_.erase(items_.begin() + index);
  }
  // Nothing outside the list.
  void DeleteIfInside(int32_t index) {
    if (Contains(index)) items_.erase(items_.begin() + index);
  }
  // Both must be members (EListError otherwise).
  void Exchange(const TItem& first, const TItem& second) {
    const int32_t i = IndexOf(first);
    const int32_t j = IndexOf(second);
    if (i < 0) RangeError(i);
    if (j < 0) RangeError(j);
    std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
  }
  void Clear() { items_.clear(); }

 private:
  [[noreturn]] static void RangeError(int32_t index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }

  std::vector<TItem> items_;
};

}  // namespace quillon
