#include "plugins/cdburner/disc/lazy_library.h"

#include <dlfcn.h>

namespace quillon::lazy_library {

void* Open(const char* library, const char* role, std::string& error) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    error = std::string(role) + " " + library + " cannot be loaded: " + (reason ? reason : "");
  }
  return handle;
}

void* Symbol(void* handle, const char* name) { return ::dlsym(handle, name); }

}  // namespace quillon::lazy_library
