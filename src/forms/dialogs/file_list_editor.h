// The free-text file list editor: one file a line in a memo, and a field whose files, chosen
// in a multi-select dialog or typed, are appended to the memo.
#pragma once

#include <memory>
#include <string>

#include "forms/dialogs/modal_dialog.h"
#include "forms/pages/control_state.h"

namespace quillon {

class IStringExpand;

class TFileListEditor : public TDialogModel {
 public:
  TFileListEditor();
  explicit TFileListEditor(std::shared_ptr<IStringExpand> expander);

  const std::string& Title() const { return Caption(); }
  void SetTitle(std::string title) { SetCaption(std::move(title)); }

  // The field's browse button: one chosen file as its name, several (or one holding a comma)
  // as their comma text. A name with a line break is refused with a message naming it.
  void BrowseFiles();
  // "Add File To List": the field's lines, or the items of its comma text when it holds a comma.
  void AddFileToList();

  const std::shared_ptr<IStringExpand>& Expander() const { return expander_; }

  TControlState txtFiles;     // Items: the memo's lines
  TControlState txtAddFiles;  // the input field

 private:
  std::shared_ptr<IStringExpand> expander_;
};

}  // namespace quillon
