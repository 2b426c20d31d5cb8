// Small text helpers of the command-line library that the engine's base does not offer in
// this form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon::cmdline {

class TStringUtils {
 public:
  // The pieces between occurrences of separator, empty pieces dropped. A text without the
  // separator gives itself as the one piece; an empty separator never splits.
  static std::vector<std::string> Split(std::string_view text, std::string_view separator);
};

}  // namespace quillon::cmdline
