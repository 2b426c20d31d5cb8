/*
 * Loads libburn and libisoburn at run time and fills the function table through which the recorder
 * layer calls them. Load brings up libisofs, opens both libraries, resolves every listed function
 * and then calls Start, which initializes libisoburn and sets the message thresholds. Each step
 * that fails leaves its text in the Error of the result.
 */
#include "plugins/cdburner/disc/burn_library.h"

#include <clocale>
#include <string>

#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/lazy_library.h"

namespace quillon::burnlib {

namespace {

constexpr const char* kBurnName = "libburn.so.4";
constexpr const char* kIsoburnName = "libisoburn.so.1";
constexpr const char* kRole = "The recorder library";

// Starting libisoburn sets the process's character locale from the environment; the engine
// keeps its own, so it is put back at once, and the image writer keeps taking names as UTF-8.
bool Start(const TLibrary& f, std::string& error) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = current ? current : "C";
  char message[1024] = {};
  const int started = f.isoburn_initialize(message, 0);
  // Restored before the result is checked, so a failed start leaves the locale unchanged too.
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
  // Messages from HINT upwards are queued for burn_msgs_obtain, and none are printed.
  f.burn_msgs_set_severities(queued, never, burnOrigin);
  return true;
}

lazy_library::TLoaded<TLibrary> Load() {
  lazy_library::TLoaded<TLibrary> loaded;
  try {
    isofs::Library();  // started first, with the locale left alone
  } catch (const std::exception& e) {
    loaded.Error = e.what();
    return loaded;
  }
  void* burn = lazy_library::Open(kBurnName, kRole, loaded.Error);
  if (!burn) return loaded;
  void* isoburn = lazy_library::Open(kIsoburnName, kRole, loaded.Error);
  if (!isoburn) return loaded;
  TLibrary& f = loaded.Functions;
// Expands to one lookup per listed name; the first that is missing ends Load with its error.
#define QUILLON_BURN_RESOLVE(name) \
  if (!lazy_library::Find(burn, kBurnName, kRole, #name, f.name, loaded.Error)) return loaded;
#define QUILLON_ISOBURN_RESOLVE(name) \
  if (!lazy_library::Find(isoburn, kIsoburnName, kRole, #name, f.name, loaded.Error)) return loaded;
  QUILLON_BURN_FUNCTIONS(QUILLON_BURN_RESOLVE)
  QUILLON_ISOBURN_FUNCTIONS(QUILLON_ISOBURN_RESOLVE)
#undef QUILLON_ISOBURN_RESOLVE
#undef QUILLON_BURN_RESOLVE
  Start(f, loaded.Error);
  return loaded;
}

}  // namespace

const TLibrary& Library() { return lazy_library::LoadOnce<TLibrary, Load>(kDiscErrorRecorder); }

}  // namespace quillon::burnlib
