// The command-line runner's message box: what scripts and actions would show in a dialog goes
// to standard error, title and text, and the box answers its default button at once.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

namespace quillon {

// Installed for as long as it lives; run threads may show boxes at the same time.
class TConsoleMessageBox {
 public:
  explicit TConsoleMessageBox(std::ostream& err);
  ~TConsoleMessageBox();
  TConsoleMessageBox(const TConsoleMessageBox&) = delete;
  TConsoleMessageBox& operator=(const TConsoleMessageBox&) = delete;

 private:
  int Show(const std::string& text, const std::string& title, int style);

  std::ostream& err_;
  std::mutex lock_;
};

}  // namespace quillon
