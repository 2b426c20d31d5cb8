// The scripts' file-name functions in their Linux form: "\" is read as a separator, "/" is
// written; a drive or UNC part is found only where the text has one.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Drive and folder part, up to and including the last separator.
std::string ScriptExtractFilePath(std::string_view fileName);
// The part after the last separator (or after a drive's colon).
std::string ScriptExtractFileName(std::string_view fileName);
// "C:" or "//server/share"; empty when the text has neither.
std::string ScriptExtractFileDrive(std::string_view fileName);
// The extension with its "."; empty when the name part has none.
std::string ScriptExtractFileExt(std::string_view fileName);
std::string ScriptChangeFileExt(std::string_view fileName, std::string_view extension);
// Ends in exactly the one separator it had or "/"; an empty text stays as "/".
std::string ScriptIncludeTrailingPathDelimiter(std::string_view path);
std::string ScriptExcludeTrailingPathDelimiter(std::string_view path);
// The full path against the current folder, "." and ".." resolved. Linux has no mapped network
// drives, so the UNC form is the same.
std::string ScriptExpandFileName(std::string_view fileName);
// Symbolic links followed; a folder is no file.
bool ScriptFileExists(std::string_view fileName);
std::string ScriptGetCurrentDir();
// Process-wide: every thread, parallel branches included, shares the current folder.
bool ScriptSetCurrentDir(std::string_view dir);

}  // namespace quillon
