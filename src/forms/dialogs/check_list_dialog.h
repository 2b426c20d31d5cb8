// The check-list dialog over named options with defaults. Defaults are "name=caption|1" (on
// by default) or "name=caption|0" lines; changes are "name=1" or "name=0" lines naming only
// the options whose state differs from their default.
#pragma once

#include <string>
#include <vector>

#include "core/base/string_list.h"
#include "forms/dialogs/modal_dialog.h"

namespace quillon {

struct TCheckListItem {
  std::string Text;
  bool Checked = false;
};

class TKWCheckListDialog : public TDialogModel {
 public:
  TKWCheckListDialog(const std::string& caption, int helpContext, const TStringList& defaults,
                     const TStringList& changes);

  // Fills the check list from defaults lines (also the "&Defaults" button, with the dialog's).
  void LoadStrings(const TStringList& defaults);
  void LoadDefaults() { LoadStrings(defaults_); }
  // Sets each item a change line names; a value that is no Boolean text inverts the item.
  void ApplyChanged(const TStringList& changes);
  // The changes against the defaults, in the defaults' order; the dialog keeps the list.
  const TStringList& GetChanged();
  // The defaults with each caption's state as the items now stand.
  const TStringList& GetList();

  std::vector<TCheckListItem> chkList;

 private:
  TStringList defaults_;
  TStringList result_;
};

// Shows the dialog; on OK changes takes its changes and the answer is true, on Cancel changes
// stays as it was.
bool DisplayCheckListForm(const std::string& caption, int helpContext, const TStringList& defaults,
                          TStringList& changes);

}  // namespace quillon
