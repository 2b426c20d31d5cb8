/*
 * Describes the type-library export and import pages as controls bound by name to action
 * properties, with browse buttons on the file edits. The base classes carry the bound values in
 * both directions. The reference list is the exception: it is a string list on the action and a
 * text in the memo, so the references page overrides both transfer methods to convert between
 * them. The import pages each hold a separate part of the same action's settings.
 */
#include "plugins/dotnet/pages/tlb_frames.h"

#include "core/actions/action_interfaces.h"
#include "core/base/string_list.h"
#include "forms/pages/page_binding.h"
#include "plugins/dotnet/pages/sandcastle_frames.h"
#include "plugins/dotnet/sdktools/tlb_actions.h"

namespace quillon {

namespace {

// Shared by the public key and key file buttons of the strong-name page.
constexpr const char* kTlbKeyFilter = "Key File (*.snk)|*.snk|All Files|*.*";

// Needed for the reference list, which is reached through typed accessors instead of a binding. An
// action of another type raises EKWException.
TTLBImportAction& ImportActionOf(IKWAction& action) {
  auto* import = dynamic_cast<TTLBImportAction*>(&action);
  if (!import) throw EKWException("The page edits Type Library Import actions only");
  return *import;
}

}  // namespace

TTLBExportFrame::TTLBExportFrame() : TSdkToolFrame("TLB Export Options") {
  AddControl("txtAssembly", CaptionState("Assembly"));
  AddControl("txtOutput", CaptionState("Type library output file"));
  AddControl("txtCapFile", CaptionState("Capitalization file"));
  AddControl("chkNoLogo", CaptionState("Don't display Logo"));
  AddControl("chkNoSuccess", CaptionState("Don't display success messages"));
  Bind({"txtAssembly", "AssemblyName", TextConverter(), {}});
  Bind({"txtOutput", "OutputFile", TextConverter(), {}});
  // The control and property names differ in several of these bindings, so follow the pair given
  // here when tracing a value.
  Bind({"txtCapFile", "NamesCaseFile", TextConverter(), {}});
  Bind({"chkNoLogo", "NoLogo", CheckedConverter(), {}});
  Bind({"chkNoSuccess", "Silent", CheckedConverter(), {}});
  AddBrowse({"txtAssembly", TBrowseKind::File, "Assembly (*.dll, *.exe)|*.dll;*.exe", {}});
  AddBrowse({"txtOutput", TBrowseKind::File, "TypeLibrary Files (*.tlb)|*.tlb", {}});
  AddBrowse({"txtCapFile", TBrowseKind::File, "Capitalization File (*.txt)|*.txt|All Files|*.*", {}});
}

// In Windows captions a single ampersand marks the shortcut letter, and a doubled one shows as one
// ampersand.
TTLBImportFrame::TTLBImportFrame() : TSdkToolFrame("Files && Options") {
  AddControl("txtAssembly", CaptionState("Type library name"));
  AddControl("txtResourceID", CaptionState("Resource ID"));
  AddControl("txtOutput", CaptionState("Assembly output file"));
  AddControl("edtNamespace", CaptionState("Namespace"));
  AddControl("edtVersionNum", CaptionState("Version number of assembly"));
  AddControl("chkUnsafe", CaptionState("Produce interfaces without runtime security checks (/unsafe)"));
  AddControl("chkPrimary", CaptionState("Produce a primary interop assembly (/primary)"));
  AddControl("chkSysArray", CaptionState("Import SAFEARRAY as System.Array (/sysarray)"));
  AddControl("chkTransform",
             CaptionState("Apply the [out, retval] parameter transformation to methods of disp only interfaces"));
  // Despite its control name, this edit holds the type library being imported; the resulting
  // assembly is in txtOutput.
  Bind({"txtAssembly", "TypeLibraryName", TextConverter(), {}});
  Bind({"txtResourceID", "ResourceID", TextConverter(), {}});
  Bind({"txtOutput", "AssemblyOutFile", TextConverter(), {}});
  Bind({"edtNamespace", "Namespace", TextConverter(), {}});
  Bind({"edtVersionNum", "AsmVersion", TextConverter(), {}});
  Bind({"chkUnsafe", "AllowUnsafe", CheckedConverter(), {}});
  Bind({"chkPrimary", "Primary", CheckedConverter(), {}});
  Bind({"chkSysArray", "SysArray", CheckedConverter(), {}});
  Bind({"chkTransform", "Transform", CheckedConverter(), {}});
  // The first entry accepts both extensions because a type library can also be embedded in a DLL.
  AddBrowse({"txtAssembly",
             TBrowseKind::File,
             "TLB & DLL Files (*.tlb;*.dll)|*.tlb;*.dll|TLB Files (*.tlb)|*.tlb|DLL Files (*.dll)|*.dll|All Files|*.*",
             {}});
  AddBrowse({"txtOutput", TBrowseKind::File, "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files|*.*", {}});
}

TTLBImportSNFrame::TTLBImportSNFrame() : TBrowsingPage<TPageModel>("Strong Name") {
  AddControl("txtPublicKeyFile", CaptionState("Public key file"));
  AddControl("txtKeyFile", CaptionState("Key file"));
  AddControl("txtKeyContainerFile", CaptionState("Key container"));
  AddControl("chkDelaySign", CaptionState("Delay sign"));
  Bind({"txtPublicKeyFile", "PublicKeyFile", TextConverter(), {}});
  Bind({"txtKeyFile", "KeyFile", TextConverter(), {}});
  Bind({"txtKeyContainerFile", "KeyContainer", TextConverter(), {}});
  // The three key texts and this flag are carried independently: filling in one key source does
  // not clear another here.
  Bind({"chkDelaySign", "DelaySign", CheckedConverter(), {}});
  AddBrowse({"txtPublicKeyFile", TBrowseKind::File, kTlbKeyFilter, {}});
  AddBrowse({"txtKeyFile", TBrowseKind::File, kTlbKeyFilter, {}});
  AddBrowse({"txtKeyContainerFile", TBrowseKind::File, "All Files|*.*", {}});
}

TTLBImportReferencesFrame::TTLBImportReferencesFrame() : TBrowsingPage<TPageModel>("References") {
  AddControl("chkStrict", CaptionState("Only use assemblies specified here"));
  AddControl("memReferences");
  AddControl("txtRef");
  // Only the check box is bound. The memo goes through the overrides below, and txtRef is just an
  // entry field: text left in it without AddReference never reaches the action.
  Bind({"chkStrict", "StrictRef", CheckedConverter(), {}});
  AddBrowse({"txtRef", TBrowseKind::File, "Assemblies (*.dll, *.exe)|*.dll;*.exe", {}});
}

void TTLBImportReferencesFrame::ReadActionData(IKWAction& action) {
  // The cast comes before the base read, so a wrong action type raises before any control has
  // changed.
  Control("memReferences").Text = ImportActionOf(action).GetReferences().Text();
  TBrowsingPage<TPageModel>::ReadActionData(action);
}

void TTLBImportReferencesFrame::WriteActionData(IKWAction& action) {
  // Here the base runs first, so StrictRef has already been passed on by the time the list is
  // converted.
  TBrowsingPage<TPageModel>::WriteActionData(action);
  TStringList references;
  // Each memo line becomes one reference. The list built here is new and replaces the action's
  // list as a whole, which is how lines deleted in the memo disappear from the action.
  references.SetText(Control("memReferences").Text);
  ImportActionOf(action).SetReferences(references);
}

// Changes the two controls only; the new line reaches the action when WriteActionData next runs.
void TTLBImportReferencesFrame::AddReference() { AddEditTextToMemo(Control("txtRef"), Control("memReferences")); }

// The three flags are stored separately, so silent and verbose can both be set; this page does not
// choose between them.
TTLBImpLoggingFrame::TTLBImpLoggingFrame() : TPageModel("Logging") {
  AddControl("chkNoLogo", CaptionState("Supress logo (/nologo)"));
  AddControl("chkSilent", CaptionState("Suppress all output except errors (/silent)"));
  AddControl("chkVerbose", CaptionState("Display extra information (/verbose)"));
  Bind({"chkNoLogo", "NoLogo", CheckedConverter(), {}});
  Bind({"chkSilent", "Silent", CheckedConverter(), {}});
  Bind({"chkVerbose", "Verbose", CheckedConverter(), {}});
}

}  // namespace quillon
