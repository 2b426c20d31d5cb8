/*
 * Creates or updates application and deployment manifests by running Mage. Validate checks the
 * settings that the chosen manifest type needs, and GetCommandLine builds a separate argument
 * sequence for each type around a shared group of name, version, processor and certificate
 * arguments. When the tool has ended, OnProcessOutput searches its output for a rejected argument
 * and leaves a flag that InterpretResult combines with the exit code.
 */
#include "plugins/dotnet/sdktools/mage_action.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWMageAction) {
  ActionSummary(c, "Creates or signs application and deployment manifests with the manifest tool.");
  using A = TKWMageAction;
  c.Property("ProjectPath", &A::GetProjectPath, &A::SetProjectPath);
  c.Property("ProjectName", &A::GetProjectName, &A::SetProjectName);
  c.Property("ApplicationFilesPath", &A::GetApplicationFilesPath, &A::SetApplicationFilesPath);
  c.Property("Version", &A::GetVersion, &A::SetVersion);
  // These defaults repeat the member initialisers in the header and must change with them.
  c.Property("InstallLocal", &A::GetInstallLocal, &A::SetInstallLocal).Default(true);
  c.Property("ManifestType", &A::GetManifestType, &A::SetManifestType).Default(mmApplication);
  c.Property("Certificate", &A::GetCertificate, &A::SetCertificate);
  c.Property("CertPassword", &A::GetCertPassword, &A::SetCertPassword);
  c.Property("SignManifest", &A::GetSignManifest, &A::SetSignManifest).Default(false);
  c.Property("ProviderUrl", &A::GetProviderUrl, &A::SetProviderUrl);
  c.Property("AppManifestPath", &A::GetAppManifestPath, &A::SetAppManifestPath);
  c.Property("AppToFile", &A::GetAppToFile, &A::SetAppToFile);
  c.Property("DeployToFile", &A::GetDeployToFile, &A::SetDeployToFile);
  c.Property("UpdateTarget", &A::GetUpdateTarget, &A::SetUpdateTarget);
  c.Property("TargetProcessor", &A::GetTargetProcessor, &A::SetTargetProcessor);
  c.Property("TrustLevel", &A::GetTrustLevel, &A::SetTrustLevel);
}

TKWMageAction::TKWMageAction() {
  ChooseInitialVersion();
  // The output is judged whole after the tool ends, then logged as one block.
  SetCaptureOutput(true);
  // Keeps the output from being passed on piecemeal, because OnProcessOutput clears its flag on
  // each call and a later piece would wipe out an earlier match.
  SetLiveCapture(false);
}

bool TKWMageAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWDotNetAction::Validate(error);
  // Records one error for each rule that fails and lets the others run, so a single pass reports
  // them all.
  auto rule = [&](bool failing, const char* field, const char* message) {
    if (!failing) return;
    error->AddError(field, message, nullptr);
    result = false;
  };
  rule(projectPath_.empty(), "Project Path", "Project path is not set");
  rule(projectName_.empty(), "Project Name", "Project name is not set");
  // The type decides what is needed: an application manifest asks for the files' folder, a
  // deployment manifest for the path of an application manifest.
  rule(manifestType_ == mmApplication && applicationFilesPath_.empty(), "Application Files",
       "Application files path is not set");
  rule(manifestType_ == mmDeployment && appManifestPath_.empty(), "Application Manifest Path", "Path not set");
  // A certificate may stand without a password, but a password without a certificate is an error.
  rule(!certPassword_.empty() && certificate_.empty(), "Certificate Password", "A Certificate has not been set");
  return result;
}

bool TKWMageAction::AddValue(ICommandLineBuilder& builder, const char* name, const char* caption,
                             const std::string& text, bool required) {
  TToolText value;
  if (!ExpandToolText(caption, text, required, value)) return false;
  // An optional text that is empty adds nothing, not even its name, and still counts as success.
  if (!value.Value.empty()) AddToolArgument(builder, name, value, TQuoted::qtDouble);
  return true;
}

