// What the recorder's and the image writer's libraries share: opened by name on the first call
// and never closed, their functions reached through a table that is loaded once for the process.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "plugins/cdburner/disc/disc_error.h"

namespace quillon::lazy_library {

// A table of functions, or why it could not be loaded.
template <typename TTable>
struct TLoaded {
  TTable Functions;
  std::string Error;  // empty once loaded and started
};

// Opens the library on the system's search path; null, with error naming role ("The image
// writer") and the loader's reason, when it cannot be. Never closed: the libraries run threads
// of their own, and their tables live as long as the process.
void* Open(const char* library, const char* role, std::string& error);
void* Symbol(void* handle, const char* name);

// Finds a function of the library; false, with error naming it, when the library lacks it.
template <typename F>
bool Find(void* handle, const char* library, const char* role, const char* name, F& function, std::string& error) {
  function = reinterpret_cast<F>(Symbol(handle, name));
  if (!function) error = std::string(role) + " " + library + " lacks " + name;
  return function != nullptr;
}

// The table Load made on the first call, shared by every later one; raises EDiscError with code
// and the reason when it could not be loaded.
template <typename TTable, TLoaded<TTable> (*Load)()>
const TTable& LoadOnce(uint32_t code) {
  static std::once_flag once;
  static TLoaded<TTable> loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.Error.empty()) throw EDiscError(code, loaded.Error);
  return loaded.Functions;
}

}  // namespace quillon::lazy_library
