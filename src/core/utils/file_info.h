// Questions about single files: time stamps, size, CRC-32, and the making of unique
// temporary files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/datetime.h"
#include "core/base/exception.h"

namespace quillon {

QUILLON_DECLARE_EXCEPTION(EInOutError, Exception);

class TFileInfo {
 public:
  TFileInfo() = delete;

  // The last-write time as a local date-time (links followed); 0 when the file does not exist.
  static TDateTime GetFileDateTime(const std::string& fileName);

  // False when nothing has the name or it is a folder. Otherwise the creation and last-write
  // times in local time, rounded down to the two seconds of the old file-date format (1980 at
  // the earliest), and the size. Where the file system keeps no creation time, the last-write
  // time stands for it.
  static bool GetFileInfo(const std::string& fileName, TDateTime& created, TDateTime& modified, int64_t& size);

  // Whether the two names are the same once their extensions are taken off (compared as the
  // file system compares names, with case).
  static bool IsFileSameExceptExt(std::string_view fileName1, std::string_view fileName2);

  // The CRC-32 (polynomial EDB88320, as zip uses it) of the file's bytes as "$" and eight
  // upper-case hexadecimal digits; "$00000000" for an empty file. A file that cannot be opened
  // or read raises EInOutError naming it.
  static std::string GetFileCRC(const std::string& fileName);
};

}  // namespace quillon
