// Path questions the file-system object's members share: full names in the engine's form,
// without a trailing separator, and the parts of a name.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Against the current folder, "\" read as "/", "." and ".." resolved, no trailing separator
// except on the root.
std::string RuntimeFullPath(std::string_view path);
// The last part of a full path; empty for the root.
std::string RuntimeNameOf(std::string_view fullPath);
// The folder of a full path without a trailing separator; empty for the root.
std::string RuntimeParentOf(std::string_view fullPath);

}  // namespace quillon
