// Values by name in the order they were first set, names compared without case, found in
// constant time: the stores of the project-information side file.
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/names.h"

namespace quillon {

class TNamedValues {
 public:
  using TEntry = std::pair<std::string, std::string>;  // name as first set, value

  // Replaces the value of a name already set (keeping its place and first spelling).
  void Set(const std::string& name, std::string value) {
    auto found = index_.find(name);
    if (found != index_.end()) {
      found->second->second = std::move(value);
      return;
    }
    entries_.emplace_back(name, std::move(value));
    index_.emplace(name, std::prev(entries_.end()));
  }
  // Empty when the name is not set.
  std::string Get(std::string_view name) const {
    auto found = index_.find(name);
    return found == index_.end() ? std::string() : found->second->second;
  }
  bool Contains(std::string_view name) const { return index_.find(name) != index_.end(); }
  void Clear() {
    index_.clear();
    entries_.clear();
  }
  bool Empty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::list<TEntry> entries_;
  NameMap<std::list<TEntry>::iterator> index_;
};

// Named groups of values (per action, per property set), in the order they were made.
class TNamedSections {
 public:
  using TSection = std::pair<std::string, TNamedValues>;

  TNamedValues& Section(const std::string& key) {
    auto found = index_.find(key);
    if (found != index_.end()) return found->second->second;
    sections_.emplace_back(key, TNamedValues());
    index_.emplace(key, std::prev(sections_.end()));
    return sections_.back().second;
  }
  // None when the key has no section.
  const TNamedValues* Find(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
  }
  void Remove(std::string_view key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    sections_.erase(found->second);
    index_.erase(found);
  }
  auto begin() const { return sections_.begin(); }
  auto end() const { return sections_.end(); }

 private:
  std::list<TSection> sections_;
  NameMap<std::list<TSection>::iterator> index_;
};

}  // namespace quillon
