// The system's text for an error number, and the one shape of message that a failed file
// operation raises: `<what> "<path>". <text>`.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The system's text for an error number (errno); safe from any thread, unlike strerror.
std::string ErrnoText(int error);

// `<what> "<path>"<separator><the system's text for error>`, the path's control characters
// written out.
std::string FileErrorText(std::string_view what, std::string_view path, int error,
                          std::string_view separator = ". ");

template <class E>
[[noreturn]] void ThrowFileError(std::string_view what, std::string_view path, int error,
                                 std::string_view separator = ". ") {
  throw E(FileErrorText(what, path, error, separator));
}

}  // namespace quillon
