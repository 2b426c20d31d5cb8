#include "plugins/cdburner/disc/burn_library.h"

#include <dlfcn.h>

#include <clocale>
#include <mutex>
#include <string>

#include "plugins/cdburner/disc/disc_error.h"

namespace quillon::burnlib {

namespace {

constexpr const char* kBurnName = "libburn.so.4";
constexpr const char* kIsoburnName = "libisoburn.so.1";

struct TLoaded {
  TLibrary Functions;
  std::string Error;  // empty once loaded and started
};

void* Open(const char* name, std::string& error) {
  // Never closed: the library runs threads of its own while it writes.
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    error = std::string("The recorder library ") + name + " cannot be loaded: " + (reason ? reason : "");
  }
  return handle;
}

// Starting libisoburn sets the process's character locale from the environment; the engine
// keeps its own, so it is put back at once, and the image writer keeps taking names as UTF-8.
bool Start(const TLibrary& f, std::string& error) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  char message[1024] = {};
  const int started = f.isoburn_initialize(message, 0);
  std::setlocale(LC_CTYPE, saved.c_str());
  if (!started) {
    error = std::string("The recorder library cannot start: ") + message;
    return false;
  }
  const isofs::TLibrary& iso = isofs::Library();
  char utf8[] = "UTF-8";
  iso.iso_set_local_charset(utf8, 0);
  char never[] = "NEVER";
  char isoOrigin[] = "libisofs";
  iso.iso_set_msgs_severities(never, never, isoOrigin);
  char queued[] = "HINT";
  char burnOrigin[] = "libburn";
  f.burn_msgs_set_severities(queued, never, burnOrigin);
  return true;
}

TLoaded Load() {
  TLoaded loaded;
  try {
    isofs::Library();  // started first, with the locale left alone
  } catch (const std::exception& e) {
    loaded.Error = e.what();
    return loaded;
  }
  void* burn = Open(kBurnName, loaded.Error);
  if (!burn) return loaded;
  void* isoburn = Open(kIsoburnName, loaded.Error);
  if (!isoburn) return loaded;
  TLibrary& f = loaded.Functions;
#define QUILLON_BURN_RESOLVE_IN(handle, libraryName, name)                                   \
  f.name = reinterpret_cast<decltype(&burn::name)>(::dlsym(handle, #name));                 \
  if (!f.name) {                                                                            \
    loaded.Error = std::string("The recorder library ") + libraryName + " lacks " + #name; \
    return loaded;                                                                          \
  }
#define QUILLON_BURN_RESOLVE(name) QUILLON_BURN_RESOLVE_IN(burn, kBurnName, name)
#define QUILLON_ISOBURN_RESOLVE(name) QUILLON_BURN_RESOLVE_IN(isoburn, kIsoburnName, name)
  QUILLON_BURN_FUNCTIONS(QUILLON_BURN_RESOLVE)
  QUILLON_ISOBURN_FUNCTIONS(QUILLON_ISOBURN_RESOLVE)
#undef QUILLON_ISOBURN_RESOLVE
#undef QUILLON_BURN_RESOLVE
#undef QUILLON_BURN_RESOLVE_IN
  Start(f, loaded.Error);
  return loaded;
}

}  // namespace

const TLibrary& Library() {
  static std::once_flag once;
  static TLoaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.Error.empty()) throw EDiscError(kDiscErrorRecorder, loaded.Error);
  return loaded.Functions;
}

}  // namespace quillon::burnlib
