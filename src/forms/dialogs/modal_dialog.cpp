/*
 * Holds one process-wide hook that shows dialogs, and sends error and information texts to the
 * message-box function. The hook sits in a shared pointer guarded by a mutex, so installing and
 * calling it may happen on different threads.
 */
#include "forms/dialogs/modal_dialog.h"

#include <memory>
#include <mutex>
#include <utility>

#include "core/scripting/host_hook.h"

namespace quillon {
namespace {

// Message-box styles: the OK button alone with the error or the information icon.
constexpr int kErrorBoxStyle = 0x10;
constexpr int kInformationBoxStyle = 0x40;

std::mutex& MethodMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const TShowModalMethod>& Method() {
  static std::shared_ptr<const TShowModalMethod> method;
  return method;
}

}  // namespace

void SetShowModalMethod(TShowModalMethod method) {
  auto held = method ? std::make_shared<const TShowModalMethod>(std::move(method)) : nullptr;
  std::lock_guard lock(MethodMutex());
  Method() = std::move(held);
}

bool ShowModal(TDialogModel& dialog) {
  std::shared_ptr<const TShowModalMethod> method;
  {
    // Only the copy is made under the lock. The method then runs unlocked, so a dialog may open
    // another, and the copy keeps the method alive if it is replaced meanwhile.
    std::lock_guard lock(MethodMutex());
    method = Method();
  }
  return method && (*method)(dialog);
}

void ShowErrorBox(const std::string& text) { ShowMessageBox(text, "Error", kErrorBoxStyle); }
void ShowInformationBox(const std::string& text) { ShowMessageBox(text, "Information", kInformationBoxStyle); }

}  // namespace quillon
