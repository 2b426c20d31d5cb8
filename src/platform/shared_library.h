// Shared libraries loaded at run time by absolute path, their own exports found by name.
// Plug-in packages go through here; nothing is looked up on the library search path.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// 0 means no library; the engine's lists keep handles as numbers.
using TModuleHandle = std::uintptr_t;

class TSharedLibrary {
 public:
  TSharedLibrary() = delete;

  // Opens the library at an absolute path, resolving every symbol now and keeping its own
  // symbols to itself. 0 and the system's reason in error on failure, also for a relative path.
  static TModuleHandle Open(const std::string& absolutePath, std::string& error);
  // An export defined by the library itself (never one of the libraries it depends on), or null.
  static void* OwnSymbol(TModuleHandle handle, const char* name);
  // Gives the library up; its code leaves the process with the last holder.
  static void Close(TModuleHandle handle);
  // Whether the process holds the library at that path (opened and not closed).
  static bool IsLoaded(const std::string& absolutePath);
};

}  // namespace quillon
