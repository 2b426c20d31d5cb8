// How run-log file names are shaped, and the text helpers of the log database's statements.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// The folder of fileName, then its base name (extension dropped) with every character but
// blanks, "-", ASCII letters and digits and "_" replaced by "_".
std::string SanitiseText(std::string_view fileName);
// The same, replacing blanks and "-" too: the rule older versions named log files by.
std::string SanitiseTextOld(std::string_view fileName);
// SanitiseText followed by the file's own extension.
std::string SanitiseLogFileName(std::string_view fileName);
// Quotes, double quotes and CR LF pairs each become a blank.
std::string SafeSQLString(std::string_view text);
// The extension is ".log5" or ".log4", letter case ignored.
bool IsKWLogArchiveDB(std::string_view fileName);
// The one form the log stores and compares identifiers in: "{" + upper case + "}", blanks
// around dropped, braces added when missing; empty stays empty.
std::string LogGuidText(std::string_view guid);
// The same form without a copy where it can: guid itself when it has that form already (as
// the engine's own identifiers do), otherwise the form written into scratch. The answer lives
// as long as both; guid must not lie in scratch.
std::string_view LogGuidView(std::string_view guid, std::string& scratch);

}  // namespace quillon
