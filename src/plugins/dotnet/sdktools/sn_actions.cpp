/*
 * Builds command lines for the strong-name tool, sn, with one class for each task. A class checks
 * its stored texts in Validate through the shared Require, then expands them in GetCommandLine and
 * adds an option followed by its operands. Validate sees a text before expansion, so an expression
 * passes there and can still fail later, when GetCommandLine returns false. Operands are
 * double-quoted, apart from the free-form options, which go in as typed.
 */
#include "plugins/dotnet/sdktools/sn_actions.h"

#include "core/actions/action_interfaces.h"
#include "core/actions/action_summary.h"
#include "core/base/reflection/class_builder.h"
#include "core/process/command_line_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TSNBaseAction) {}

QUILLON_IMPLEMENT_CLASS(TSNGenerateKeyPair) {
  ActionSummary(c, "Makes a new strong-name key pair file.");
  c.Property("OutputFile", &TSNGenerateKeyPair::GetOutputFile, &TSNGenerateKeyPair::SetOutputFile);
}

QUILLON_IMPLEMENT_CLASS(TSNVerifyAssembly) {
  ActionSummary(c, "Checks an assembly's strong-name signature, and can fail when it is valid instead.");
  using A = TSNVerifyAssembly;
  c.Property("Assembly", &A::GetAssembly, &A::SetAssembly);
  c.Property("Force", &A::GetForce, &A::SetForce).Default(false);
  c.Property("FailIfValid", &A::GetFailIfValid, &A::SetFailIfValid).Default(false);
}

QUILLON_IMPLEMENT_CLASS(TSNInstallKeyPair) {
  ActionSummary(c, "Installs a key pair file into a key container.");
  using A = TSNInstallKeyPair;
  c.Property("KeyFile", &A::GetKeyFile, &A::SetKeyFile);
  c.Property("ContainerFile", &A::GetContainerFile, &A::SetContainerFile);
}

QUILLON_IMPLEMENT_CLASS(TSNGenericSN) {
  ActionSummary(c, "Runs the strong-name tool with the options given.");
  c.Property("Options", &TSNGenericSN::GetOptions, &TSNGenericSN::SetOptions);
  c.Property("StartDir", &TSNGenericSN::GetStartDir, &TSNGenericSN::SetStartDir);
}

QUILLON_IMPLEMENT_CLASS(TSNExtractPublicKey) {
  ActionSummary(c, "Extracts the public key of a key file, an assembly or a key container into a file.");
  using A = TSNExtractPublicKey;
  c.Property("FromKeyFile", &A::GetFromKeyFile, &A::SetFromKeyFile);
  c.Property("FromAssembly", &A::GetFromAssembly, &A::SetFromAssembly);
  c.Property("FromContainer", &A::GetFromContainer, &A::SetFromContainer);
  c.Property("ToKeyFile", &A::GetToKeyFile, &A::SetToKeyFile);
  c.Property("ToCSV", &A::GetToCSV, &A::SetToCSV);
  // The two type properties choose which of the From and To texts are read. The defaults take a
  // key file to a key file, the -p case in GetCommandLine.
  c.Property("ExtractFromType", &A::GetExtractFromType, &A::SetExtractFromType).Default(extractFromKeyFile);
  c.Property("ExtractToType", &A::GetExtractToType, &A::SetExtractToType).Default(extractToKeyFile);
}

QUILLON_IMPLEMENT_CLASS(TSNResignAssembly) {
  ActionSummary(c, "Signs an assembly again with a key file or a key container.");
  using A = TSNResignAssembly;
  c.Property("Assembly", &A::GetAssembly, &A::SetAssembly);
  c.Property("KeyFile", &A::GetKeyFile, &A::SetKeyFile);
  c.Property("Container", &A::GetContainer, &A::SetContainer);
  c.Property("UseKeyFile", &A::GetUseKeyFile, &A::SetUseKeyFile).Default(true);
}

namespace {

// Records an error and returns false for an empty text, so that callers can combine it with their
// own result. A text made of spaces counts as filled.
bool Require(const std::shared_ptr<IKWActionValidationError>& error, const std::string& text, const char* field,
             const char* message) {
  if (!text.empty()) return true;
  error->AddError(field, message, nullptr);
  return false;
}

}  // namespace

TSNBaseAction::TSNBaseAction() {
  ChooseInitialVersion();
  // Comes after the version is chosen, so a new action starts with the override off whatever that
  // call does to it.
  SetOverrideSDKDefault(false);
}

// ---- Generate key pair.

bool TSNGenerateKeyPair::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool inherited = TSNBaseAction::Validate(error);
  // Require stands to the left of && so that it runs even when the inherited check has failed; the
  // other way round its error would go unreported.
  return Require(error, outputFile_, "Output file", "Output filename has not been set") && inherited;
}

bool TSNGenerateKeyPair::GetCommandLine(ICommandLineBuilder& builder) {
  TToolText file;
  if (!ExpandToolText("Output File", outputFile_, true, file)) return false;
  AddToolArgument(builder, "-k", file, TQuoted::qtDouble);
  return true;
}

// ---- Verify.

bool TSNVerifyAssembly::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool inherited = TSNBaseAction::Validate(error);
  return Require(error, assembly_, "Assembly", "Assembly filename has not been set") && inherited;
}

bool TSNVerifyAssembly::GetCommandLine(ICommandLineBuilder& builder) {
  TToolText assembly;
  if (!ExpandToolText("Assembly", assembly_, true, assembly)) return false;
  // -v respects settings on the machine that skip verification for an assembly, while -vf checks
  // the signature in spite of them.
  AddToolArgument(builder, force_ ? "-vf" : "-v", assembly, TQuoted::qtDouble);
  return true;
}

// ---- Install key.

