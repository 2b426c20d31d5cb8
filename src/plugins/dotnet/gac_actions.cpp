/*
 * Builds and checks the gacutil.exe command lines of three actions with one base.
 * TKWGACAction::GetCommandLine adds the force and reference switches; install and uninstall call
 * it first, then add their own main switch through AddAssemblyArgument, while the download cache
 * action adds one switch and skips the shared part. In install and uninstall, the description, the
 * validation and the command line choose between list file, path and name by the same flags, so a
 * change to that choice belongs in all three. The checks for a missing text look at the stored
 * text, before ExpandToolText has run on it.
 */
#include "plugins/dotnet/gac_actions.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"
#include "platform/command_line_split.h"

namespace quillon {

namespace {

// A text in double quotes that the tool receives as one argument, whatever it holds.
std::string Quoted(const std::string& text) { return QuoteCommandLineArgument(text); }

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWGACAction) {
  using A = TKWGACAction;
  c.Property("AssemblyName", &A::GetAssemblyName, &A::SetAssemblyName);
  c.Property("AssemblyPath", &A::GetAssemblyPath, &A::SetAssemblyPath);
  c.Property("AssemblyListFile", &A::GetAssemblyListFile, &A::SetAssemblyListFile);
  c.Property("UseListFile", &A::GetUseListFile, &A::SetUseListFile).Default(false);
  c.Property("Force", &A::GetForce, &A::SetForce).Default(false);
  c.Property("ReferenceCount", &A::GetReferenceCount, &A::SetReferenceCount).Default(false);
  c.Property("RefScheme", &A::GetRefScheme, &A::SetRefScheme);
  c.Property("RefID", &A::GetRefID, &A::SetRefID);
  c.Property("RefDescription", &A::GetRefDescription, &A::SetRefDescription);
}

QUILLON_IMPLEMENT_CLASS(TGACInstallAction) {
  ActionSummary(c, "Installs assemblies into the global assembly cache.");
}

QUILLON_IMPLEMENT_CLASS(TGACUninstallAction) {
  ActionSummary(c, "Removes assemblies from the global assembly cache.");
  // Registered here and not on TKWGACAction, because only uninstall can choose between a path and
  // a name.
  c.Property("UseAssemblyPath", &TGACUninstallAction::GetUseAssemblyPath, &TGACUninstallAction::SetUseAssemblyPath)
      .Default(false);
}

QUILLON_IMPLEMENT_CLASS(TGACListAction) {
  ActionSummary(c, "Lists or clears the assembly download cache.");
  c.Property("DeleteDownloadCache", &TGACListAction::GetDeleteDownloadCache,
             &TGACListAction::SetDeleteDownloadCache)
      .Default(false);
}

// ---- The shared part.

TKWGACAction::TKWGACAction() {
  ChooseInitialVersion();
  // Set after ChooseInitialVersion, so the flag ends up false whatever that call leaves in it.
  SetOverrideSDKDefault(false);
}

// A false result can leave /f in the builder already, so the derived methods pass the failure on
// at once and add nothing more.
bool TKWGACAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (force_) builder.AddArgument("/f", "", TQuoted::qtNone);
  if (referenceCount_) {
    // Value and Shown are joined separately but in the same shape. With FILEPATH, C:\App\app.exe
    // and My App, the joined value is "FILEPATH" "C:\App\app.exe" "My App".
    TToolText scheme, id, description;
    if (!ExpandToolText("Scheme", refScheme_, true, scheme)) return false;
    if (!ExpandToolText("ID", refID_, true, id)) return false;
    if (!ExpandToolText("Description", refDescription_, true, description)) return false;
    // One value of three quoted texts, written as they are (quoting the whole would escape
    // their quotes), so the tool receives the three texts as arguments of their own.
    const TToolText reference{Quoted(scheme.Value) + " " + Quoted(id.Value) + " " + Quoted(description.Value),
                              Quoted(scheme.Shown) + " " + Quoted(id.Shown) + " " + Quoted(description.Shown)};
    AddToolArgument(builder, "/r", reference, TQuoted::qtNone);
  }
  return true;
}

