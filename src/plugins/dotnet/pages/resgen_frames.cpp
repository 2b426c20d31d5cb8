/*
 * Moves a Resource Compiler action's settings to and from two pages, one for output and the
 * strongly-typed class, one for the list of input files. Most fields of the first page are bound
 * to properties by name, but the language goes through the combo's item index and is converted by
 * hand. The second page works on its list box as a private copy: adding, removing and clearing
 * change only that copy, and the action's input files are replaced as a whole when the page is
 * written.
 */
#include "plugins/dotnet/pages/resgen_frames.h"

#include <algorithm>

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/sdktools/resgen_action.h"

namespace quillon {

namespace {

constexpr const char* kResGenCompatibleFilter =
    "Compatible Files (*.txt *.resources *.resx)|*.txt;*.resources;*.resx|All Files|*.*";
// These strings are both the combo's items and the values stored in the action, matched exactly,
// so renaming one makes actions saved with the old name show no language.
const std::vector<std::string> kResGenLanguages = {"C#", "VisualBasic"};

TKWResGenAction& ResGenActionOf(IKWAction& action) {
  auto* resgen = dynamic_cast<TKWResGenAction*>(&action);
  if (!resgen) throw EKWException("The page edits Resource Compiler actions only");
  return *resgen;
}

// Handed to the bindings of the class fields as their condition; it reads the check box on the
// page, so it follows a change before the action is written.
bool CreatesClassFile(const TPageModel& page) { return page.Control("CheckBoxCreateStrongType").Checked; }

}  // namespace

TResGenFrame::TResGenFrame() : TSdkToolFrame("Resources") {
  AddControl("RzButtonEditWorkingDir", CaptionState("Working directory"));
  AddControl("txtOuputFile", CaptionState("Output file"));
  AddControl("RzButtonEditTypeAssembly", CaptionState("Type assembly"));
  AddControl("CheckBoxCreateStrongType", CaptionState("Create a strongly-typed resource class file"));
  AddControl("RzComboBoxLanguage", ItemsState(kResGenLanguages)).Caption = "Language";
  AddControl("CheckBoxPublicClass", CaptionState("Public Class"));
  AddControl("RzEditNamespace", CaptionState("Namespace"));
  AddControl("RzEditClass", CaptionState("Class"));
  AddControl("RzButtonEditClassFile", CaptionState("File"));
  AddControl("lblClassNote", CaptionState("Ignored if using multiple input files"));
  Bind({"RzButtonEditWorkingDir", "WorkingDirectory", TextConverter(), {}});
  Bind({"txtOuputFile", "OutputFile", TextConverter(), {}});
  Bind({"RzButtonEditTypeAssembly", "TypeAssemblyFileName", TextConverter(), {}});
  Bind({"CheckBoxCreateStrongType", "CreateClassFile", CheckedConverter(), {}});
  // The empty property name and missing converter leave this binding with the condition alone; the
  // value is moved by ReadActionData and WriteActionData.
  Bind({"RzComboBoxLanguage", "", {}, CreatesClassFile});
  Bind({"CheckBoxPublicClass", "IsPublicClass", CheckedConverter(), CreatesClassFile});
  Bind({"RzEditNamespace", "Namespace", TextConverter(), CreatesClassFile});
  Bind({"RzEditClass", "StrongClassName", TextConverter(), CreatesClassFile});
  Bind({"RzButtonEditClassFile", "ClassFileName", TextConverter(), CreatesClassFile});
  AddBrowse({"RzButtonEditWorkingDir", TBrowseKind::Folder, {}, "Select Directory"});
  AddBrowse({"txtOuputFile",
             TBrowseKind::File,
             "Resources (*.resources)|*.resources|ResX Files (*.resx)|*.resx|Text Files (*.txt)|*.txt|All Files "
             "(*.*)|*.*",
             {}});
  AddBrowse(
      {"RzButtonEditTypeAssembly", TBrowseKind::TitledFile, "Assemblies|*.dll;*.exe|All Files|*.*", "Select File"});
  AddBrowse({"RzButtonEditClassFile", TBrowseKind::TitledFile, kResGenCompatibleFilter, "Select File"});
}

void TResGenFrame::ReadActionData(IKWAction& action) {
  TControlState& language = Control("RzComboBoxLanguage");
  const std::string stored = ResGenActionOf(action).GetClassLanguage();
  const auto at = std::find(kResGenLanguages.begin(), kResGenLanguages.end(), stored);
  // VisualBasic, for example, gives index 1. A language that is not in the list gives -1 and a
  // blank text, and WriteActionData then leaves the stored value as it was.
  language.ItemIndex = at == kResGenLanguages.end() ? -1 : static_cast<int>(at - kResGenLanguages.begin());
  language.Text = at == kResGenLanguages.end() ? std::string() : stored;
  TSdkToolFrame::ReadActionData(action);
}

void TResGenFrame::WriteActionData(IKWAction& action) {
  TSdkToolFrame::WriteActionData(action);
  const TControlState& language = Control("RzComboBoxLanguage");
  // The index is checked against the items because -1 means no choice; casting it to std::size_t
  // unchecked would read far outside the list.
  if (language.ItemIndex >= 0 && language.ItemIndex < static_cast<int>(language.Items.size())) {
    ResGenActionOf(action).SetClassLanguage(language.Items[static_cast<std::size_t>(language.ItemIndex)]);
  }
}

TResGenInputFrame::TResGenInputFrame() : TBrowsingPage<TPageModel>("Input Files") {
  AddControl("txtInputFiles");
  AddControl("RzListBoxFiles");
  AddControl("lblNote", CaptionState("Multiple input file support only available when using SDK versions above 2.0."));
  AddBrowse({"txtInputFiles", TBrowseKind::TitledFile, kResGenCompatibleFilter, "Select File"});
}

void TResGenInputFrame::ReadActionData(IKWAction& action) {
  const TStringList& files = ResGenActionOf(action).GetInputFiles();
  TControlState& list = Control("RzListBoxFiles");
  // The list is rebuilt from nothing, so reading twice does not double the entries.
  list.Items.clear();
  for (int i = 0; i < files.Count(); ++i) list.Items.push_back(files[i]);
  list.ItemIndex = -1;
  TBrowsingPage<TPageModel>::ReadActionData(action);
}

void TResGenInputFrame::WriteActionData(IKWAction& action) {
  TBrowsingPage<TPageModel>::WriteActionData(action);
  TControlState& edit = Control("txtInputFiles");
  // This must come before the list is copied below, or a file typed but not yet added would be
  // lost. Clearing the edit keeps a second write from adding it again.
  if (!edit.Text.empty()) {
    Control("RzListBoxFiles").Items.push_back(edit.Text);
    edit.Text.clear();
  }
  TStringList files;
  for (const std::string& file : Control("RzListBoxFiles").Items) files.Add(file);
  ResGenActionOf(action).SetInputFiles(files);
}

void TResGenInputFrame::AddClicked() {
  TControlState& edit = Control("txtInputFiles");
  // The dialog opens only for an empty edit, and a Browse that reports failure ends the click with
  // the list unchanged.
  if (edit.Text.empty() && !Browse("txtInputFiles")) return;
  // Covers a Browse that succeeds yet leaves the edit empty, so no blank entry joins the list.
  if (edit.Text.empty()) return;
  Control("RzListBoxFiles").Items.push_back(edit.Text);
  edit.Text.clear();
}

void TResGenInputFrame::RemoveClicked() {
  TControlState& list = Control("RzListBoxFiles");
  if (list.ItemIndex < 0 || list.ItemIndex >= static_cast<int>(list.Items.size())) return;
  list.Items.erase(list.Items.begin() + list.ItemIndex);
  // The selection stays at the same position, now the next file, or moves to the new last one.
  // Removing index 2 of three files leaves two, and min(2, 1) selects index 1; removing the only
  // file gives -1.
  list.ItemIndex = list.Items.empty() ? -1 : std::min(list.ItemIndex, static_cast<int>(list.Items.size()) - 1);
}

void TResGenInputFrame::ClearClicked() {
  Control("RzListBoxFiles").Items.clear();
  Control("RzListBoxFiles").ItemIndex = -1;
}

}  // namespace quillon