bool TKWMageAction::AddCommonArguments(ICommandLineBuilder& builder) {
  bool ok = AddValue(builder, "-Name", "ProjectName", projectName_, true);
  // The call stands before "&& ok" on purpose: it runs even after an earlier failure, so each bad
  // value gets its own expansion attempt. Swapping the operands would skip it.
  ok = AddValue(builder, "-Version", "Version", version_, false) && ok;
  // The value msil is the initial setting and is left to the tool; x86, for example, is written as
  // -Processor "x86". The text is used without expansion.
  if (targetProcessor_ != "msil") builder.AddArgument("-Processor", targetProcessor_, TQuoted::qtDouble);
  ok = AddValue(builder, "-CertFile", "Certificate", certificate_, false) && ok;
  TToolText password;
  if (!ExpandToolText("CertPassword", certPassword_, false, password)) {
    ok = false;
  } else if (!password.Value.empty()) {
    // Mage takes the password nowhere but on its command line; only the log masks it. Quoted
    // only when it must be, so the log form reads "-Password ****".
    builder.AddPasswordArgument("-Password", password.Value, TQuoted::qtAutoDouble);
  }
  return ok;
}

bool TKWMageAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Mage separates a name from its value by a space, where the Sandcastle tools use a colon.
  builder.SetDefValueSep(" ");
  bool ok = true;
  switch (manifestType_) {
    case mmApplication: {
      // Passed as one unquoted name with no value, so it reaches the tool as two words.
      builder.AddArgument("-New Application", "", TQuoted::qtNone);
      ok = AddCommonArguments(builder);
      ok = AddValue(builder, "-ToFile", "ToFilename", appToFile_, false) && ok;
      // Written only when it differs from the initial setting, Intranet.
      if (trustLevel_ != "Intranet") builder.AddArgument("-TrustLevel", trustLevel_, TQuoted::qtDouble);
      TToolText files;
      if (ExpandToolText("ApplicationFilesPath", applicationFilesPath_, true, files)) {
        for (std::string* text : {&files.Value, &files.Shown}) {
          if (!text->empty() && text->back() == '\\') text->pop_back();
        }
        AddToolArgument(builder, "-FromDirectory", files, TQuoted::qtDouble);
      } else {
        ok = false;
      }
      break;
    }
    case mmDeployment:
      builder.AddArgument("-New Deployment", "", TQuoted::qtNone);
      ok = AddCommonArguments(builder);
      ok = AddValue(builder, "-ToFile", "ToFilename", deployToFile_, false) && ok;
      ok = AddValue(builder, "-AppManifest", "AppManifestPath", appManifestPath_, true) && ok;
      // A deployment manifest needs a provider URL; an unusable one makes the command line fail
      // here, not in Validate.
      ok = AddValue(builder, "-ProviderUrl", "ProviderUrl", providerUrl_, true) && ok;
      builder.AddArgument("-Install", installLocal_ ? "true" : "false", TQuoted::qtDouble);
      break;
    case mmUpdate:
      builder.AddArgument("-Update", "", TQuoted::qtNone);
      // The manifest to update has no name of its own and must directly follow -Update, ahead of
      // the common arguments.
      ok = AddValue(builder, "", "TargetManifest", updateTarget_, true);
      ok = AddCommonArguments(builder) && ok;
      break;
  }
  // Logged even when a value failed, which shows how far the command line got; the password is
  // masked in this form.
  SendMessage(builder.GetAsLogString(), TStatusTag::Information);
  return ok;
}

std::string TKWMageAction::GetStartingDir(const std::string& /*executable*/) {
  TToolText folder;
  if (ExpandToolText("Working Directory", projectPath_, true, folder)) return folder.Value;
  SendMessage("Warning: working directory is blank", TStatusTag::Warning);
  return {};
}

void TKWMageAction::OnProcessOutput(TStringList& lines) {
  // Cleared first, so that a match from an earlier run of the same action does not fail this one.
  unrecognisedArgument_ = false;
  for (int i = 0; i < lines.Count(); ++i) {
    // A plain case-sensitive search within each line, so text before or after the message does not
    // matter.
    if (lines[i].find("Unrecognized command line argument") != std::string::npos) unrecognisedArgument_ = true;
  }
}

}  // namespace quillon
