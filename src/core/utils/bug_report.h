// The bug-report file in the temporary folder: reports of unexpected failures, newest first,
// kept to about half a million characters.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Temporary/tessera BugReport.txt
std::string BugReportFileName();

// Puts the text in front of the file's reports. Older reports beyond 524288 characters are cut
// off, and the line "(Excess information trimmed.)" ends the file then. The file is written as
// UTF-16 with a byte-order mark, anew beside the old one and renamed over it: a symbolic link
// or a file of another user at its path is never written through. Failures are swallowed.
void WriteBugReportFile(std::string_view text);

}  // namespace quillon
