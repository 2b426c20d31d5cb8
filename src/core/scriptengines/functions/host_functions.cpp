/*
 * Connects script functions to the host program through optional hooks. The hooks read here are
 * fetched at the moment of the call, so what is installed then decides the outcome. Without one,
 * captions, progress and status are dropped quietly, while saving the project and using the
 * clipboard raise, so the script learns that nothing was done.
 */
#include "core/scriptengines/functions/host_functions.h"

#include <system_error>
#include <vector>

#include "core/base/exception.h"
#include "core/scripting/host_hook.h"
#include "core/scriptengines/functions/script_host_hooks.h"

namespace quillon {

const char* const kNotAvailableFromCommandLine = "This function is not available when running from the command line.";

// One set for the whole process, returned by reference so that a hook installed through it is seen
// by the functions below.
TScriptHostHooks& ScriptHostHooks() {
  static TScriptHostHooks hooks;
  return hooks;
}

int ScriptMessageBox(const std::string& text, const std::string& title, int style) {
  return ShowMessageBox(text, title, style);
}

void ScriptAlert(const TVariant& value) {
  // Looked up first, so the value is not converted when nobody would see it.
  auto hook = MessageBoxHook().Get();
  if (!hook) return;
  std::string text;
  try {
    text = value.ToString();
  } catch (const Exception&) {
    // A failed conversion still shows a box; exceptions not derived from Exception pass through.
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
