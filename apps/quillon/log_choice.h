// The run log a user names with -log:FILE, checked before the engine opens it: a file that is
// no run log is refused untouched, and a folder that cannot be made is named with the reason.
#pragma once

#include <ostream>
#include <string>

namespace quillon {

// 0 when the run may log there (its folder now exists); 4 (EXPECTEDLOGFILE) for a name
// without ".log5" or a file that is no SQLite database; 5 (LOGFILEPROBLEM) when the folder
// cannot be made. Says why on err.
int PrepareChosenLog(const std::string& fileName, std::ostream& err);

}  // namespace quillon
