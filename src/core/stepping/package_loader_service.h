// The plug-in package loader: loads each enabled package library once, runs its
// initialization and its registration with a load context, and unloads what it loaded when
// the service goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/base/interface.h"
#include "core/base/string_list.h"
#include "core/stepping/loaded_package_libraries.h"

namespace quillon {

class IPackageLoadContext;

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

class TCorePackageLoaderService : public ICorePackageLoaderService {
 public:
  TCorePackageLoaderService() = default;
  ~TCorePackageLoaderService() override;
  TCorePackageLoaderService(const TCorePackageLoaderService&) = delete;
  TCorePackageLoaderService& operator=(const TCorePackageLoaderService&) = delete;

  bool LoadPackages(bool isIDE, bool reportFileNames, const TPackageLoadFeedbackProc& feedback,
                    const std::string& packageList) override;
  void UnloadPackages() override;
  bool IsPackageLoaded(const std::string& file) override;
  void UnloadPackageList(TPackageList* list) override;
  TPackageList& GetKnownPackages() override { return FKnownPackages; }
  TPackageList& GetDisabledPackages() override { return FDisabledPackages; }
  TPackageList& GetDynamicallyLoadedPackages() override { return FDynamicallyLoadedPackages; }
  TStringList& GetKnownPackageDescriptions() override { return FKnownPackageDescriptions; }
  TPackageLoadErrorCallback GetErrorCallback() override { return FErrorCallback; }
  void SetErrorCallback(TPackageLoadErrorCallback callback) override { FErrorCallback = std::move(callback); }
  TModuleHandle LoadPackage(const std::string& file, const std::shared_ptr<IPackageLoadContext>& context) override;

 private:
  TPackageList FDynamicallyLoadedPackages;
  TPackageList FKnownPackages;
  TPackageList FDisabledPackages;
  TPackageLoadErrorCallback FErrorCallback;
  TStringList FKnownPackageDescriptions;
};

// Loads one library (a relative name from the program's folder), runs its initialization and,
// when it has one, its registration. The handle, or 0 when the package has no registration
// entry (it stays loaded). A library that fails to load, lacks the initialization or fails
// in it raises, and is closed again.
TModuleHandle LoadPackageFile(const std::string& file, IPackageLoadContext& context);

// The loader singleton from the service container.
std::shared_ptr<ICorePackageLoaderService> CorePackageLoaderService();
// Registers the loader as the container's singleton (unit start-up).
void RegisterPackageLoaderService();

}  // namespace quillon
