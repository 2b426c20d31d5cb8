// The contract between the engine and a plug-in package: what the package's registration
// entry receives, and the names and forms of its two exported entry points. A plug-in
// compiles against this header alone, never against an engine class.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/interface.h"

namespace quillon {

class IPackageLoadContext : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{CFC7C9FE-ADE2-4382-A45B-33B90175B5EC}";

  // Whether the host loading the package is the editor.
  virtual bool GetIsIDE() = 0;
  // Adds a variable to the global system variables, in the group "System".
  virtual void AddSystemVariable(const std::string& name, const std::string& defaultValue,
                                 const std::string& comment) = 0;
  virtual bool IsSystemVariableDefined(const std::string& name) = 0;
};

// A package exports both as extern "C": the initialization runs first, then the registration
// with a context that lives for the call. The engine itself exports neither name.
inline constexpr char kPackageInitializeExport[] = "Initialize";
inline constexpr char kPackageRegisterExport[] = "KWRegister";
using TPackageInitializeProc = void (*)();
using TPackageRegisterProc = void (*)(IPackageLoadContext* context);

// Optional exports, also extern "C". The description the loader writes into its saved list
// when it adds the package; it starts nothing.
inline constexpr char kPackageDescriptionExport[] = "KWPackageDescription";
using TPackageDescriptionProc = const char* (*)();
// The BMP bytes of the named icon, owned by the package: true when it has one of that name.
inline constexpr char kPackageIconExport[] = "KWPackageIcon";
using TPackageIconProc = bool (*)(const char* name, const unsigned char** bytes, std::size_t* size);

}  // namespace quillon
