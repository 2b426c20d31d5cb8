/*
 * Maps an MSBuild version and architecture to the path of its executable. Locate looks in the
 * cache first, then copies the seams and searches the source that fits the version: the framework,
 * the registry, or the environment followed by the install folders. The lock covers only the cache
 * and the seams, not the search, so two threads may look for the same version at once. An empty
 * result is not stored, so a later call searches again.
 */
#include "plugins/dotnet/msbuild/msbuild_locator.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "core/base/names.h"
#include "core/dotnet/dotnet_framework.h"
#include "plugins/dotnet/dotnet_versions.h"
#include "core/utils/path_text.h"
#include "platform/environment.h"
#include "platform/registry_store.h"

namespace quillon {

namespace {

// Indexed by TMSBuildVersion, one entry per member in the enum's order; the empty last entry
// belongs to vUnknown. A new version needs its name at the same position.
constexpr std::array<const char*, 11> kVersionNames = {"v2.0",  "v3.0",  "v3.5",  "v4.0",  "v12.0", "v14.0",
                                                       "v15.0", "v16.0", "v17.0", "v18.0", ""};
// The order is the search order: where several editions are installed, the earlier one is used.
constexpr std::array<const char*, 6> kEditions = {"Enterprise", "Professional", "Community",
                                                  "BuildTools", "Preview",      "Insiders"};

// A path in the installer's spelling exists only when it is absolute here: "C:\..." is never
// looked up relative to the current folder.
bool LocatorFileExists(const std::string& path) {
  const std::string native = path_text::ToSlashes(path);
  if (native.empty() || native.front() != '/') return false;
  std::error_code error;
  return std::filesystem::is_regular_file(native, error);
}

TMSBuildLocatorSeams DefaultSeams() {
  return {{"C:\\Program Files", "C:\\Program Files (x86)"}, &LocatorFileExists, [] { return NewRegistryStore(); }};
}

std::string WithTrailingDelimiter(std::string folder) {
  if (folder.empty() || !path_text::IsSeparator(folder.back())) folder += '/';
  return folder;
}

// Lookups run on every runner thread and in the IDE at once: one lock guards both.
struct TLocatorState {
  std::mutex lock;
  TMSBuildLocatorSeams seams = DefaultSeams();
  std::unordered_map<std::string, std::string> cache;
};

// A local static is built on first use, and the language makes that construction thread-safe.
TLocatorState& State() {
  static TLocatorState state;
  return state;
}

// Hands out a copy so that the callbacks run without the lock. A callback that called back into
// the locator while it was held would deadlock, as std::mutex is not recursive.
TMSBuildLocatorSeams CurrentSeams() {
  std::lock_guard guard(State().lock);
  return State().seams;
}

// A missing framework list or version gives an empty path, which Locate passes on as not found.
std::string FromFramework(TKWDotNetArchitectureVer architecture, TMSBuildVersion version) {
  auto frameworks = DotNetFrameWorks();
  auto framework = frameworks ? frameworks->GetFrameWorkByVersion(kVersionNames[version]) : nullptr;
  if (!framework) return {};
  return framework->GetToolPath("msbuild.exe", ttFramework, architecture);
}

std::string FromRegistry(const TMSBuildLocatorSeams& seams, TMSBuildVersion version) {
  // The store has one view: the 64-bit flag reads the same keys.
  const std::string key = version == v12 ? "SOFTWARE\\Microsoft\\MSBuild\\12.0" : "SOFTWARE\\Microsoft\\MSBuild\\14.0";
  auto registry = seams.Registry ? seams.Registry() : nullptr;
  TRegistryValue value;
  if (!registry || !registry->ReadValue(TRegistryRoot::LocalMachine, key, "MSBuildOverrideTasksPath", value)) return {};
  // Trailing zero characters are dropped, since they would otherwise end up in the middle of the
  // path, in front of "msbuild.exe".
  std::string text = value.Data;
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return WithTrailingDelimiter(text) + "msbuild.exe";
}

// number becomes part of the environment variable's name; year and folder are parts of the install
// path.
struct TVisualStudioRelease {
  const char* number;
  const char* year;
  const char* folder;
};

// Only v15 has a numbered MSBuild folder, the later ones use "Current". The year part of v18 is
// "18", not a calendar year.
std::optional<TVisualStudioRelease> ReleaseOf(TMSBuildVersion version) {
  switch (version) {
    case v15: return TVisualStudioRelease{"15", "2017", "15.0"};
    case v16: return TVisualStudioRelease{"16", "2019", "Current"};
    case v17: return TVisualStudioRelease{"17", "2022", "Current"};
    case v18: return TVisualStudioRelease{"18", "18", "Current"};
    default: return std::nullopt;
  }
}

// The answer of the environment variable, which is never cached; nothing when it is unset.
std::optional<std::string> FromEnvironment(TKWDotNetArchitectureVer architecture, const TVisualStudioRelease& release) {
  // For v17 this gives MSBuild17Path64 with ta64 and MSBuild17Path otherwise.
  const std::string name = std::string("MSBuild") + release.number + (architecture == ta64 ? "Path64" : "Path");
  // The blank release that stands for an unlisted version skips the lookup, so a variable named
  // just MSBuildPath is not consulted.
  std::optional<std::string> value = release.number[0] ? TProcessEnvironment::Get(name) : std::nullopt;
  if (!value || value->empty()) return std::nullopt;
  constexpr std::string_view kExe = "msbuild.exe";
  // The variable may hold the executable or its folder. A value ending in msbuild.exe is returned
  // as it is, any other gets the file name appended; neither is tested for existence.
  if (value->size() >= kExe.size() && SameText(std::string_view(*value).substr(value->size() - kExe.size()), kExe)) {
    return value;
  }
  return WithTrailingDelimiter(*value) + "MSBuild.exe";
}

std::string FromInstallFolders(const TMSBuildLocatorSeams& seams, TKWDotNetArchitectureVer architecture,
                               const TVisualStudioRelease& release) {
  const std::string tail = architecture == ta64 ? "\\Bin\\amd64\\MSBuild.exe" : "\\Bin\\MSBuild.exe";
  // Edition is the outer loop, so Enterprise under the second root is preferred to Professional
  // under the first. With ta64, v17 tries C:\Program Files\Microsoft Visual
  // Studio\2022\Enterprise\MSBuild\Current\Bin\amd64\MSBuild.exe first.
  for (const char* edition : kEditions) {
    for (const std::string& root : seams.ProgramFilesRoots) {
      std::string path = root + "\\Microsoft Visual Studio\\" + release.year + "\\" + edition + "\\MSBuild\\" +
                         release.folder + tail;
      // A root of this system takes its own delimiter all the way.
      if (!root.empty() && root.front() == '/') path = path_text::ToSlashes(path);
      if (seams.FileExists && seams.FileExists(path)) return path;
    }
  }
  return {};
}

}  // namespace

std::string TMSBuildLocator::GetMSBuildVersionName(TMSBuildVersion version, std::string result) {
  if (version >= v2 && version < vUnknown) return kVersionNames[version];
  return result;
}

TMSBuildVersion TMSBuildLocator::GetMSBuildVersionFromName(const std::string& name) {
  // The loop ends before vUnknown, so empty text does not match its empty name and gives v4.
  for (int i = v2; i < vUnknown; ++i) {
    if (name == kVersionNames[i]) return static_cast<TMSBuildVersion>(i);
  }
  return v4;
}

std::string TMSBuildLocator::Locate(TKWDotNetArchitectureVer architecture, TMSBuildVersion version) {
  // The key joins both inputs, for example "v17.0_64", because the two architectures have
  // different paths.
  const std::string key = GetMSBuildVersionName(version) + (architecture == ta64 ? "_64" : "_32");
  {
    std::lock_guard guard(State().lock);
    auto found = State().cache.find(key);
    if (found != State().cache.end()) return found->second;
  }
  const TMSBuildLocatorSeams seams = CurrentSeams();
  std::string path;
  switch (version) {
    case v2:
    case v3:
    case v35:
    case v4: path = FromFramework(architecture, version); break;
    case v12:
    case v14: path = FromRegistry(seams, version); break;
    default: {
      const TVisualStudioRelease release = ReleaseOf(version).value_or(TVisualStudioRelease{"", "", ""});
      if (auto fromEnvironment = FromEnvironment(architecture, release)) return *fromEnvironment;
      path = FromInstallFolders(seams, architecture, release);
      break;
    }
  }
  if (!path.empty()) {
    std::lock_guard guard(State().lock);
    // If another thread has stored a path for this key meanwhile, emplace keeps that one.
    State().cache.emplace(key, path);
  }
  return path;
}

void TMSBuildLocator::SetSeams(TMSBuildLocatorSeams seams) {
  std::lock_guard guard(State().lock);
  State().seams = std::move(seams);
  // Cached paths were found through the old seams, so they go under the same lock as the swap.
  State().cache.clear();
}

void TMSBuildLocator::ResetSeams() { SetSeams(DefaultSeams()); }

void TMSBuildLocator::ClearCache() {
  std::lock_guard guard(State().lock);
  State().cache.clear();
}

}  // namespace quillon
