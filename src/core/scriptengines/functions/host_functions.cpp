#include "core/scriptengines/functions/host_functions.h"

#include <system_error>
#include <vector>

#include "core/base/exception.h"
#include "core/scriptengines/functions/script_host_hooks.h"

namespace quillon {

const char* const kNotAvailableFromCommandLine = "This function is not available when running from the command line.";

TScriptHostHooks& ScriptHostHooks() {
  static TScriptHostHooks hooks;
  return hooks;
}

namespace {

// Result codes of the buttons of each button set (style & 0xF), left to right.
int DefaultButtonResult(int style) {
  static const std::vector<std::vector<int>> buttons = {
      {1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2}, {2, 10, 11}};
  const size_t set = static_cast<size_t>(style & 0xF);
  if (set >= buttons.size()) return 1;
  const size_t index = static_cast<size_t>((style & 0xF00) >> 8);
  return index < buttons[set].size() ? buttons[set][index] : buttons[set][0];
}

}  // namespace

int ScriptMessageBox(const std::string& text, const std::string& title, int style) {
  if (auto hook = ScriptHostHooks().MessageBox.Get()) return (*hook)(text, title, style);
  return DefaultButtonResult(style);
}

void ScriptAlert(const TVariant& value) {
  auto hook = ScriptHostHooks().MessageBox.Get();
  if (!hook) return;
  std::string text;
  try {
    text = value.ToString();
  } catch (const Exception&) {
    text = "Error converting Variant value to string";
  }
  (*hook)(text, "Tessera", 0);
}

void ScriptSetCaption(const std::string& value) {
  if (auto hook = ScriptHostHooks().SetCaption.Get()) (*hook)(value);
}

void ScriptSetEstimatedProgressTotal(int value) {
  if (auto hook = SetEstimatedProgressTotalMethod().Get()) (*hook)(value);
}

void ScriptSetBuildStatus(const std::string& value) {
  if (auto hook = ScriptHostHooks().SetBuildStatus.Get()) (*hook)(value);
}

void ScriptSetBuildStatusEx(const std::string& value, bool setColour, int32_t colour, bool setBold, bool isBold) {
  if (auto hook = SetBuildStatusMethodEx().Get()) (*hook)(value, setColour, colour, setBold, isBold);
}

void ScriptSaveProject() {
  auto hook = ScriptHostHooks().SaveProject.Get();
  if (!hook) throw Exception(kNotAvailableFromCommandLine);
  (*hook)();
}

std::string ScriptGetClipBoardText() {
  auto hook = ScriptHostHooks().GetClipBoardText.Get();
  if (!hook) throw Exception(kNotAvailableFromCommandLine);
  return (*hook)();
}

void ScriptCopyToClipBoard(const std::string& value) {
  auto hook = ScriptHostHooks().CopyToClipBoard.Get();
  if (!hook) throw Exception(kNotAvailableFromCommandLine);
  (*hook)(value);
}

std::string ScriptGetErrorMessage(int errorCode) { return std::system_category().message(errorCode); }

}  // namespace quillon
