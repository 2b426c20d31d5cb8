/*
 * Loads plug-in libraries and keeps their module handles. LoadPackages fills the known list from
 * the text it is given or from the saved settings, then runs LoadPackageFile on the .so entries
 * that have no handle yet; LoadPackage does the same for a single file. DeferPackages stores a
 * LoadPackages call for later, and the queries about loaded packages call DemandDeferredPackages
 * first, so that their answers count the deferred ones. A nonzero handle in a list marks a package
 * that is loaded and that UnloadPackages still has to close.
 */
#include "core/stepping/package_loader_service.h"

#include <utility>
#include <vector>

#include "core/actions/action_service.h"
#include "core/actions/package_load_context.h"
#include "core/base/names.h"
#include "core/ioc/core_ioc.h"
#include "core/stepping/engine_startup.h"
#include "core/stepping/package_settings_list.h"
#include "core/utils/deferred_packages.h"

namespace quillon {
namespace {

std::string FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Cutting the folder off first keeps a dot in a folder name from counting: "/opt/app.so/tool"
// leaves "tool", which has no extension. Only the last extension counts, so "tool.so.1" is no
// package library either.
bool IsPackageLibrary(std::string_view name) {
  const std::string file = FileNameOf(name);
  const auto dot = file.rfind('.');
  return dot != std::string::npos && SameText(std::string_view(file).substr(dot), ".so");
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& entry : names) {
    if (SameText(entry, name)) return true;
  }
  return false;
}

void SetCurrentPackage(const std::string& package) { ActionServiceInternal()->SetCurrentPackage(package); }

// Closes the library unless it was handed on.
class TLibraryGuard {
 public:
  explicit TLibraryGuard(TModuleHandle handle) : handle_(handle) {}
  ~TLibraryGuard() { TSharedLibrary::Close(handle_); }
  TModuleHandle Get() const { return handle_; }
  // Leaves 0 behind, so that the destructor no longer closes the handle just passed out.
  TModuleHandle Release() { return std::exchange(handle_, 0); }

 private:
  TModuleHandle handle_;
};

}  // namespace

TModuleHandle LoadPackageFile(const std::string& file, IPackageLoadContext& context) {
  const std::string path = ExpandPackagePath(file);
  std::string error;
  TLibraryGuard library(TSharedLibrary::Open(path, error));
  // The guard already owns whatever Open returned, so raising here or below closes the library on
  // the way out.
  if (!error.empty()) throw EPackageError("Can't load package " + file + ": " + error);
  const TModuleHandle handle = library.Get();
  auto initialize = reinterpret_cast<TPackageInitializeProc>(TSharedLibrary::OwnSymbol(handle, kPackageInitializeExport));
  if (!initialize) throw EPackageError(file + " is not a valid package: it exports no " + kPackageInitializeExport);
  initialize();
  // From here on the library stays open even when its registration raises, because its
  // initialization has already run.
  library.Release();

  SetCurrentPackage(file);
  auto registerPackage = reinterpret_cast<TPackageRegisterProc>(TSharedLibrary::OwnSymbol(handle, kPackageRegisterExport));
  // Both callers store only a nonzero handle, so UnloadPackages does not close a package that has
  // no registration entry.
  if (!registerPackage) return 0;
  registerPackage(&context);
  return handle;
}

TCorePackageLoaderService::~TCorePackageLoaderService() {
  // A load still pending would run on a service that is gone.
  if (FDeferred) DeferPackageLoad(nullptr);
  UnloadPackages();
}

void TCorePackageLoaderService::DeferPackages(bool isIDE, bool reportFileNames,
                                              const TPackageLoadFeedbackProc& feedback,
                                              const std::string& packageList) {
  FDeferred = true;
  // The lambda holds copies of the feedback and the list text, since the caller's originals may be
  // gone when it runs. It also holds a bare this pointer, which is why the destructor has to
  // withdraw it.
  DeferPackageLoad([this, isIDE, reportFileNames, feedback, packageList] {
    LoadPackages(isIDE, reportFileNames, feedback, packageList);
  });
}

