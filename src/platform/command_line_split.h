// Splitting one command-line text into the argument vector of a program, by the rules the
// Windows C run-time uses (blanks and tabs separate; double quotes group; backslashes are
// literal except before a double quote), so that parameter texts written for that platform
// reach a program as the same arguments. No shell ever sees the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The arguments of a text that holds only arguments (no program name).
std::vector<std::string> SplitCommandLineArguments(std::string_view text);

// A whole command line: the program name first, which ends at the first blank or tab outside
// double quotes and keeps backslashes as they are, then the arguments.
std::vector<std::string> SplitCommandLine(std::string_view text);

// The text that SplitCommandLineArguments turns back into exactly this one argument: in double
// quotes, with the quotes and the backslashes before them escaped.
std::string QuoteCommandLineArgument(std::string_view argument);

// Appends text with each double quote escaped and the backslashes before it doubled, so that
// the splitter reads them as they are. With beforeClosingQuote set the backslashes at its end
// are doubled too, for a closing double quote the caller appends next.
void AppendCommandLineText(std::string& out, std::string_view text, bool beforeClosingQuote);

}  // namespace quillon
