/*
 * Builds the list of installed .NET frameworks by matching the elements of a configuration file
 * against folders on disk, with roots and SDK paths taken from injected registry reads. A refresh
 * runs a short-lived reader over the sources, and the finished list replaces the old one under a
 * lock; queries fetch the current list under that lock and search it afterwards. Each framework
 * points back weakly to its list, so that a tool missing from its own folder can be sought in the
 * backup framework it names.
 */
#include "core/dotnet/dotnet_framework_service.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/base/convert.h"
#include "core/base/exception.h"
#include "core/base/names.h"
#include "core/utils/file_name_text.h"
#include "core/utils/os_info.h"
#include "core/utils/path_utils.h"
#include "core/xml/xml_document.h"
#include "platform/registry_store.h"
#include "platform/special_folders.h"

namespace quillon {

namespace {

constexpr std::string_view kConfigFileName = "DotNetConfig.xml";
constexpr std::string_view kFrameworkKey = "Software\\Microsoft\\.NETFramework";
constexpr std::string_view kReinstall = "You may need to reinstall Tessera";

// Texts from the configuration file and the registry may use "\" between folders.
std::string NativePath(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// The folder with one trailing "/"; the empty text stays empty.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool FolderExists(const std::string& folder) { return !folder.empty() && TPathUtils::DirectoryExists(folder); }

bool FileExists(const std::string& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

// present tells a missing child from an empty one, as both give the empty text; the CLR version's
// default depends on that difference.
std::string ChildText(const TXmlNode& element, std::string_view name, bool& present) {
  const TXmlNode child = element.SelectSingleNode(name);
  present = static_cast<bool>(child);
  return present ? child.Text() : std::string();
}

std::string ChildText(const TXmlNode& element, std::string_view name) {
  bool present = false;
  return ChildText(element, name, present);
}

class TFrameWorkReader {
 public:
  explicit TFrameWorkReader(const TDotNetFrameWorkSources& sources) : s_(sources) {}

  std::shared_ptr<TFrameWorkList> Read() {
    auto list = std::make_shared<TFrameWorkList>();
    const std::string root32 = WithSlash(FrameworkRoot(KEY_READ));
    // A 64-bit folder exists only beside a 32-bit process on a 64-bit system.
    const std::string root64 = s_.IsWOW64 ? WithSlash(FrameworkRoot(KEY_READ | KEY_WOW64_64KEY)) : std::string();
    // Without a root the answer is an empty list, before the configuration file is opened: a
    // machine with no framework root raises no error over a missing file.
    if (root32.empty() || root32 == "/") return list;

    TXmlDocument document;
    LoadConfiguration(document);
    for (const TXmlNode& element : document.AsNode().SelectNodes("//Framework")) {
      bool hasDirectory = false;
      const std::string directory = NativePath(ChildText(element, "Directory", hasDirectory));
      // An element without its required parts names no framework.
      if (!hasDirectory || !element.HasAttribute("version") || !element.HasAttribute("integer")) continue;
      const std::string dir32 = root32 + directory;
      std::string dir64 = root64.empty() ? std::string() : root64 + directory;
      // A missing 64-bit folder only blanks that path, while a missing 32-bit folder drops the
      // framework from the list.
      if (!FolderExists(dir64)) dir64.clear();
      if (!FolderExists(dir32)) continue;
      // The framework keeps the list as a weak reference; a strong one would form a cycle with
      // Items and keep both alive for good.
      list->Items.push_back(std::make_shared<TKWDotNetFrameWork>(Fields(element, dir32, dir64), list));
    }
    return list;
  }

 private:
  std::string FrameworkRoot(uint32_t access) const {
    std::optional<std::string> root;
    if (s_.ReadMachineValue) root = s_.ReadMachineValue(access, kFrameworkKey, "InstallRoot");
    // An absent and an empty registry value both lead to the fallback root, which is used as
    // given, with no change of separators.
    return root && !root->empty() ? NativePath(*root) : s_.FallbackRoot;
  }

  void LoadConfiguration(TXmlDocument& document) const {
    const std::string path = s_.ConfigFolder + std::string(kConfigFileName);
    if (!FileExists(path)) {
      throw Exception(".NET Configuration File " + path + " not found. " + std::string(kReinstall));
    }
    if (!document.Load(path)) {
      throw Exception("Error loading .NET configuration file " + path + ": " + document.ParseError().reason + "\r\n" +
                      std::string(kReinstall));
    }
  }

  TKWDotNetFrameWork::TFields Fields(const TXmlNode& element, const std::string& dir32, const std::string& dir64) {
    TKWDotNetFrameWork::TFields f;
    f.FrameWorkLocation = dir32;
    f.FrameWork64Location = dir64;
    f.FrameWorkVersion = element.GetAttribute("version");
    bool hasClrVersion = false;
    f.CLRVersion = ChildText(element, "CLRVersion", hasClrVersion);
    // Without a CLRVersion element the last folder name stands in: ".../v4.0.30319/" loses its
    // trailing "/" and gives "v4.0.30319". The slash goes first so that the folder's name is the
    // last part of the path. An element that is present but empty leaves the version empty.
    if (!hasClrVersion) {
      std::string folder = dir32;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      f.CLRVersion = ExtractFileName(folder);
    }
    // A value that is no number ends the refresh with the conversion error.
    f.VersionInt = StrToInt(element.GetAttribute("integer"));
    f.CustomActionDir = ChildText(element, "CustomActionDirectory");
    f.BackupFramework = ChildText(element, "BackupFramework");
    f.SDKLocation = SdkLocation(element, false);
    if (!dir64.empty()) f.SDK64Location = SdkLocation(element, true);
    return f;
  }

  // The first candidate that names an existing folder, else the last one read.
  std::string SdkLocation(const TXmlNode& element, bool lookup64) const {
    std::string location;
    for (const TXmlNode& candidate : element.SelectNodes("SDKInstallPath")) {
      location = SdkPath(candidate, lookup64);
      if (FolderExists(location)) break;
    }
    // A "Bin" folder below the SDK is preferred: "/sdk" becomes "/sdk/Bin/" when that folder
    // exists, and otherwise stays as read.
    if (!location.empty() && FolderExists(WithSlash(location) + "Bin")) location = WithSlash(location) + "Bin/";
    return location;
  }

  std::string SdkPath(const TXmlNode& candidate, bool lookup64) const {
    const TXmlNode key = candidate.SelectSingleNode("Key");
    if (!key) return {};
    uint32_t access = KEY_READ;
    if (lookup64 && s_.IsWOW64) {
      // The attribute keeps the 64-bit lookup in the default view; an unreadable value counts as set.
      const bool defaultView = key.HasAttribute("readWoW3264Key") && StrToBoolDef(key.GetAttribute("readWoW3264Key"), true);
      if (!defaultView) access |= KEY_WOW64_64KEY;
    }
    std::string keyPath = key.Text();
    // The "x64" attribute is a suffix, not a whole key: with the key text "A\B" and the attribute
    // "64" the lookup reads "A\B64".
    if (lookup64 && key.HasAttribute("x64")) keyPath += key.GetAttribute("x64");
    const TXmlNode value = candidate.SelectSingleNode("Value");
    if (!value || !s_.ReadMachineValue) return {};
    const std::optional<std::string> path = s_.ReadMachineValue(access, keyPath, value.Text());
    return path ? NativePath(*path) : std::string();
  }

  const TDotNetFrameWorkSources& s_;
};

std::optional<std::string> ReadRegistryText(IRegistryStore& store, std::string_view key, std::string_view name) {
  TRegistryValue value;
  if (!store.ReadValue(TRegistryRoot::LocalMachine, key, name, value)) return std::nullopt;
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) return std::nullopt;
  // Registry texts may be stored with their terminating nulls, which would otherwise end up inside
  // the paths built from them.
  std::string text = std::move(value.Data);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

TDotNetFrameWorkSources DefaultDotNetFrameWorkSources() {
  TDotNetFrameWorkSources sources;
  // This platform keeps one registry view: the access mask changes nothing.
  sources.ReadMachineValue = [](uint32_t, std::string_view key, std::string_view name) {
    return ReadRegistryText(*NewRegistryStore(), key, name);
  };
  sources.IsWOW64 = TOSInfo::IsWOW64();
  sources.ConfigFolder = TPathUtils::GetAppDataPath();
  const std::string runtimeLibrary = SpecialFolderPath(TSpecialFolder::ManagedRuntimeLibrary);
  // FallbackRoot stays empty when the folder is missing, and a refresh that finds no registry root
  // either then gives an empty list.
  if (FolderExists(runtimeLibrary)) sources.FallbackRoot = runtimeLibrary;
  return sources;
}

std::string TKWDotNetFrameWork::GetToolPath(std::string_view tool, TKWDotNetToolType type,
                                            TKWDotNetArchitectureVer arch) {
  switch (type) {
    case ttFramework: {
      std::vector<const TKWDotNetFrameWork*> asked;
      if (auto path = FrameworkToolPath(tool, arch, asked)) return *path;
      // The backup chain ran in a circle: the asker's own path stands.
      return WithSlash(arch == ta64 ? f_.FrameWork64Location : f_.FrameWorkLocation) + std::string(tool);
    }
    case ttSDK:
      return WithSlash(arch == ta64 ? f_.SDK64Location : f_.SDKLocation) + std::string(tool);
    default:
      return {};
  }
}

std::optional<std::string> TKWDotNetFrameWork::FrameworkToolPath(std::string_view tool, TKWDotNetArchitectureVer arch,
                                                                 std::vector<const TKWDotNetFrameWork*>& asked) const {
  std::string path = WithSlash(arch == ta64 ? f_.FrameWork64Location : f_.FrameWorkLocation) + std::string(tool);
  // Once no backup is left to ask, the path is returned whether or not the tool is there, so
  // callers can't take an answer as proof that the file exists.
  if (FileExists(path) || f_.BackupFramework.empty()) return path;
  // The weak reference is empty once a refresh has replaced the list and its last reader has let
  // go; a framework kept longer than that answers with its own path.
  const auto list = list_.lock();
  const auto backup = list ? list->FindByVersion(f_.BackupFramework) : nullptr;
  if (!backup) return path;
  asked.push_back(this);
  // With A and B naming each other, A enters asked and passes the search to B; B enters too, finds
  // A there and gives none. A framework that names itself is caught at once, since it is added
  // before the test.
  if (std::find(asked.begin(), asked.end(), backup.get()) != asked.end()) return std::nullopt;
  return backup->FrameworkToolPath(tool, arch, asked);
}

std::shared_ptr<TKWDotNetFrameWork> TFrameWorkList::FindByVersion(std::string_view version) const {
  for (const auto& framework : Items) {
    if (SameText(framework->GetFrameWorkVersion(), version)) return framework;
  }
  return nullptr;
}

TDotNetFrameWorkInfoService::TDotNetFrameWorkInfoService(TDotNetFrameWorkSources sources)
    : sources_(std::move(sources)), list_(std::make_shared<TFrameWorkList>()) {}

TDotNetFrameWorkInfoService::~TDotNetFrameWorkInfoService() = default;

// Copies the pointer under the lock and does no more. A published list is not changed again, so a
// caller can read its copy while Refresh installs another.
std::shared_ptr<const TFrameWorkList> TDotNetFrameWorkInfoService::Snapshot() const {
  std::lock_guard guard(lock_);
  return list_;
}

int32_t TDotNetFrameWorkInfoService::GetInstalledFrameWorkCount() {
  return static_cast<int32_t>(Snapshot()->Items.size());
}

// Each call takes its own snapshot, so an index checked against an earlier count can be out of
// range after a refresh.
std::shared_ptr<IKWDotNetFrameWork> TDotNetFrameWorkInfoService::GetFrameWork(int32_t index) {
  const auto list = Snapshot();
  if (index < 0 || static_cast<std::size_t>(index) >= list->Items.size()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return list->Items[static_cast<std::size_t>(index)];
}

std::shared_ptr<IKWDotNetFrameWork> TDotNetFrameWorkInfoService::GetFrameWorkByVersion(std::string_view version) {
  return Snapshot()->FindByVersion(version);
}

std::shared_ptr<IKWDotNetFrameWork> TDotNetFrameWorkInfoService::GetHighestFramework() {
  std::shared_ptr<IKWDotNetFrameWork> highest;
  int32_t best = 0;
  for (const auto& framework : Snapshot()->Items) {
    // Strictly greater keeps the first of equals: the values 20, 40, 40 choose the second entry.
    // Starting from 0 leaves out values of 0 and below.
    if (framework->GetFrameWorkVersionBigInt() > best) {
      best = framework->GetFrameWorkVersionBigInt();
      highest = framework;
    }
  }
  return highest;
}

void TDotNetFrameWorkInfoService::Refresh() {
  std::shared_ptr<const TFrameWorkList> fresh;
  try {
    fresh = TFrameWorkReader(sources_).Read();
  } catch (...) {
    // A failed refresh leaves no frameworks, as the lists it read may be half made.
    std::lock_guard guard(lock_);
    list_ = std::make_shared<TFrameWorkList>();
    throw;
  }
  std::lock_guard guard(lock_);
  list_ = std::move(fresh);
}

}  // namespace quillon
