#include "quillon/load_error_text.h"

#include <regex>

namespace quillon {

std::string LoadErrorLines(const std::string& projectFile, const std::string& message) {
  // The text reader's errors: "Error N [LINE],[COLUMN] text", each ended by a line break.
  static const std::regex kError(R"(Error \d+ \[(\d+)\],\[(\d+)\] ([^\r\n]*)\r?\n?)");
  std::string lines;
  for (std::sregex_iterator it(message.begin(), message.end(), kError), end; it != end; ++it) {
    lines += projectFile + ":" + (*it)[1].str() + ":" + (*it)[2].str() + ": " + (*it)[3].str() + "\n";
  }
  if (!lines.empty()) return lines;
  return "Unable to load project " + projectFile + ": " + message + "\n";
}

}  // namespace quillon
