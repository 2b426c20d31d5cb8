/*
 * Keeps the path of FxCopCmd.exe and finds it in the registry when none is stored. GetFxCopExe
 * starts the search, the two detection methods put their result in exe_ through Found, and later
 * calls return that path without searching. Replacing the folder marker also goes through
 * GetFxCopExe, so it can trigger the search too. The free functions at the end reach the
 * registered object for the action.
 */
#include "plugins/dotnet/fxcop/fxcop_options.h"

#include <filesystem>
#include <system_error>

#include "core/base/reflection/class_builder.h"
#include "core/options/options_service.h"
#include "core/options/options_store_interfaces.h"
#include "core/utils/file_name_text.h"
#include "core/utils/string_replace.h"
#include "platform/registry_store.h"
#include "plugins/dotnet/utils/dotnet_registry_lookups.h"

namespace quillon {

namespace {

// The error_code overload makes a path that cannot be examined count as missing instead of
// raising.
bool FxCopFileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The string value, or empty when it is missing or no text.
std::string FxCopRegistryText(IRegistryStore& store, TRegistryRoot root, const std::string& key,
                              const std::string& name) {
  TRegistryValue value;
  if (!store.ReadValue(root, key, name, value)) return {};
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) return {};
  // Cuts at the first null character, since registry text may be stored with its terminator.
  // Without one, find gives npos and the whole text is kept.
  return value.Data.substr(0, value.Data.find('\0'));
}

// An empty folder stays empty, so it does not turn into the root "/".
std::string WithDelimiter(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

constexpr const char* kFxCopKey = "Software\\Microsoft\\FxCop";
// Tried from first to last; the first key whose folder really holds the tool wins.
constexpr const char* kEDevKeys[] = {"Software\\Microsoft\\VisualStudio\\9.0\\Setup\\EDev",
                                     "Software\\Microsoft\\VisualStudio\\8.0\\Setup\\EDev",
                                     "Software\\Microsoft\\VisualStudio\\8.0Exp\\Setup\\EDev"};

}  // namespace

// The getter reads the field directly, so reading the property does not start a registry search.
// The setter goes through SetFxCopExe, so a changed value marks the object modified.
QUILLON_IMPLEMENT_CLASS(TKWFxCopOptions) {
  c.Property(
      "FxCopExe", [](const TKWFxCopOptions& o) { return o.exe_; },
      [](TKWFxCopOptions& o, const std::string& value) { o.SetFxCopExe(value); });
}

void TKWFxCopOptions::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  // Assigns the field directly, so loading does not mark the object through SetFxCopExe.
  exe_ = reader.ReadString("FxCopExe", "");
}

void TKWFxCopOptions::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteString("FxCopExe", exe_);
}

std::string TKWFxCopOptions::GetFxCopExe() {
  if (exe_.empty()) {
    // One view of the store for both detections.
    const std::shared_ptr<IRegistryStore> store = NewRegistryStore();
    TryAutodetectStandaloneFxCop(*store);
    // The second search runs only if the first found nothing, which gives the stand-alone tool
    // priority.
    if (exe_.empty()) TryAutodetectVisualStudioFxCop(*store);
  }
  return exe_;
}

void TKWFxCopOptions::SetFxCopExe(const std::string& value) {
  if (value == exe_) return;
  exe_ = value;
  SetModified(true);
}

std::string TKWFxCopOptions::ReplaceFxCopDir(const std::string& text) {
  // With the tool at "C:\FxCop\FxCopCmd.exe", "$(FxCopDir)Rules" becomes "C:\FxCop\Rules".
  return SuperFastStringReplace(text, "$(FxCopDir)", ExtractFilePath(GetFxCopExe()),
                                TReplaceFlags{rfReplaceAll, rfIgnoreCase});
}

void TKWFxCopOptions::Found(const std::string& path) {
  exe_ = path;
  SetModified(true);
}

// Asks the installer's assembly list first and falls back to the InstallRoot folder only when that
// gives nothing.
void TKWFxCopOptions::TryAutodetectStandaloneFxCop(IRegistryStore& store) {
  const std::string installed = FindAssemblyPath(store, "FxCopCmd.exe", TRegistryRoot::CurrentUser,
                                                 "SOFTWARE\\Microsoft\\Installer\\Assemblies");
  if (!installed.empty()) {
    Found(installed);
    return;
  }
  // The user's key, when it exists, answers alone, even without a folder.
  std::string folder;
  if (store.KeyExists(TRegistryRoot::CurrentUser, kFxCopKey)) {
    folder = FxCopRegistryText(store, TRegistryRoot::CurrentUser, kFxCopKey, "InstallRoot");
  } else if (store.KeyExists(TRegistryRoot::LocalMachine, kFxCopKey)) {
    folder = FxCopRegistryText(store, TRegistryRoot::LocalMachine, kFxCopKey, "InstallRoot");
  }
  if (folder.empty()) return;
  const std::string candidate = WithDelimiter(folder) + "FxCopCmd.exe";
  if (FxCopFileExists(candidate)) {
    Found(candidate);
  } else {
    exe_.clear();
  }
}

void TKWFxCopOptions::TryAutodetectVisualStudioFxCop(IRegistryStore& store) {
  for (const char* key : kEDevKeys) {
    const std::string folder = FxCopRegistryText(store, TRegistryRoot::LocalMachine, key, "FxCopDir");
    // A missing value, or a folder without the tool, moves on to the next key.
    if (folder.empty()) continue;
    const std::string candidate = WithDelimiter(folder) + "FxCopCmd.exe";
    if (FxCopFileExists(candidate)) {
      Found(candidate);
      return;
    }
  }
  exe_.clear();
}

namespace fxcop_options {

std::shared_ptr<IKWFxCopOptions> FxCopOptions() {
  return Supports<IKWFxCopOptions>(
      OptionsService()->GetOptionsObject(TKWFxCopOptions::ClassCategory(), TKWFxCopOptions::ClassName()));
}

std::string ReplaceFxCopDir(const std::string& text) {
  auto options = FxCopOptions();
  return options ? options->ReplaceFxCopDir(text) : text;
}

}  // namespace fxcop_options

}  // namespace quillon
