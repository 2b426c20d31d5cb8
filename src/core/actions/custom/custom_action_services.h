// The process-wide owner of the loaded action packages: it loads package files and streams,
// registers their action types, property-set types and options pages, and answers the look-ups
// that package-defined actions make while they run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions/action_class.h"
#include "core/actions/custom/custom_action_types.h"
#include "core/base/interface.h"
#include "core/contracts/package_loader_interface.h"

namespace quillon {

class IKWUserActionDef;
class IKWUserActionPackageDef;
class IKWUserOptionsDef;
class TStream;

// Look-ups may run on any thread while another loads or reloads packages: a loaded definition
// is never changed, a reload makes new ones.
class IKWCustomActionServices : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{518C6F9A-1A2E-4EBB-BCE0-E6826B454574}";

  // Always false and 0.
  virtual bool GetLoaded() = 0;
  virtual int32_t GetLoadErrorCount() = 0;
  // The indexed action types.
  virtual int32_t GetActionCount() = 0;
  // The ";"-separated packageList, or without one the enabled packages of the saved list and
  // the new ones in the folder (which join the saved list). Problems go to the error
  // callback; the answer is always false.
  virtual bool LoadPackages(const std::string& folder, bool isIDE, bool showFileNames,
                            const std::string& packageList) = 0;
  // Raises "Package file not loaded : " and "Package file not found : ".
  virtual bool ReloadPackage(const std::string& file) = 0;
  virtual bool UnloadPackage(const std::string& file) = 0;
  // Raises "The following packages failed to reload:" once, listing every failure.
  virtual void ReloadAllPackages() = 0;
  // The definition is empty when the stream did not load or the package did not register.
  virtual void LoadPackageFromStream(TStream& stream, const std::string& name, bool isIDE,
                                     std::shared_ptr<IKWUserActionPackageDef>& definition) = 0;
  virtual void LoadPackageFromEncryptedStream(TStream& stream, const std::string& name, bool isIDE,
                                              std::shared_ptr<IKWUserActionPackageDef>& definition) = 0;
  // The files of the packages loaded, in load order: where a type ID was looked for.
  virtual std::vector<std::string> GetPackageFiles() = 0;
  // A retired type ID finds the type that replaced it; letter case is ignored.
  virtual std::shared_ptr<IKWUserActionDef> FindActionDef(const std::string& typeID) = 0;
  virtual std::shared_ptr<IKWUserOptionsDef> FindOptionsDef(const std::string& optionsID) = 0;
  virtual std::shared_ptr<IKWUserActionPackageDef> FindActionPackage(const std::string& typeID) = 0;
  virtual std::shared_ptr<IKWUserActionPackageDef> FindOptionsPackage(const std::string& optionsID) = 0;
  virtual std::string ResolveActionTypeID(const std::string& typeID) = 0;
  // The indexed type a project stores under storedName (letter case ignored) whose kind has no
  // action class here, so it cannot be made (a .NET action without the runtime); none otherwise.
  virtual std::shared_ptr<IKWUserActionDef> FindUnavailableAction(const std::string& storedName) = 0;
  // Drops every package, both indexes and both callbacks.
  virtual void Clear() = 0;
  virtual void SetPackageErrorCallback(TPackageLoadErrorCallback callback) = 0;
  virtual void SetPackageFeedbackCallback(TPackageLoadFeedbackProc callback) = 0;
};

class TCoreCustomActions {
 public:
  TCoreCustomActions() = delete;
  // The container's singleton.
  static std::shared_ptr<IKWCustomActionServices> Services();
};

// The action class that carries out each implementation kind; an empty class means types of
// that kind are indexed but not registered.
TKWActionClass UserActionImplClass(TKWUserActionImplType kind);
void SetUserActionImplClass(TKWUserActionImplType kind, TKWActionClass actionClass);

// Registers the services as the container's singleton (unit start-up).
void RegisterCustomActionServices();
// Fills the script and COM kinds of the implementation table, installs the options look-up
// and registers the action context server's co-classes; running it again changes nothing.
void InitCustomActionServices();
// Drops the singleton; the next Services() makes a new, empty one.
void ShutdownCustomActionServices();

}  // namespace quillon
