// The scripts' global functions that reach the host program through its hooks, with what
// each does when it runs without one (from the command line).
#pragma once

#include <string>

#include "core/base/variant.h"

namespace quillon {

// "This function is not available when running from the command line."
extern const char* const kNotAvailableFromCommandLine;

// Without a hook: the result of the style's default button at once.
int ScriptMessageBox(const std::string& text, const std::string& title, int style);
// A message box with the value as text (or "Error converting Variant value to string"), the
// product's caption and an OK button; without a hook nothing.
void ScriptAlert(const TVariant& value);
void ScriptSetCaption(const std::string& value);
void ScriptSetEstimatedProgressTotal(int value);
void ScriptSetBuildStatus(const std::string& value);
void ScriptSetBuildStatusEx(const std::string& value, bool setColour, int32_t colour, bool setBold, bool isBold);
// Without a hook these raise kNotAvailableFromCommandLine.
void ScriptSaveProject();
std::string ScriptGetClipBoardText();
void ScriptCopyToClipBoard(const std::string& value);
// The system's text for an error number.
std::string ScriptGetErrorMessage(int errorCode);

}  // namespace quillon
