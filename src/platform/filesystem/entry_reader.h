// How the Linux body describes one directory entry: its kind, whether it is a link, and on
// request the attributes, size and write time of what it leads to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/filesystem/file_system.h"

namespace quillon {

// name within the open folder folderFd (AT_FDCWD with a path), whose last part the caller put in
// entry.Name; dType is the listing's d_type (DT_UNKNOWN when none). folder names folderFd with
// its trailing "/" (empty for AT_FDCWD). Answers 0 or the errno value of an entry that vanished
// meanwhile.
int ReadEntry(int folderFd, const char* name, unsigned char dType, TListDetail detail, std::string_view folder,
              TFileEntry& entry);

// Lists the folder open as fd (left open) into entries; folderPath names it, with its trailing
// "/", for the flag attribute. Entries that vanish meanwhile are left out, and those keep refuses.
int ListOpenFolder(int fd, const std::string& folderPath, TListDetail detail, const TNameFilter& keep,
                   std::vector<TFileEntry>& entries);

}  // namespace quillon
