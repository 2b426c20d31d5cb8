// The browse buttons of the SDK tool pages: a table of which edit each button fills and how it
// asks (a file through the action, a titled file dialog, or a folder), so a page only names them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/pages/page_model.h"

namespace quillon {

enum class TBrowseKind {
  File,        // GetFile: starts at the edit's text expanded, empty when that fails
  TitledFile,  // a file dialog with a title of its own, starting at the edit's text
  Folder,      // a folder dialog starting at the edit's text
};

struct TBrowseButton {
  std::string Edit;
  TBrowseKind Kind = TBrowseKind::File;
  std::string Filter;
  std::string Title;
};

// Runs a button's dialog; a confirmed choice replaces the edit's text. True when confirmed.
bool RunBrowseButton(TPageModel& page, IKWAction* action, const TBrowseButton& button);

// A page (the version-panel base or a plain frame) with its browse buttons.
template <class Base>
class TBrowsingPage : public Base {
 public:
  // The button beside the named edit; an edit without one raises EKWException naming it.
  bool Browse(std::string_view edit) {
    for (const TBrowseButton& button : buttons_) {
      if (button.Edit == edit) return RunBrowseButton(*this, this->Action(), button);
    }
    throw EKWException("No browse button beside " + std::string(edit));
  }

 protected:
  explicit TBrowsingPage(std::string pageName) : Base(std::move(pageName)) {}
  void AddBrowse(TBrowseButton button) { buttons_.push_back(std::move(button)); }

 private:
  std::vector<TBrowseButton> buttons_;
};

}  // namespace quillon