bool TSNInstallKeyPair::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool inherited = TSNBaseAction::Validate(error);
  return Require(error, keyFile_, "Key file", "Key filename has not been set") && inherited;
}

bool TSNInstallKeyPair::GetCommandLine(ICommandLineBuilder& builder) {
  TToolText key, container;
  if (!ExpandToolText("Key File", keyFile_, true, key)) return false;
  // sn reads the key file first and the container name second, so the container follows as a bare
  // argument with no option of its own.
  AddToolArgument(builder, "-i", key, TQuoted::qtDouble);
  if (!ExpandToolText("Container File", containerFile_, true, container)) return false;
  AddToolArgument(builder, "", container, TQuoted::qtDouble);
  return true;
}

// ---- Run SN.

bool TSNGenericSN::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool inherited = TSNBaseAction::Validate(error);
  // The folder is the one text demanded here; Options may be empty, and GetCommandLine expands it
  // as optional.
  return Require(error, startDir_, "Starting directory", "Starting directory has not been set") && inherited;
}

bool TSNGenericSN::GetCommandLine(ICommandLineBuilder& builder) {
  TToolText options;
  if (!ExpandToolText("Options", options_, false, options)) return false;
  // Unquoted because the text can hold several arguments: quotes round -v a.dll would hand sn a
  // single argument with a space in it. A path with spaces therefore needs its quotes typed into
  // Options.
  AddToolArgument(builder, "", options, TQuoted::qtNone);
  return true;
}

std::string TSNGenericSN::GetStartingDir(const std::string& /*executable*/) {
  TToolText folder;
  if (ExpandToolText("Working Directory", startDir_, true, folder)) return folder.Value;
  // A failed expansion is only a warning at this point, and the caller receives an empty folder.
  SendMessage("Warning: working directory is blank", TStatusTag::Warning);
  return {};
}

// ---- Extract public key.

bool TSNExtractPublicKey::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TSNBaseAction::Validate(error);
  // Source and target are checked independently, so errors for both can appear in one pass. The
  // clipboard needs no name and so has no check. Whether the pair can be combined is decided in
  // GetCommandLine.
  if (extractFromType_ == extractFromKeyFile)
    result = Require(error, fromKeyFile_, "Key File", "Key file has not been set") && result;
  if (extractFromType_ == extractFromAssembly)
    result = Require(error, fromAssembly_, "Assembly", "Assembly filename has not been set") && result;
  if (extractFromType_ == extractFromContainer)
    result = Require(error, fromContainer_, "Container", "Container has not been set") && result;
  if (extractToType_ == extractToKeyFile)
    result = Require(error, toKeyFile_, "Key File", "Extract to key filename has not been set") && result;
  if (extractToType_ == extractToCSV)
    result = Require(error, toCSV_, "CSV File", "Extract to CSV filename has not been set") && result;
  return result;
}

bool TSNExtractPublicKey::GetCommandLine(ICommandLineBuilder& builder) {
  // Key file to key file is -p, key file to CSV or clipboard is -o, assembly to key file is -e,
  // and container to key file is -pc. An assembly or container paired with CSV or clipboard leaves
  // option null and ends in the error below.
  const char* option = nullptr;
  if (extractFromType_ == extractFromKeyFile) {
    option = extractToType_ == extractToKeyFile ? "-p" : "-o";
  } else if (extractToType_ == extractToKeyFile) {
    option = extractFromType_ == extractFromAssembly ? "-e" : "-pc";
  }
  if (!option) {
    SendMessage("The options for the infile and outfile are not valid", TStatusTag::Error);
    return false;
  }
  const std::string& source = extractFromType_ == extractFromKeyFile    ? fromKeyFile_
                              : extractFromType_ == extractFromAssembly ? fromAssembly_
                                                                        : fromContainer_;
  TToolText from;
  if (!ExpandToolText("Extract From", source, true, from)) return false;
  AddToolArgument(builder, option, from, TQuoted::qtDouble);
  // sn writes to the clipboard when -o has no output file, so stopping here is what selects it. Of
  // the sources, only a key file gets this far with that target.
  if (extractToType_ == extractToClipboard) return true;
  const bool toKeyFile = extractToType_ == extractToKeyFile;
  TToolText to;
  if (!ExpandToolText("Extract To", toKeyFile ? toKeyFile_ : toCSV_, toKeyFile, to)) return false;
  AddToolArgument(builder, "", to, TQuoted::qtDouble);
  return true;
}

// ---- Re-sign.

bool TSNResignAssembly::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TSNBaseAction::Validate(error);
  result = Require(error, assembly_, "Assembly", "Assembly filename has not been set") && result;
  if (useKeyFile_) result = Require(error, keyFile_, "Key File", "Key file has not been set") && result;
  if (!useKeyFile_) result = Require(error, container_, "Container", "Container has not been set") && result;
  return result;
}

bool TSNResignAssembly::GetCommandLine(ICommandLineBuilder& builder) {
  TToolText key, assembly;
  // The conditional expands just the chosen source, so a bad expression in the unused one cannot
  // fail the run.
  if (useKeyFile_ ? !ExpandToolText("Key File", keyFile_, true, key)
                  : !ExpandToolText("Container", container_, true, key))
    return false;
  if (!ExpandToolText("Assembly", assembly_, true, assembly)) return false;
  // Both texts are expanded before anything is added, so a failure leaves the builder untouched by
  // this method. The assembly goes first because sn expects -R app.dll key.snk, or -Rc app.dll
  // MyContainer when a container is used.
  AddToolArgument(builder, useKeyFile_ ? "-R" : "-Rc", assembly, TQuoted::qtDouble);
  AddToolArgument(builder, "", key, TQuoted::qtDouble);
  return true;
}

}  // namespace quillon
