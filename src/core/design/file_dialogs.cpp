#include "core/design/file_dialogs.h"

#include <mutex>
#include <utility>

namespace quillon {
namespace {

std::mutex& DialogsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<IFileDialogs>& Dialogs() {
  static std::shared_ptr<IFileDialogs> dialogs;
  return dialogs;
}

}  // namespace

void SetFileDialogs(std::shared_ptr<IFileDialogs> dialogs) {
  std::lock_guard lock(DialogsMutex());
  Dialogs() = std::move(dialogs);
}

TFileDialogAnswer ShowFileDialog(const TFileDialogRequest& request) {
  std::shared_ptr<IFileDialogs> dialogs;
  {
    std::lock_guard lock(DialogsMutex());
    dialogs = Dialogs();
  }
  return dialogs ? dialogs->Show(request) : TFileDialogAnswer{};
}

}  // namespace quillon
