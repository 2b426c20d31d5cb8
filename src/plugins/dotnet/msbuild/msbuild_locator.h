// Finds the msbuild.exe of an MSBuild version and architecture: the framework's own for the
// versions that ship with it, the registry's for 12.0 and 14.0, an environment variable or the
// Visual Studio install folders for 15 and later. Found paths are cached for the process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/reflection/enum_info.h"
#include "plugins/dotnet/dotnet_action.h"

namespace quillon {

class IRegistryStore;

QUILLON_ENUM(TMSBuildVersion, v2, v3, v35, v4, v12, v14, v15, v16, v17, v18, vUnknown)

// What the locator reaches outside itself; tests replace it to search folders of their own.
struct TMSBuildLocatorSeams {
  // The two program-files folders of the installer's layout, searched in order.
  std::vector<std::string> ProgramFilesRoots;
  std::function<bool(const std::string& path)> FileExists;
  std::function<std::shared_ptr<IRegistryStore>()> Registry;
};

class TMSBuildLocator {
 public:
  TMSBuildLocator() = delete;

  // The version's name ("v3.5"); vUnknown answers result unchanged.
  static std::string GetMSBuildVersionName(TMSBuildVersion version, std::string result = {});
  // The member whose name is exactly the text; any other text is v4.
  static TMSBuildVersion GetMSBuildVersionFromName(const std::string& name);
  // The full path of the executable, or empty. Logs nothing; safe from any thread.
  static std::string Locate(TKWDotNetArchitectureVer architecture, TMSBuildVersion version);

  // The seams in use; the defaults search the fixed "C:\Program Files" roots, which never exist
  // here, and the process's registry store.
  static void SetSeams(TMSBuildLocatorSeams seams);
  static void ResetSeams();
  static void ClearCache();
};

}  // namespace quillon
