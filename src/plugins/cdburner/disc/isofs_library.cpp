#include "plugins/cdburner/disc/isofs_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "plugins/cdburner/disc/disc_error.h"

namespace quillon::isofs {

namespace {

constexpr const char* kLibraryName = "libisofs.so.6";

struct TLoaded {
  TLibrary Functions;
  std::string Error;  // empty once loaded and started
};

TLoaded Load() {
  TLoaded loaded;
  // Never closed: the writer runs threads of its own, and the table lives as long as the process.
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    loaded.Error = std::string("The image writer ") + kLibraryName + " cannot be loaded: " + (reason ? reason : "");
    return loaded;
  }
  TLibrary& f = loaded.Functions;
#define QUILLON_ISOFS_RESOLVE(name)                                                     \
  f.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                 \
  if (!f.name) {                                                                        \
    loaded.Error = std::string("The image writer ") + kLibraryName + " lacks " + #name; \
    return loaded;                                                                      \
  }
  QUILLON_ISOFS_FUNCTIONS(QUILLON_ISOFS_RESOLVE)
#undef QUILLON_ISOFS_RESOLVE
  // Bit 0: the library leaves the process's locale alone; names are UTF-8 as everywhere inside.
  const int started = f.iso_init_with_flag(1);
  if (started < 0) {
    loaded.Error = std::string("The image writer cannot start: ") + f.iso_error_to_msg(started);
    return loaded;
  }
  char utf8[] = "UTF-8";
  f.iso_set_local_charset(utf8, 0);
  char never[] = "NEVER";
  char origin[] = "libisofs";
  f.iso_set_msgs_severities(never, never, origin);
  return loaded;
}

}  // namespace

const TLibrary& Library() {
  static std::once_flag once;
  static TLoaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.Error.empty()) throw EDiscError(kDiscErrorImageWrite, loaded.Error);
  return loaded.Functions;
}

}  // namespace quillon::isofs
