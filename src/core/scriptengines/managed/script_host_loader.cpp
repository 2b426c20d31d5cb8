#include "core/scriptengines/managed/script_host_loader.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "core/base/exception.h"
#include "core/utils/path_utils.h"
#include "platform/shared_library.h"

namespace quillon {
namespace {

class TSharedHostLibrary final : public IScriptHostLibrary {
 public:
  explicit TSharedHostLibrary(TCreateScriptHostEngine entry) : FEntry(entry) {}

  std::shared_ptr<IQLScriptEngine> CreateEngine(const std::string& typeName) override {
    std::shared_ptr<IQLScriptEngine> engine;
    std::string error;
    switch (FEntry(kScriptHostContractVersion, typeName.c_str(), &engine, &error)) {
      case hrCreated:
        return engine;
      case hrFailed:
        throw Exception(error);
      default:
        return nullptr;
    }
  }

 private:
  TCreateScriptHostEngine FEntry;
};

std::shared_ptr<IScriptHostLibrary> OpenFromProgramFolder(const std::string& name, std::string& error) {
  // Opened libraries stay: their handles are never closed.
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<IScriptHostLibrary>> opened;
  std::lock_guard guard(lock);
  if (auto known = opened.find(name); known != opened.end()) return known->second;
  const std::string path = TScriptHostLoader::LibraryPath(name);
  const TModuleHandle handle = TSharedLibrary::Open(path, error);
  if (!handle) return nullptr;
  auto entry = reinterpret_cast<TCreateScriptHostEngine>(TSharedLibrary::OwnSymbol(handle, kScriptHostEntryName));
  if (!entry) {
    error = path + ": no entry " + kScriptHostEntryName;
    TSharedLibrary::Close(handle);
    return nullptr;
  }
  auto library = std::make_shared<TSharedHostLibrary>(entry);
  opened.emplace(name, library);
  return library;
}

std::mutex openerLock;
TScriptHostLoader::TOpener& CurrentOpener() {
  static TScriptHostLoader::TOpener opener;
  return opener;
}

}  // namespace

std::shared_ptr<IScriptHostLibrary> TScriptHostLoader::Open(const std::string& name, std::string& error) {
  error.clear();
  TOpener opener;
  {
    std::lock_guard guard(openerLock);
    opener = CurrentOpener();
  }
  return opener ? opener(name, error) : OpenFromProgramFolder(name, error);
}

std::string TScriptHostLoader::LibraryPath(const std::string& name) { return TPathUtils::GetAppPath() + name + ".so"; }

bool TScriptHostLoader::IsInstalled(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(LibraryPath(name), ignored);
}

TScriptHostLoader::TOpener TScriptHostLoader::SetOpener(TOpener opener) {
  std::lock_guard guard(openerLock);
  return std::exchange(CurrentOpener(), std::move(opener));
}

}  // namespace quillon
