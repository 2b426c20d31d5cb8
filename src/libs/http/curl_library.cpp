/*
 * Opens the shared curl library at run time and fills a table of its entry points, which callers
 * use in place of linked symbols. The first call of Curl() loads the library, resolves the symbols
 * and runs curl's global set-up under a once flag; later calls return the same table. A failed
 * load is kept as text and raised on every call, without another attempt.
 */
#include "libs/http/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "libs/http/errors.h"
#include "libs/http/http_types.h"

namespace quillon::http {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

// F is deduced from the table's field, so the cast follows curl's own declaration. Only the first
// absent name is kept, for the message.
template <typename F>
void Bind(void* handle, const char* name, F& function, std::string& missing) {
  function = reinterpret_cast<F>(::dlsym(handle, name));
  if (!function && missing.empty()) missing = name;
}

// Never unloaded: transfers may still run while the process exits.
TCurlLibrary Load(std::string& failure) {
  TCurlLibrary library{};
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    failure = std::string(kLibraryName) + " cannot be loaded: " + (reason ? reason : "unknown reason");
    return library;
  }
  std::string missing;
  Bind(handle, "curl_global_init", library.global_init, missing);
  Bind(handle, "curl_easy_init", library.easy_init, missing);
  Bind(handle, "curl_easy_cleanup", library.easy_cleanup, missing);
  Bind(handle, "curl_easy_reset", library.easy_reset, missing);
  Bind(handle, "curl_easy_setopt", library.easy_setopt, missing);
  Bind(handle, "curl_easy_getinfo", library.easy_getinfo, missing);
  Bind(handle, "curl_multi_init", library.multi_init, missing);
  Bind(handle, "curl_multi_cleanup", library.multi_cleanup, missing);
  Bind(handle, "curl_multi_add_handle", library.multi_add_handle, missing);
  Bind(handle, "curl_multi_remove_handle", library.multi_remove_handle, missing);
  Bind(handle, "curl_multi_perform", library.multi_perform, missing);
  Bind(handle, "curl_multi_poll", library.multi_poll, missing);
  Bind(handle, "curl_multi_info_read", library.multi_info_read, missing);
  Bind(handle, "curl_slist_append", library.slist_append, missing);
  Bind(handle, "curl_slist_free_all", library.slist_free_all, missing);
  if (!missing.empty()) {
    failure = std::string(kLibraryName) + " lacks " + missing;
    return library;
  }
  // Comes last because global_init is itself one of the bound pointers, and curl needs it before
  // its other calls.
  if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) failure = std::string(kLibraryName) + " failed to start";
  return library;
}

}  // namespace

const TCurlLibrary& Curl() {
  static std::once_flag once;
  static TCurlLibrary library;
  static std::string failure;
  // Load reports through the string instead of throwing: an exception inside call_once would leave
  // the flag unset and the next call would load again.
  std::call_once(once, [] { library = Load(failure); });
  if (!failure.empty()) throw EHttpClientException(failure, errors::kInternalError);
  return library;
}

}  // namespace quillon::http
