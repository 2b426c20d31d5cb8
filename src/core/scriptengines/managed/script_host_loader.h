// Finds the script host libraries of the managed engines: each opened once, from the program's
// folder, and never closed (a language runtime inside cannot be unloaded). Tests put their own
// opener in place of the file system's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/scriptengines/managed/script_host_contract.h"

namespace quillon {

// One host library: it makes host engines by type name.
class IScriptHostLibrary {
 public:
  virtual ~IScriptHostLibrary() = default;
  // None when the library has no engine of the type or was built against another contract;
  // raises when making the engine failed.
  virtual std::shared_ptr<IQLScriptEngine> CreateEngine(const std::string& typeName) = 0;
};

class TScriptHostLoader {
 public:
  TScriptHostLoader() = delete;

  // name's library or none, with the reason in error.
  using TOpener = std::function<std::shared_ptr<IScriptHostLibrary>(const std::string& name, std::string& error)>;

  // The library of the name, opened on first use.
  static std::shared_ptr<IScriptHostLibrary> Open(const std::string& name, std::string& error);
  // The file the library of the name is loaded from: "<program folder>/<name>.so".
  static std::string LibraryPath(const std::string& name);
  // Whether that file exists.
  static bool IsInstalled(const std::string& name);
  // Puts opener in place of the file system's (none restores it); answers the one it replaced.
  static TOpener SetOpener(TOpener opener);
};

}  // namespace quillon