// When the text cannot be expanded, nothing is added and the result is false. The caption goes to
// ExpandToolText only and is not part of the command line.
bool TKWGACAction::AddAssemblyArgument(ICommandLineBuilder& builder, const char* name, const std::string& text,
                                       const char* caption) {
  TToolText value;
  if (!ExpandToolText(caption, text, true, value)) return false;
  AddToolArgument(builder, name, value, TQuoted::qtDouble);
  return true;
}

// ---- Install.

std::string TGACInstallAction::GetFormattedDescription() {
  if (GetUseListFile()) return InternalGetActionName() + " [ Assembly List: " + GetAssemblyListFile() + " ]";
  return InternalGetActionName() + " [ Assembly Path: " + GetAssemblyPath() + " ]";
}

bool TGACInstallAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The base result is kept and the checks still run, so one pass reports the base's errors and a
  // missing text together.
  bool result = TKWGACAction::Validate(error);
  if (GetUseListFile() && GetAssemblyListFile().empty()) {
    error->AddError("List File", "Assembly list file has not been set", nullptr);
    result = false;
  }
  if (!GetUseListFile() && GetAssemblyPath().empty()) {
    error->AddError("Assembly Path", "Assembly path has not been set", nullptr);
    result = false;
  }
  return result;
}

bool TGACInstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWGACAction::GetCommandLine(builder)) return false;
  if (GetUseListFile()) return AddAssemblyArgument(builder, "/il", GetAssemblyListFile(), "Assembly Listfile");
  return AddAssemblyArgument(builder, "/i", GetAssemblyPath(), "Assembly Path");
}

// ---- Uninstall.

std::string TGACUninstallAction::GetFormattedDescription() {
  // The list file wins over UseAssemblyPath: with both flags set, the list is shown, checked and
  // passed as /ul, and the path is ignored.
  if (GetUseListFile()) return InternalGetActionName() + " [ Assembly List: " + GetAssemblyListFile() + " ]";
  if (useAssemblyPath_) return InternalGetActionName() + " [ Assembly Path: " + GetAssemblyPath() + " ]";
  return InternalGetActionName() + " [ Assembly Name: " + GetAssemblyName() + " ]";
}

bool TGACUninstallAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWGACAction::Validate(error);
  if (GetUseListFile()) {
    if (GetAssemblyListFile().empty()) {
      error->AddError("List File", "Assembly list file has not been set", nullptr);
      result = false;
    }
  } else if (useAssemblyPath_) {
    if (GetAssemblyPath().empty()) {
      error->AddError("Assembly Path", "Assembly path has not been set", nullptr);
      result = false;
    }
  } else if (GetAssemblyName().empty()) {
    error->AddError("Assembly Name", "Assembly name has not been set", nullptr);
    result = false;
  }
  return result;
}

bool TGACUninstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWGACAction::GetCommandLine(builder)) return false;
  if (GetUseListFile()) return AddAssemblyArgument(builder, "/ul", GetAssemblyListFile(), "Assembly Listfile");
  // Path and name both go out under /u; only the text and the caption differ.
  if (useAssemblyPath_) return AddAssemblyArgument(builder, "/u", GetAssemblyPath(), "Assembly Path");
  return AddAssemblyArgument(builder, "/u", GetAssemblyName(), "Assembly");
}

// ---- Download cache.

bool TGACListAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return TKWGACAction::Validate(error);
}

// The base method is not called, so Force and the reference properties, though stored for this
// type too, have no effect on its command line.
bool TGACListAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.AddArgument(deleteDownloadCache_ ? "/cdl" : "/ldl", "", TQuoted::qtNone);
  return true;
}

}  // namespace quillon
