// The process environment, reached only through here: one lock guards every read and write,
// because variables and child processes change and copy it from worker threads, and the C
// library's getenv/setenv are not safe against each other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TProcessEnvironment {
 public:
  TProcessEnvironment() = delete;

  // The value of the variable with exactly this name (names are case-sensitive here);
  // nothing when it is not set.
  static std::optional<std::string> Get(std::string_view name);
  // The value, or the empty text when the variable is not set.
  static std::string GetOrEmpty(std::string_view name);

  // Sets the variable; false with the system's reason in error when it is refused (an empty
  // name, a name holding "=" or a NUL, a value holding a NUL, no memory).
  static bool TrySet(std::string_view name, std::string_view value, std::string& error);
  // Removes the variable; removing one that is not set (or that no valid name can be) succeeds.
  static bool TryUnset(std::string_view name, std::string& error);

  // The whole environment as NAME=VALUE entries, in the order the process keeps them: the
  // start-up snapshot of the global namespaces and the base of child environment blocks.
  static std::vector<std::string> Snapshot();
};

}  // namespace quillon
