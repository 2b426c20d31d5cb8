#include "platform/system_library.h"

#include <dlfcn.h>

namespace quillon {

TSystemLibrary::TSystemLibrary(const char* name) : name_(name) {
  handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    failure_ = std::string(name) + " cannot be loaded: " + (reason ? reason : "unknown reason");
  }
}

void* TSystemLibrary::Find(const char* symbol) {
  if (handle_ == nullptr) return nullptr;
  void* found = ::dlsym(handle_, symbol);
  if (found == nullptr && failure_.empty()) failure_ = std::string(name_) + " lacks " + symbol;
  return found;
}

}  // namespace quillon
