// The package loader and the saved package list as the engine's lower layers reach them: the
// custom-action services load a package's associated plug-in and keep the saved list up to
// date through these, while the implementations live with the run engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/string_list.h"
#include "core/contracts/package_contract.h"
#include "core/utils/package_list.h"

namespace quillon {

// A package library that cannot be loaded or is no package.
QUILLON_DECLARE_EXCEPTION(EPackageError, Exception);

enum TPackageErrorReason { erLoadingError, erAlreadyLoaded, erCustomErrorMessage };

// Progress text; an empty text marks the end of a load.
using TPackageLoadFeedbackProc = std::function<void(const std::string& message)>;
// The loader ignores the answer.
using TPackageLoadErrorCallback =
    std::function<bool(TPackageErrorReason reason, const std::string& packageName, const std::string& errorStr)>;

class ICorePackageLoaderService : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A03B45EF-1856-4785-9DA5-FDA552B7019B}";

  // Loads the ";"-separated packageList, or without one the enabled known packages of the
  // settings. Only ".so" files load; each failure goes to the error callback. Always true.
  virtual bool LoadPackages(bool isIDE, bool reportFileNames, const TPackageLoadFeedbackProc& feedback,
                            const std::string& packageList) = 0;
  // LoadPackages, put off until something first needs what packages provide: a class or
  // option name nobody registered, the script constants, the list of action types or of the
  // packages (core/utils/deferred_packages.h). A run that needs none of it loads no package;
  // the error callback set when they load reports their failures.
  virtual void DeferPackages(bool isIDE, bool reportFileNames, const TPackageLoadFeedbackProc& feedback,
                             const std::string& packageList) = 0;
  // The known packages, then the dynamically loaded ones.
  virtual void UnloadPackages() = 0;
  virtual bool IsPackageLoaded(const std::string& file) = 0;
  // Unloads every line with a handle, last first, and clears the handles.
  virtual void UnloadPackageList(TPackageList* list) = 0;
  virtual TPackageList& GetKnownPackages() = 0;
  virtual TPackageList& GetDisabledPackages() = 0;
  virtual TPackageList& GetDynamicallyLoadedPackages() = 0;
  virtual TStringList& GetKnownPackageDescriptions() = 0;
  virtual TPackageLoadErrorCallback GetErrorCallback() = 0;
  virtual void SetErrorCallback(TPackageLoadErrorCallback callback) = 0;
  // One package: 1 when it is loaded already, its handle otherwise (0 for a package without a
  // registration entry). Load errors raise EPackageError. Action types registered afterwards
  // carry the file's name.
  virtual TModuleHandle LoadPackage(const std::string& file, const std::shared_ptr<IPackageLoadContext>& context) = 0;
};

// The saved list of packages: which are known (machine settings), which the user disabled,
// and which action-definition packages were removed. Resolved from the service container as a
// new, empty list each time; LoadFromOptions fills it.
class IKWPackagesList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{DA8E91A6-2A3F-4F65-8836-EC56B3583FE3}";

  virtual void LoadFromOptions() = 0;
  virtual void SaveToOptions() = 0;
  virtual std::string GetDescription(int index) = 0;
  virtual std::string GetFileName(int index) = 0;
  virtual int GetCount() = 0;
  virtual void AddPackage(const std::string& file, const std::string& description, bool enabled) = 0;
  virtual void DeletePackage(int index) = 0;
  virtual void EnablePackage(const std::string& file) = 0;
  virtual void DisablePackage(const std::string& file) = 0;
  virtual void Clear() = 0;
  virtual bool GetEnabled(int index) = 0;
  virtual bool IsPackageEnabled(const std::string& file) = 0;
  virtual bool IsKnownPackage(const std::string& file) = 0;
  virtual int KnownPackageIndex(const std::string& file) = 0;
  virtual bool IsRemovedActionDefPackage(const std::string& file) = 0;
  virtual void AddRemovedActionDefPAckage(const std::string& file) = 0;
};

}  // namespace quillon
