#include "quillon/console_message_box.h"

#include "core/scripting/host_hook.h"

namespace quillon {

TConsoleMessageBox::TConsoleMessageBox(std::ostream& err) : err_(err) {
  MessageBoxHook().Set([this](const std::string& text, const std::string& title, int style) {
    return Show(text, title, style);
  });
}

TConsoleMessageBox::~TConsoleMessageBox() { MessageBoxHook().Set(nullptr); }

int TConsoleMessageBox::Show(const std::string& text, const std::string& title, int style) {
  {
    std::lock_guard guard(lock_);
    if (!title.empty()) err_ << title << ": ";
    err_ << text << '\n';
    err_.flush();
  }
  return DefaultMessageBoxResult(style);
}

}  // namespace quillon
