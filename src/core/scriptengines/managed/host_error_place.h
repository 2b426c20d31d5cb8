// Where a managed host's failure lies in a package script: the error's own text and its line,
// told as the other script languages tell it, so a user reads one form in every language.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// The script as the host ran it: the action's common script, the package's, then the event's
// own code, each after a line break.
struct THostScriptLayout {
  std::string ActionCommonScript;
  std::string PackageCommonScript;
};

struct THostErrorPlace {
  // The error's last line ("RuntimeError: boom"), the whole text when the host gave no trace.
  std::string Text;
  // "Line: n" in the event's frame (its first line is the frame's heading, as a function's is
  // in the other languages), or where a common script holds it; empty when the host named none.
  std::string Place;
};

// Reads a Python-style trace: the innermost "File "<script>", line n" names the line.
THostErrorPlace LocateHostError(const std::string& message, const THostScriptLayout& layout);

}  // namespace quillon
