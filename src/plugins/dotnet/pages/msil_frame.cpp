/*
 * A single page edits the IL assembler action, with its switches, numbers and file paths tied to
 * action properties by bindings. The source files are the exception in handling: they form one
 * multi-line text, to which the add button appends and which is trimmed just before the bindings
 * store it. The last added file is remembered in the page as the starting point for the next
 * dialog.
 */
#include "plugins/dotnet/pages/msil_frame.h"

#include <cstdint>
#include <limits>

#include "core/actions/action_interfaces.h"
#include "core/base/trim.h"
#include "core/design/ui_functions.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/sdktools/msil_assembler_action.h"

namespace quillon {

namespace {

// Limits the number fields to the signed 32-bit range, -2147483648 to 2147483647.
TPageConverter WholeNumber() {
  return NumberTextConverter(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

}  // namespace

TMSILAssemblerFrame::TMSILAssemblerFrame() : TBrowsingPage<TPageModel>("Assembly Source") {
  AddControl("txtSource");
  AddControl("btnAddFile", CaptionState("Add file..."));
  AddControl("txtResFile");
  AddControl("txtOutputFile");
  AddControl("rbCreateDLL", CaptionState("Create DLL library file (/dll)"));
  AddControl("cbDebug", CaptionState("Generate debug info (/debug)"));
  AddControl("cbBase", CaptionState("Override image base (/base)"));
  AddControl("edtBase");
  AddControl("cbAlignment", CaptionState("Override alignment (/alignment)"));
  AddControl("edtAlignment");
  AddControl("cbFlags", CaptionState("Override image flags (/flags)"));
  AddControl("edtFlags");
  AddControl("cbSubsystem", CaptionState("Override image subsytem (/subsystem)"));
  AddControl("edtSubsytem");
  AddControl("cbQuiet", CaptionState("Suppress assembler progress output (/quiet)"));
  AddControl("cbUseKey", CaptionState("Sign with key (/key):"));
  AddControl("txtKey").Caption = "A key file name, or a key source name with a leading @";
  Bind({"txtSource", "SourceFile", TextConverter(), {}});
  Bind({"txtResFile", "ResourceFile", TextConverter(), {}});
  Bind({"txtOutputFile", "OutputFile", TextConverter(), {}});
  Bind({"rbCreateDLL", "BuildDLL", CheckedConverter(), {}});
  Bind({"cbDebug", "Debug", CheckedConverter(), {}});
  // An override is two properties, the switch and its number, so each box needs a second binding
  // for its edit.
  Bind({"cbBase", "OverrideImageBase", CheckedConverter(), {}});
  Bind({"edtBase", "ImageBase", WholeNumber(), {}});
  Bind({"cbAlignment", "OverrideFileAlignment", CheckedConverter(), {}});
  Bind({"edtAlignment", "FileAlignment", WholeNumber(), {}});
  Bind({"cbFlags", "OverrideImageFlags", CheckedConverter(), {}});
  Bind({"edtFlags", "ImageFlags", WholeNumber(), {}});
  Bind({"cbSubsystem", "OverrideImageSubsystem", CheckedConverter(), {}});
  Bind({"edtSubsytem", "ImageSubsystem", WholeNumber(), {}});
  Bind({"cbQuiet", "Quiet", CheckedConverter(), {}});
  Bind({"cbUseKey", "UseKey", CheckedConverter(), {}});
  Bind({"txtKey", "Key", TextConverter(), {}});
  AddBrowse({"txtResFile", TBrowseKind::TitledFile, "Resource Files (*.res)|*.res|All Files (*.*)|*.*",
             "Select Resource File"});
  AddBrowse({"txtOutputFile", TBrowseKind::TitledFile,
             "Executables, DLL files (*.exe,*.dll)|*.exe;*.dll|All Files (*.*)|*.*", "Select Output File"});
}

void TMSILAssemblerFrame::WriteActionData(IKWAction& action) {
  TControlState& source = Control("txtSource");
  // Trimming happens in the control itself and before the base class call, because the binding
  // takes its text from there. Afterwards the page holds the trimmed text as well.
  source.Text = TrimControlAndBlanks(source.Text);
  TBrowsingPage<TPageModel>::WriteActionData(action);
}

bool TMSILAssemblerFrame::AddFileClicked() {
  std::string chosen;
  // A cancelled dialog leaves both the list and the remembered file untouched. The remembered file
  // is empty until a first file has been added.
  if (!TUIFunctions::ActionBrowseForFile(ActionInterface(), lastAdded_, 0, 0, 0, "", "Select Source File",
                                         "MSIL Source Files (*.il)|*.il|All Files (*.*)|*.*", chosen)) {
    return false;
  }
  std::string& memo = Control("txtSource").Text;
  // A line break is added only when the last line is still open: "a.il" becomes "a.il", a break
  // and the new file, while an empty text or one ending in a break gets no blank line.
  if (!memo.empty() && memo.back() != '\n') memo += "\n";
  memo += chosen;
  lastAdded_ = chosen;
  return true;
}

}  // namespace quillon
