#include "core/actions/ide/project_file_writer.h"

#include <mutex>

namespace quillon {

namespace {

struct Installed {
  std::mutex mutex;
  TProjectFileWriter writer;
};

Installed& TheWriter() {
  static Installed installed;
  return installed;
}

}  // namespace

void SetProjectFileWriter(TProjectFileWriter writer) {
  auto& installed = TheWriter();
  std::lock_guard lock(installed.mutex);
  installed.writer = std::move(writer);
}

TProjectFileWriter GetProjectFileWriter() {
  auto& installed = TheWriter();
  std::lock_guard lock(installed.mutex);
  return installed.writer;
}

}  // namespace quillon
