/*
 * Decides which framework or SDK version an action uses, whether it is installed and where its
 * tool lies. GetSDKVersion is the centre: it returns the explicit version or the current default
 * for the tool type, and the path, executable and checking methods start from its answer. The
 * override flag and the stored version work as a pair, with a held version bridging the case where
 * a project names them in the other order. Subclasses supply the tool's name and type and may
 * raise the lowest version.
 */
#include "plugins/dotnet/dotnet_action.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/reflection/class_builder.h"
#include "core/base/string_list.h"
#include "core/serialization/serializable.h"
#include "plugins/dotnet/dotnet_versions.h"

namespace quillon {

namespace {

// Begins with the bracket that closes the version in the message, as in "The .NET SDK version you
// are trying to use (v2.0 64-bit) is not installed."
constexpr const char* kChangeVersion =
    ") is not installed. Change the version in the action properties or the default in the Kilnworks Options.";

bool FileExists(const std::string& path) {
  // With the error code, a path that cannot be examined counts as missing instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

QUILLON_IMPLEMENT_CLASS(TKWDotNetAction) {
  c.Property("OverrideSDKDefault", &TKWDotNetAction::GetOverrideSDKDefault, &TKWDotNetAction::SetOverrideSDKDefault)
      .Default(false);
  c.Property("Architecture", &TKWDotNetAction::GetArchitecture, &TKWDotNetAction::SetArchitecture).Default(ta32);
  c.Property("SDKVersion", &TKWDotNetAction::GetSDKVersion, &TKWDotNetAction::SetSDKVersion);
}

TKWDotNetAction::TKWDotNetAction() {
  SetLiveCapture(true);
  // The tools' standard error reaches the log, line by line, as errors.
  SetRedirectStdErr(true);
}

void TKWDotNetAction::ChooseInitialVersion() {
  // Cleared first so that the next call returns the default and not the stored version. When the
  // default is too low or absent, the flag is set and the type's lowest version stored.
  overrideSDKDefault_ = false;
  const std::string version = GetSDKVersion();
  if (IsValidSDKVersion(version)) {
    sdkVersion_ = version;
  } else {
    overrideSDKDefault_ = true;
    sdkVersion_ = GetMinimumSDKVersion();
  }
}

void TKWDotNetAction::SetOverrideSDKDefault(bool value) {
  overrideSDKDefault_ = value;
  // Completes a read in which the version came first: "v1.1" is held while the flag is still false
  // and becomes the stored version once the flag arrives as true. The held text is dropped either
  // way, so it cannot surface at a later change of the flag.
  if (value && !heldVersion_.empty()) sdkVersion_ = heldVersion_;
  heldVersion_.clear();
}

// The default is looked up at each call and not copied, so an action that follows it picks up a
// change at once. Only the SDK tool type uses the SDK default; the others use the framework's.
std::string TKWDotNetAction::GetSDKVersion() const {
  if (overrideSDKDefault_) return sdkVersion_;
  return GetDotNetToolType() == ttSDK ? GetDefaultSDKVersion() : GetDefaultFrameworkVersion();
}

void TKWDotNetAction::SetSDKVersion(const std::string& value) {
  if (overrideSDKDefault_) {
    sdkVersion_ = value;
  } else if (GetObjectStates().Contains(osReading)) {
    // A project that names the version before the override flag keeps it.
    heldVersion_ = value;
  }
}

bool TKWDotNetAction::IsValidSDKVersion(const std::string& version) const {
  const int32_t number = VersionToBigInt(version);
  // The test for a positive number stands on its own, so text that converts to zero is refused
  // even if the lowest version did so too.
  return number > 0 && number >= VersionToBigInt(GetMinimumSDKVersion());
}

// Empty text covers both a missing framework list and a version not in it; BeforeGetCommandLine
// takes it to mean not installed.
std::string TKWDotNetAction::GetFrameWorkPath() const {
  auto frameworks = DotNetFrameWorks();
  auto framework = frameworks ? frameworks->GetFrameWorkByVersion(GetSDKVersion()) : nullptr;
  if (!framework) return {};
  return architecture_ == ta64 ? framework->GetFrameWork64Location() : framework->GetFrameWorkLocation();
}

std::string TKWDotNetAction::GetSDKPath() const {
  auto frameworks = DotNetFrameWorks();
  auto framework = frameworks ? frameworks->GetFrameWorkByVersion(GetSDKVersion()) : nullptr;
  if (!framework) return {};
  return architecture_ == ta64 ? framework->GetSDK64Location() : framework->GetSDKLocation();
}

std::string TKWDotNetAction::GetExecutable() {
  auto frameworks = DotNetFrameWorks();
  auto framework = frameworks ? frameworks->GetFrameWorkByVersion(GetSDKVersion()) : nullptr;
  if (!framework) return {};
  const std::string tool = GetDotNetTool();
  switch (GetDotNetToolType()) {
    case ttNone: return tool;
    case ttFramework:
    case ttSDK: return framework->GetToolPath(tool, GetDotNetToolType(), architecture_);
    case ttBoth: {
      // The framework's own folder first; the SDK holds what the framework lacks.
      const std::string path = framework->GetToolPath(tool, ttFramework, architecture_);
      // Only the framework's path is tested for the file. The SDK's path is returned as it comes,
      // even if nothing lies there.
      if (!path.empty() && FileExists(path)) return path;
      return framework->GetToolPath(tool, ttSDK, architecture_);
    }
  }
  return {};
}

// Checks the version number first and the installation second, logging the reason when it returns
// false.
bool TKWDotNetAction::BeforeGetCommandLine() {
  const std::string version = GetSDKVersion();
  if (!IsValidSDKVersion(version)) {
    SendMessage("The current SDK version (" + version + ") is less than the minimum version required (" +
                    GetMinimumSDKVersion() + ")",
                TStatusTag::Error);
    return false;
  }
  const TKWDotNetToolType type = GetDotNetToolType();
  // A tool that belongs to no framework folder needs no installed one, so the folder checks are
  // skipped.
  if (type == ttNone) return true;
  std::string folder;
  if (type == ttFramework) folder = GetFrameWorkPath();
  if (type == ttSDK) folder = GetSDKPath();
  if (type == ttBoth) {
    folder = GetFrameWorkPath();
    // For a tool that may lie in either place, one of the two folders is enough.
    if (folder.empty()) folder = GetSDKPath();
  }
  if (!folder.empty()) return true;
  std::string error;
  // The list is asked for again only to obtain the reason it could not be had, which is logged
  // before the general message.
  if (!DotNetFrameWorks(&error)) SendMessage(error, TStatusTag::Error);
  const std::string shown = version + (architecture_ == ta64 ? " 64-bit" : "");
  const char* what = type == ttFramework ? "The .NET Framework version"
                     : type == ttSDK     ? "The .NET SDK version"
                                         : "The .NET Framework or SDK version";
  SendMessage(std::string(what) + " you are trying to use (" + shown + kChangeVersion, TStatusTag::Error);
  return false;
}

bool TKWDotNetAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The inherited checks run first, so their errors are collected even when the missing SDK
  // decides the result.
  const bool inherited = TKWExecuteAbstractAction::Validate(error);
  // Concerns only tools of the SDK type. Having no default SDK is taken to mean that none is
  // installed, and it fails validation even if an explicit version is set.
  if (GetDotNetToolType() == ttSDK && GetDefaultSDKVersion() == kNoDotNetVersion) {
    error->AddError(".NET SDK",
                    "No .NET SDKs are currently installed. You will need to install at least one .NET Framework SDK "
                    "in order to use this action.",
                    nullptr);
    return false;
  }
  return inherited;
}

void TKWDotNetAction::GetHiddenProperties(TStringList& list) {
  TKWExecuteAbstractAction::GetHiddenProperties(list);
  // Added to the inherited list whatever the override flag says.
  list.Add("SDKVersion");
}

}  // namespace quillon
