/*
 * Answers true only for a file entry; a folder or failed lookup gives false.
 */
#include "plugins/file/ini/ini_file_exists.h"

#include "platform/filesystem/file_system.h"

namespace quillon {

bool IniFileExists(const std::string& fileName) {
  TFileEntry entry;
  return LocalFileSystem().GetEntry(fileName, entry) == 0 && entry.Kind == TEntryKind::File;
}

}  // namespace quillon
