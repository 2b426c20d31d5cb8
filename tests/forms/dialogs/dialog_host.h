// What the dialog tests stand in for: the host that shows a dialog (driving the model as the
// test says, then answering OK or Cancel) and the message boxes it would show.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/scripting/host_hook.h"
#include "forms/dialogs/modal_dialog.h"

namespace quillon::testing {

class ScopedDialogHost {
 public:
  ScopedDialogHost() {
    SetShowModalMethod([this](TDialogModel& dialog) {
      shown.push_back(dialog.ClassName());
      return drive ? drive(dialog) : false;
    });
    MessageBoxHook().Set([this](const std::string& text, const std::string&, int) {
      boxes.push_back(text);
      return 1;
    });
  }
  ~ScopedDialogHost() {
    SetShowModalMethod(nullptr);
    MessageBoxHook().Set(nullptr);
  }
  ScopedDialogHost(const ScopedDialogHost&) = delete;
  ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

  // What the user does in the dialog; the answer is whether it closes with OK.
  std::function<bool(TDialogModel&)> drive;
  std::vector<std::string> shown;
  std::vector<std::string> boxes;
};

}  // namespace quillon::testing
