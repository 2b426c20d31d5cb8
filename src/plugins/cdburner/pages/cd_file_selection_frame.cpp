/*
 * Keeps a working copy of an action's file selections beside the ordinary bound controls. Reading
 * parses the action's lines into that copy and shows them, editing replaces the copy with the
 * editor's result, and writing turns it back into lines for the action. The list control is
 * display text and is never parsed back. The editor sits behind an interface, with an adapter here
 * over the shared form.
 */
#include "plugins/cdburner/pages/cd_file_selection_frame.h"

#include <utility>

#include "core/base/string_list.h"
#include "core/variables/filesets/fileset_list.h"
#include "forms/dialogs/file_selections_form.h"
#include "forms/dialogs/modal_dialog.h"
#include "plugins/cdburner/burner_utils.h"
#include "plugins/cdburner/cdburner_base_action.h"
#include "plugins/cdburner/pages/disc_page_support.h"

namespace quillon {

namespace {

class TFormSelectionEditor final : public IFileSelectionEditor {
 public:
  explicit TFormSelectionEditor(std::shared_ptr<IRegistryStore> registry) : form_(std::move(registry)) {}

  void Initialise(TFileSelectionList& list) override { form_.Initialise(&list); }
  bool ShowModal() override {
    form_.FormShow();
    // The qualifier is needed: inside this class the plain name finds the member, not the
    // namespace's function. OK() runs just after a confirmed dialog, and GetFileSelections() is
    // meant to be called after that.
    if (!quillon::ShowModal(form_)) return false;
    form_.OK();
    return true;
  }
  std::unique_ptr<TFileSelectionList> GetFileSelections() override { return form_.GetFileSelections(); }
  bool ShowHidden() override { return form_.chkShowHidden.Checked; }

 private:
  TFrmFileSelections form_;
};

}  // namespace

std::unique_ptr<IFileSelectionEditor> NewFormSelectionEditor(std::shared_ptr<IRegistryStore> registry) {
  return std::make_unique<TFormSelectionEditor>(std::move(registry));
}

// The list starts empty rather than null because Selections(), ShowSelections() and
// WriteActionData() dereference it without a check.
TCDFileSelectionFrame::TCDFileSelectionFrame()
    : TPageModel("Files"), selections_(std::make_unique<TFileSelectionList>()) {
  AddControl("rbSpecifyFiles", CaptionState("Specify Files"));
  AddControl("rbUseFileSet", CaptionState("Use FileSet"));
  AddControl("cmbFileSet");
  AddControl("lstFiles");
  AddControl("btnEditList", CaptionState("Edit List"));
  AddControl("chkFailIfMissing", CaptionState("Fail if files or folders don't exist"));
  AddControl("chkReportFiles", CaptionState("Report each file or folder added"));
  AddControl("chkIncludeHidden", CaptionState("Include Hidden Files and Directories"));

  Bind({"rbUseFileSet", "UseFileSet", DiscRadioPairConverter(*this, "rbSpecifyFiles"), {}});
  Bind({"cmbFileSet", "FileSetName", TextConverter(), {}});
  Bind({"chkFailIfMissing", "FailIfFilesMissing", CheckedConverter(), {}});
  Bind({"chkReportFiles", "ReportFilesAdded", CheckedConverter(), {}});
  Bind({"chkIncludeHidden", "IncludeHiddenFiles", CheckedConverter(), {}});
}

void TCDFileSelectionFrame::ReadActionData(IKWAction& action) {
  // The cast is to a reference, so an action of another class raises std::bad_cast before anything
  // on the page changes.
  auto& disc = dynamic_cast<TKWCDBurnerBaseAction&>(action);
  // The new list is complete before it replaces the old one; if parsing raises, the page keeps its
  // earlier selections.
  selections_ = std::make_unique<TFileSelectionList>(disc.GetFileListStr());
  ShowSelections();
  Control("cmbFileSet").Items = ProjectFileSetNames();
  TPageModel::ReadActionData(action);
}

void TCDFileSelectionFrame::WriteActionData(IKWAction& action) {
  auto& disc = dynamic_cast<TKWCDBurnerBaseAction&>(action);
  TStringList lines;
  selections_->SaveSelections(lines);
  disc.SetFileListStr(lines);
  TPageModel::WriteActionData(action);
}

void TCDFileSelectionFrame::EditList() {
  // An empty MakeEditor turns the button into a no-op instead of a raised std::bad_function_call.
  if (!MakeEditor) return;
  const std::unique_ptr<IFileSelectionEditor> editor = MakeEditor();
  editor->Initialise(*selections_);
  if (!editor->ShowModal()) return;
  selections_ = editor->GetFileSelections();
  // The box is bound to IncludeHiddenFiles, so the editor's choice reaches the action at the next
  // WriteActionData().
  Control("chkIncludeHidden").Checked = editor->ShowHidden();
  ShowSelections();
}

void TCDFileSelectionFrame::ShowSelections() {
  TStringList lines;
  DisplayFileSelections(lines, *selections_);
  std::vector<std::string> items;
  for (int i = 0; i < lines.Count(); ++i) items.push_back(lines[i]);
  Control("lstFiles").Items = std::move(items);
}

}  // namespace quillon
