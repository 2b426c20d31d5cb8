// The wildcard rules of file masks: include masks as a search takes them, exclude masks with
// character sets as file sets read them.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillon {

// "*" any run of characters, "?" one character; a trailing ".*" also takes a name without a dot,
// so "*.*" takes every name. Letters match exactly, as the file system compares them.
bool MatchesIncludeMask(std::string_view name, std::string_view mask);

// Include rules plus character sets: "[abc]", ranges "[a-z]" and "[!...]" for a character not
// in the set. The mask must pass ExcludeMaskIsReadable.
bool MatchesExcludeMask(std::string_view name, std::string_view mask);

// False for a mask with a "[" that is never closed.
bool ExcludeMaskIsReadable(std::string_view mask);

}  // namespace quillon
