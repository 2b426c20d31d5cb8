// The files around a project's run log: where the log of a project file lies (with the
// per-machine location file beside the project), temporary logs, and the checks and clean-up
// that opening and dropping a log need.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/types/project_types.h"

namespace quillon {

// Expands the folder text a location file gives; raises on a bad expression.
using TLogFolderExpander = std::function<std::string(const std::string& text)>;

// From the lower-cased extension: ".tqp"/".tqz" tq1, ".tqp2"/".tqz2" tq2 and so on to tq4;
// anything else tq5.
TProjectFileVersion ProjectFileVersionOf(std::string_view fileName);

// The run log of a project file: ".log4" for versions 1 to 4, ".log5" otherwise, beside the
// project, named by the older sanitising rule when such a file exists and by the current one
// otherwise. With UseConfig, a ".tqlcfg" file beside the project may name the folder (for this
// machine and user, this machine, this user, or everyone, first answer wins); only the folder
// text is expanded, and only a folder that exists or can be made counts. Empty for an empty name.
std::string ProjectLogFileName(const std::string& projectFile, TProjectFileVersion version, TProjectLogMode mode,
                               const TLogFolderExpander& expandFolder);

// "KWTempLog-" and a new GUID without braces, ".log5", in the user's temporary folder.
std::string NewTemporaryLogFileName();

// Whether a log file can be opened for writing: true for an empty name or a missing file;
// false with the reason for a read-only file or a log another process holds (a non-blocking
// exclusive lock on its ".tq5lck" file; the log file itself is never opened here).
bool PreCheckProjectLogfile(const std::string& logFile, std::string& message);

// Whether another process holds the log (its ".tq5lck" file is locked) and so may be writing it.
bool IsLogFileHeld(const std::string& logFile);

// Deletes the log with its lock file and the database's "-wal" and "-shm" files.
void DeleteLogFile(const std::string& logFile);

// Read-only means no write permission for the owner.
bool IsFileReadOnly(const std::string& fileName);

}  // namespace quillon
