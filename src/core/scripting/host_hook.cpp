/*
 * Holds the process-wide hooks as function-local statics, each built on first use, and answers
 * message boxes through the host or, without a hook, by computing the default button.
 */
#include "core/scripting/host_hook.h"

#include <vector>

namespace quillon {

TSetBuildStatusMethodEx& SetBuildStatusMethodEx() {
  static TSetBuildStatusMethodEx hook;
  return hook;
}

TSetEstimatedProgressTotalMethod& SetEstimatedProgressTotalMethod() {
  static TSetEstimatedProgressTotalMethod hook;
  return hook;
}

TMessageBoxMethod& MessageBoxHook() {
  static TMessageBoxMethod hook;
  return hook;
}

// Style 0x104 picks set 4, {6, 7}, and index 1, so the result is 7. An unlisted set gives 1, an
// index past the set its first button.
int DefaultMessageBoxResult(int style) {
  // Result codes of the buttons of each button set, left to right.
  static const std::vector<std::vector<int>> buttons = {
      {1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2}, {2, 10, 11}};
  const size_t set = static_cast<size_t>(style & 0xF);
  if (set >= buttons.size()) return 1;
  const size_t index = static_cast<size_t>((style & 0xF00) >> 8);
  return index < buttons[set].size() ? buttons[set][index] : buttons[set][0];
}

int ShowMessageBox(const std::string& text, const std::string& title, int style) {
  if (auto hook = MessageBoxHook().Get()) return (*hook)(text, title, style);
  return DefaultMessageBoxResult(style);
}

}  // namespace quillon
