/*
 * Holds the host's dialog object in one mutex-guarded shared pointer and forwards each request to
 * whichever object is installed at that moment.
 */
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
  // An empty pointer uninstalls the host.
  Dialogs() = std::move(dialogs);
}

// A copy, so that a dialog runs without the lock and a host may be replaced meanwhile.
std::shared_ptr<IFileDialogs> InstalledDialogs() {
  std::lock_guard lock(DialogsMutex());
  return Dialogs();
}

TFileDialogAnswer ShowFileDialog(const TFileDialogRequest& request) {
  const auto dialogs = InstalledDialogs();
  // The local pointer keeps the host object alive until Show returns. Without a host the default
  // answer comes back: not confirmed, no files, filter index 1.
  return dialogs ? dialogs->Show(request) : TFileDialogAnswer{};
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  const auto dialogs = InstalledDialogs();
  return dialogs && dialogs->InputQuery(caption, prompt, value);
}

void ShowVariableEditor() {
  if (const auto dialogs = InstalledDialogs()) dialogs->ShowVariableEditor();
}

}  // namespace quillon
