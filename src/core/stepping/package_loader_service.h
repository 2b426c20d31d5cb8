// The plug-in package loader: loads each enabled package library once, runs its
// initialization and its registration with a load context, and unloads what it loaded when
// the service goes.
#pragma once

#include <memory>
#include <string>

#include "core/base/string_list.h"
#include "core/contracts/package_loader_interface.h"
#include "core/utils/package_list.h"

namespace quillon {

class TCorePackageLoaderService : public ICorePackageLoaderService {
 public:
  TCorePackageLoaderService() = default;
  ~TCorePackageLoaderService() override;
  TCorePackageLoaderService(const TCorePackageLoaderService&) = delete;
  TCorePackageLoaderService& operator=(const TCorePackageLoaderService&) = delete;

  bool LoadPackages(bool isIDE, bool reportFileNames, const TPackageLoadFeedbackProc& feedback,
                    const std::string& packageList) override;
  void DeferPackages(bool isIDE, bool reportFileNames, const TPackageLoadFeedbackProc& feedback,
                     const std::string& packageList) override;
  void UnloadPackages() override;
  // The answers and lists below include the packages whose loading was put off: asking loads them.
  bool IsPackageLoaded(const std::string& file) override;
  void UnloadPackageList(TPackageList* list) override;
  TPackageList& GetKnownPackages() override;
  TPackageList& GetDisabledPackages() override { return FDisabledPackages; }
  TPackageList& GetDynamicallyLoadedPackages() override;
  TStringList& GetKnownPackageDescriptions() override;
  TPackageLoadErrorCallback GetErrorCallback() override { return FErrorCallback; }
  void SetErrorCallback(TPackageLoadErrorCallback callback) override { FErrorCallback = std::move(callback); }
  TModuleHandle LoadPackage(const std::string& file, const std::shared_ptr<IPackageLoadContext>& context) override;

 private:
  TPackageList FDynamicallyLoadedPackages;
  TPackageList FKnownPackages;
  TPackageList FDisabledPackages;
  TPackageLoadErrorCallback FErrorCallback;
  TStringList FKnownPackageDescriptions;
  // Whether a load this service put off may still be pending.
  bool FDeferred = false;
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
