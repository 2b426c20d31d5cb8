// Fast read access to the members of collections for the writers and path queries: the
// library's own classes are read in place, other implementations through their interfaces.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "libs/yaml/mapping.h"
#include "libs/yaml/sequence.h"

namespace quillon::yaml {

// The members of a sequence or set.
class TItemsView {
 public:
  explicit TItemsView(const std::shared_ptr<IYAMLValue>& node) {
    if (auto* own = dynamic_cast<const TYAMLSequence*>(node.get())) {
      items_ = &own->Items();
    } else if (auto sequence = std::dynamic_pointer_cast<IYAMLSequence>(node)) {
      for (int i = 0; i < sequence->GetCount(); ++i) copy_.push_back(sequence->GetItem(i));
      items_ = &copy_;
    } else {
      items_ = &copy_;
    }
  }
  std::size_t size() const { return items_->size(); }
  const std::shared_ptr<IYAMLValue>& operator[](std::size_t i) const { return (*items_)[i]; }
  auto begin() const { return items_->begin(); }
  auto end() const { return items_->end(); }

 private:
  const std::vector<std::shared_ptr<IYAMLValue>>* items_ = nullptr;
  std::vector<std::shared_ptr<IYAMLValue>> copy_;
};

// The keys and values of a mapping, in key order.
class TEntriesView {
 public:
  explicit TEntriesView(const std::shared_ptr<IYAMLValue>& node) {
    if (auto* own = dynamic_cast<const TYAMLMapping*>(node.get())) {
      entries_ = &own->Entries();
    } else if (auto mapping = std::dynamic_pointer_cast<IYAMLMapping>(node)) {
      for (int i = 0; i < mapping->GetCount(); ++i) {
        const std::string& key = mapping->GetKey(i);
        copy_.emplace_back(key, mapping->GetValue(key));
      }
      entries_ = &copy_;
    } else {
      entries_ = &copy_;
    }
  }
  std::size_t size() const { return entries_->size(); }
  const TYAMLMapping::TEntry& operator[](std::size_t i) const { return (*entries_)[i]; }
  auto begin() const { return entries_->begin(); }
  auto end() const { return entries_->end(); }

 private:
  const std::vector<TYAMLMapping::TEntry>* entries_ = nullptr;
  std::vector<TYAMLMapping::TEntry> copy_;
};

}  // namespace quillon::yaml