bool TCorePackageLoaderService::LoadPackages(bool isIDE, bool reportFileNames, const TPackageLoadFeedbackProc& feedback,
                                             const std::string& packageList) {
  auto context = std::make_shared<TPackageLoadContext>(isIDE);
  if (!packageList.empty()) {
    // A list passed in is used as it stands: the saved settings are not read, so their disabled
    // marks do not apply to it.
    FKnownPackages.LoadFromCommaDelimitedList(packageList);
  } else {
    auto settings = GetPackagesList();
    settings->LoadFromOptions();
    for (int i = 0; i < settings->GetCount(); ++i) {
      if (settings->GetEnabled(i)) FKnownPackages.Add(settings->GetFileName(i) + "=" + settings->GetDescription(i));
    }
  }

  std::vector<std::string> loadedNow;
  // The count is taken once, so entries added to the list while packages register are not visited
  // in this pass.
  const int count = FKnownPackages.Count();
  for (int i = 0; i < count; ++i) {
    const std::string name = FKnownPackages.Name(i);
    // Entries of other kinds, such as action-definition packages, stay in the known list but are
    // not opened here.
    if (!IsPackageLibrary(name)) continue;
    const std::string description = FKnownPackages.Description(i);
    // Recorded before the load is tried, so the descriptions also cover packages that fail or are
    // loaded already. An entry without a description is recorded by its whole line.
    FKnownPackageDescriptions.Add(description.empty() ? FKnownPackages.Line(i) : description);

    const std::string fileName = FileNameOf(name);
    // Within one pass the bare file name decides: after "/a/x.so", an entry "/b/x.so" finds "x.so"
    // in loadedNow and goes to the already-loaded report, although its own handle is 0.
    if (FKnownPackages.GetHModules(i) == 0 && !Contains(loadedNow, fileName)) {
      if (feedback) feedback("Loading  : " + (reportFileNames ? name : description + "..."));
      loadedNow.push_back(fileName);
      try {
        const TModuleHandle handle = LoadPackageFile(name, *context);
        if (handle) FKnownPackages.SetHModules(i, handle);
      } catch (const Exception& error) {
        // The error goes to the callback and the loop moves on, so one bad package does not stop
        // the rest; the method still returns true.
        if (FErrorCallback) FErrorCallback(erLoadingError, name, error.Message());
      }
    } else if (FErrorCallback) {
      const std::string& line = FKnownPackages.Line(i);
      const auto equals = line.find('=');
      std::string text = equals == std::string::npos ? line : line.substr(equals + 1);
      if (text.empty()) text = " - No Description - ";
      FErrorCallback(erAlreadyLoaded, name + " (" + text + ")", "");
    }
  }
  if (feedback) feedback("");
  // LoadPackageFile leaves its package set as the current one, so the mark is cleared once the
  // pass is over.
  SetCurrentPackage("");
  return true;
}

void TCorePackageLoaderService::UnloadPackages() {
  UnloadPackageList(&FKnownPackages);
  UnloadPackageList(&FDynamicallyLoadedPackages);
}

bool TCorePackageLoaderService::IsPackageLoaded(const std::string& file) {
  DemandDeferredPackages();
  return FKnownPackages.PackageInList(file, true) || FDynamicallyLoadedPackages.PackageInList(file, true);
}

void TCorePackageLoaderService::UnloadPackageList(TPackageList* list) {
  if (!list) return;
  // Runs from the end, so that later entries, which may build on earlier ones, close first. The
  // handle is zeroed before the close, so a second unload, such as the destructor's after an
  // explicit one, skips the entry.
  for (int i = list->Count() - 1; i >= 0; --i) {
    const TModuleHandle handle = list->GetHModules(i);
    if (!handle) continue;
    list->SetHModules(i, 0);
    TSharedLibrary::Close(handle);
  }
}

TPackageList& TCorePackageLoaderService::GetKnownPackages() {
  DemandDeferredPackages();
  return FKnownPackages;
}

TPackageList& TCorePackageLoaderService::GetDynamicallyLoadedPackages() {
  DemandDeferredPackages();
  return FDynamicallyLoadedPackages;
}

TStringList& TCorePackageLoaderService::GetKnownPackageDescriptions() {
  DemandDeferredPackages();
  return FKnownPackageDescriptions;
}

TModuleHandle TCorePackageLoaderService::LoadPackage(const std::string& file,
                                                     const std::shared_ptr<IPackageLoadContext>& context) {
  // A package put off loads first, so that one named again is found loaded already.
  DemandDeferredPackages();
  // The 1 only says that the package is loaded already. It is not a module handle and must not be
  // passed to Close.
  if (FKnownPackages.PackageInList(file, true)) return 1;
  // The entry goes in before the load, which gives the index the handle is stored under. The bare
  // file name serves as its description: "/opt/x/tool.so" is added as "/opt/x/tool.so=tool.so".
  const int index = FKnownPackages.Add(file + "=" + FileNameOf(file));
  // Stands in when the caller gives no context, as a non-IDE one. It ends with this call, so a
  // package must not keep the pointer its registration gets.
  TPackageLoadContext fallback(false);
  const TModuleHandle handle = LoadPackageFile(file, context ? *context : fallback);
  if (handle) FKnownPackages.SetHModules(index, handle);
  return handle;
}

std::shared_ptr<ICorePackageLoaderService> CorePackageLoaderService() {
  StartUpUnits();  // an entry point of the engine, as InitCore is
  return TCoreIoC::Resolve<ICorePackageLoaderService>();
}

void RegisterPackageLoaderService() {
  TCoreIoCRegister::RegisterType<ICorePackageLoaderService, TCorePackageLoaderService>(true);
  TCoreIoCRegister::RegisterType<IKWPackagesList, TKWPackagesList>(false);
}

}  // namespace quillon
