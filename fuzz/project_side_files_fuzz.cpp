// Feeds arbitrary bytes to the readers of a project's two side files (".tqpInf" and ".tqpbrk"),
// then saves what was read and reads it back. A damaged file may only raise the engine's own
// exception; it must never crash, and what was read must save and load again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/exception.h"
#include "core/project/project_debugging_info.h"
#include "core/project/project_info.h"

namespace {

// Saves flush to the disk before they rename; in memory a flush costs nothing, and on a busy disk
// it costs more than the rest of an input.
std::filesystem::path TempRoot() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (TempRoot() / "quillon-fuzz-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
  }();
  return folder;
}

void Write(const std::string& file, const uint8_t* data, size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Folder().empty()) return 0;
  const std::string project = Folder() + "/fuzz.tqp5";
  Write(Folder() + "/fuzz.tqpInf", data, size);
  Write(Folder() + "/fuzz.tqpbrk", data, size);
  bool infoRead = false;
  try {
    quillon::TKWProjectInfo info(project);
    info.Load(false);
    infoRead = true;
    info.Save();
  } catch (const quillon::Exception&) {  // a damaged file, or names that had to be left out
  }
  // What this system wrote must always read back.
  if (infoRead) quillon::TKWProjectInfo(project).Load(false);

  bool breakpointsRead = true;
  try {
    quillon::TProjectDebuggingInfo breakpoints(project);
    breakpoints.Load();
    breakpoints.Save();
  } catch (const quillon::Exception&) {
    breakpointsRead = false;
  }
  if (breakpointsRead) quillon::TProjectDebuggingInfo(project).Load();
  return 0;
}
