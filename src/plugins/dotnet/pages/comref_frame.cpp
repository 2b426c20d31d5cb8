/*
 * Builds a page of three text fields bound to the action's properties, with two unbound note
 * labels beside them. The browse button opens a file dialog at the resolved project path. Only a
 * confirmed choice is written to the field, so an expression typed there survives a cancelled
 * dialog.
 */
#include "plugins/dotnet/pages/comref_frame.h"

#include "core/actions/base_action.h"
#include "core/design/ui_functions.h"
#include "forms/pages/page_binding.h"

namespace quillon {

namespace {

constexpr const char* kProjectFilter =
    "C# Project Files (*.csproj)|*.csproj|VB.NET Project Files (*.vbproj)|*.vbproj|J# Project Files "
    "(*.vjsproj)|*.vjsproj";

}  // namespace

TDotNetComRefFrame::TDotNetComRefFrame() : TPageModel("Options") {
  AddControl("edtProjectFile", CaptionState("Project file"));
  AddControl("edtReferenceName", CaptionState("Reference name"));
  AddControl("lblReferenceNote", CaptionState("should be as it appears in the references section in Visual Studio"));
  AddControl("edtProgID", CaptionState("ProgID"));
  AddControl("lblProgIDNote", CaptionState("should be in the format Typlib.ClassName - e.g. Word.Document"));
  Bind({"edtProjectFile", "ProjectFile", TextConverter(), {}});
  Bind({"edtReferenceName", "ReferenceName", TextConverter(), {}});
  Bind({"edtProgID", "ProgID", TextConverter(), {}});
}

void TDotNetComRefFrame::BrowseProjectFile() {
  auto* action = dynamic_cast<TKWAction*>(Action());
  std::string start = Control("edtProjectFile").Text;
  // Expansion needs the TKWAction interface. For a missing action or one of another class, the
  // dialog likewise opens at the raw text.
  if (action) {
    try {
      start = action->ExpandExpression(start, true);
    } catch (const std::exception&) {
      // The dialog starts at the text as written.
    }
  }
  // Kept apart from the start path, whose expanded form must not reach the field.
  std::string chosen;
  // The host's dialog layer takes no preset filter entry; the name's extension shows the kind.
  if (TUIFunctions::ActionBrowseForFile(ActionInterface(), start, 0, 0, 0, "", "Select Project File", kProjectFilter,
                                        chosen)) {
    Control("edtProjectFile").Text = chosen;
  }
}

}  // namespace quillon
