// Case-insensitive names: every registry, namespace and look-up in the engine compares names
// with ASCII folding, and hashes them the same way.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quillon {

constexpr char ToLowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
constexpr char ToUpperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Lowers (raises) only the ASCII letters; other bytes, UTF-8 sequences included, stay.
std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

// Equality and three-way ordering with ASCII folding (negative, 0, positive).
bool SameText(std::string_view a, std::string_view b) noexcept;
int CompareText(std::string_view a, std::string_view b) noexcept;

// Hash consistent with SameText.
std::size_t NameHash(std::string_view text) noexcept;

struct NameHasher {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return NameHash(text); }
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareText(a, b) < 0; }
};

template <class V>
using NameMap = std::unordered_map<std::string, V, NameHasher, NameEqual>;
using NameSet = std::unordered_set<std::string, NameHasher, NameEqual>;
template <class V>
using SortedNameMap = std::map<std::string, V, NameLess>;

}  // namespace quillon
