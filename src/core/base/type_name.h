// The unqualified name of a C++ type, known at compile time, for messages and registry keys
// that the system spells by type name ("IProcess", "TVariable").
#pragma once

#include <string_view>

namespace quillon {

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
  return __PRETTY_FUNCTION__;  // "... [with T = quillon::IProcess; ...]"
}
}  // namespace detail

template <class T>
constexpr std::string_view TypeName() {
  std::string_view raw = detail::RawTypeName<T>();
  const std::size_t start = raw.find("T = ") + 4;
  std::size_t end = raw.find_first_of(";]", start);
  std::string_view full = raw.substr(start, end - start);
  // Drop template arguments, then namespaces: "quillon::TWeakReference<X>" -> "TWeakReference".
  if (std::size_t angle = full.find('<'); angle != std::string_view::npos) full = full.substr(0, angle);
  if (std::size_t colon = full.rfind("::"); colon != std::string_view::npos) full = full.substr(colon + 2);
  return full;
}

}  // namespace quillon
