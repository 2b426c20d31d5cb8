#include "platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace quillon {

TModuleHandle TSharedLibrary::Open(const std::string& absolutePath, std::string& error) {
  error.clear();
  if (absolutePath.empty() || absolutePath.front() != '/') {
    error = "not an absolute path";
    return 0;
  }
  ::dlerror();
  void* handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    error = reason ? reason : "unknown error";
    return 0;
  }
  return reinterpret_cast<TModuleHandle>(handle);
}

void* TSharedLibrary::OwnSymbol(TModuleHandle handle, const char* name) {
  if (!handle) return nullptr;
  void* module = reinterpret_cast<void*>(handle);
  ::dlerror();
  void* symbol = ::dlsym(module, name);
  if (!symbol) return nullptr;
  // dlsym also searches the library's dependencies (the engine among them): an entry point
  // counts only when the library defines it.
  link_map* map = nullptr;
  Dl_info info{};
  if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || ::dladdr(symbol, &info) == 0) return nullptr;
  if (!info.dli_fname || !map->l_name || std::strcmp(info.dli_fname, map->l_name) != 0) return nullptr;
  return symbol;
}

void TSharedLibrary::Close(TModuleHandle handle) {
  if (handle) ::dlclose(reinterpret_cast<void*>(handle));
}

bool TSharedLibrary::IsLoaded(const std::string& absolutePath) {
  void* handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  ::dlclose(handle);
  return true;
}

}  // namespace quillon
