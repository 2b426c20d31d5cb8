// A file's creation, modification and access times as local date-times. The file system keeps
// UTC; conversions follow the process's time zone rules.
#pragma once

#include <string>

#include "core/base/datetime.h"

namespace quillon {

enum TFileTimes { ftCreated, ftModified, ftAccessed };

// Reading needs the file to open for reading. On failure every time is 0 and the answer is
// false. Where the file system keeps no creation time, the modification time stands in.
bool GetFileTimes(const std::string& fileName, TDateTime& created, TDateTime& modified, TDateTime& accessed);
bool GetFileTimes(const std::string& fileName, TDateTime& time, TFileTimes which);

// Setting needs the file to open for writing; false when it does not or the system refuses
// the times. Linux cannot set a creation time: the three-time form sets the other two and
// leaves it, answering false when a creation time other than 0 was asked for; the one-time
// form answers false for ftCreated.
bool SetFileTimes(const std::string& fileName, TDateTime created, TDateTime modified, TDateTime accessed);
bool SetFileTimes(const std::string& fileName, TDateTime time, TFileTimes which);

}  // namespace quillon
