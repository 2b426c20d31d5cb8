/*
 * Fills the table of libisofs functions by name, then starts the library and sets its charset and
 * messages. A failure comes back as text in Error beside the table.
 */
#include "plugins/cdburner/disc/isofs_library.h"

#include <string>

#include "plugins/cdburner/disc/disc_error.h"
#include "plugins/cdburner/disc/lazy_library.h"

namespace quillon::isofs {

namespace {

constexpr const char* kLibraryName = "libisofs.so.6";
constexpr const char* kRole = "The image writer";

lazy_library::TLoaded<TLibrary> Load() {
  lazy_library::TLoaded<TLibrary> loaded;
  void* handle = lazy_library::Open(kLibraryName, kRole, loaded.Error);
  if (!handle) return loaded;
  TLibrary& f = loaded.Functions;
// Returns from Load at the first function not found, so the library is started only with a full
// table.
#define QUILLON_ISOFS_RESOLVE(name) \
  if (!lazy_library::Find(handle, kLibraryName, kRole, #name, f.name, loaded.Error)) return loaded;
  QUILLON_ISOFS_FUNCTIONS(QUILLON_ISOFS_RESOLVE)
#undef QUILLON_ISOFS_RESOLVE
  // Bit 0: the library leaves the process's locale alone; names are UTF-8 as everywhere inside.
  const int started = f.iso_init_with_flag(1);
  // A negative result is an error code, which the library's own table entry turns into text.
  if (started < 0) {
    loaded.Error = std::string("The image writer cannot start: ") + f.iso_error_to_msg(started);
    return loaded;
  }
  char utf8[] = "UTF-8";
  f.iso_set_local_charset(utf8, 0);
  // No message reaches this severity, so none is queued or printed and callers must check return
  // codes.
  char never[] = "NEVER";
  char origin[] = "libisofs";
  f.iso_set_msgs_severities(never, never, origin);
  return loaded;
}

}  // namespace

const TLibrary& Library() { return lazy_library::LoadOnce<TLibrary, Load>(kDiscErrorImageWrite); }

}  // namespace quillon::isofs
