// The file-selection editor: the user browses the machine, composes disc-layout selections
// from the shell's items or from the fields of one selection, and loads or saves the list.
// The form keeps its own copy of the list; the folder last browsed is kept in the user's
// registry for the next time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/dialogs/modal_dialog.h"
#include "forms/dialogs/shell_browser.h"
#include "forms/file_selection_list.h"
#include "forms/pages/control_state.h"

namespace quillon {

class IFileSystem;
class IRegistryStore;

// One row of the selections view.
struct TSelectionViewItem {
  int ImageIndex = 1;  // 0 folder, 1 file
  std::string Recurse;
  std::string Selection;
  std::string Destination;
  std::string Size;
  bool Selected = false;
};

// Where the input focus is; the Add and Update rules depend on it.
enum class TSelectionsFocus { Other, ShellList, View };

// An edit field and whether the user changed it since it was last loaded.
struct TEditField : TControlState {
  bool Modified = false;
};

class TFrmFileSelections : public TDialogModel {
 public:
  // Key and value of the last folder browsed, under the current user's root.
  static constexpr const char* kRegistryKey = "Software\\Quillon\\Kilnworks\\8.0\\Options\\CDBurner";
  static constexpr const char* kLastPathValue = "LastPath";

  // The user's registry store and the machine's file system unless others are given; they
  // must outlive the form.
  explicit TFrmFileSelections(std::shared_ptr<IRegistryStore> registry = nullptr, IFileSystem* files = nullptr);

  // Replaces the form's list by a copy of list (none: the empty list stays).
  void Initialise(TFileSelectionList* list);
  // A copy of the edited list; the caller owns it.
  std::unique_ptr<TFileSelectionList> GetFileSelections();
  // Fills the view, goes to the last folder browsed and selects the first item.
  void FormShow();

  // The user's moves.
  void ClickTreeFolder(const std::string& folder);
  // Chooses shell items (the first is focused) and gives the shell list the focus.
  void ClickShellItems(std::vector<int> indexes);
  // Chooses view items and gives the view the focus; the first is the clicked one.
  void ClickViewItems(std::vector<int> indexes);
  void SetFocus(TSelectionsFocus focus) { focus_ = focus; }
  // Typing into a field marks it modified.
  void EditCurrDir(std::string text);
  void EditFileSpec(std::string text);
  void EditDestination(std::string text);
  // With the shell list focused the chosen items, else the fields; ctrl and shift are the
  // keys held.
  void AddFiles(bool ctrl = false, bool shift = false);
  // Dropping shell items on the view adds them.
  void DropOnView(bool ctrl = false, bool shift = false);
  void UpdateFile();
  void RemoveFiles();
  void LoadSelections();
  void SaveSelections();
  void SetViewStyle(TShellViewStyle style);
  void SetShowHidden(bool show);
  // OK keeps the folder browsed; Cancel keeps nothing.
  void OK();
  // Enables the actions as the form stands (the host calls it when idle).
  void UpdateActions();

  // The problem with the fields, empty when there is none; an empty destination becomes "\".
  std::string CheckFields();

  TFileSelectionList& List() { return *list_; }
  TShellBrowser& Shell() { return shell_; }
  const std::vector<TSelectionViewItem>& View() const { return view_; }
  TSelectionsFocus Focus() const { return focus_; }

  TEditField edtCurrDir, edtFileSpec, edtDestination;
  TControlState lblFileSpec, chkRecurse, chkRegExpr;
  TControlState chkShowHidden;
  TControlState actAddFiles, actRemoveFiles, actUpdateFile, actLoadSelections, actSaveSelections;

 private:
  void AddSelectionToView(const TFileSelection& selection);
  void AddShellItems(bool ctrl, bool shift);
  void AddFromFields();
  // Shows why the list could not keep the selection, if so, and answers whether it could not.
  bool RefuseUnkeepable(const TFileSelection& selection);
  // Appends the selection to the list and the view unless an equal entry is there or the
  // list could not keep it.
  void AddUnlessListed(std::unique_ptr<TFileSelection> selection);
  void CollectFiles(const std::string& folder, bool descend, std::vector<TShellItem>& files);
  void LoadFieldsFrom(const TFileSelection& selection);
  void SetFolderFieldsEnabled(bool folder);
  void ClearModified();
  void RecordBoxStates();
  std::unique_ptr<TFileSelection> SelectionFromFields() const;
  std::string FieldsIdentity() const;
  int SelectedViewCount() const;
  int FirstSelectedViewItem() const;
  void SelectOnlyViewItem(int index);
  void ReadLastPath();
  void FillViewItem(TSelectionViewItem& item, const TFileSelection& selection) const;

  std::shared_ptr<IRegistryStore> registry_;
  TShellBrowser shell_;
  std::unique_ptr<TFileSelectionList> list_;
  std::vector<TSelectionViewItem> view_;
  TSelectionsFocus focus_ = TSelectionsFocus::Other;
  bool chkRecurseOriginalState_ = false;
  bool chkRegExprOriginalState_ = false;
  bool deletingFiles_ = false;
};

// Edits list in the form; on OK list is replaced by the edited copy and the answer is true,
// on Cancel list stays as it was. The registry store and file system as for the form.
bool EditFileSelections(std::unique_ptr<TFileSelectionList>& list, std::shared_ptr<IRegistryStore> registry = nullptr,
                        IFileSystem* files = nullptr);

// A host path as a folder of the image: without its drive part, with "\" between names.
std::string DiscDestinationOf(const std::string& hostPath);

}  // namespace quillon
