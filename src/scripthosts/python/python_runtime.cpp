#include "scripthosts/python/python_runtime.h"

#include "scripthosts/python/python_api.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "core/base/exception.h"
#include "scripthosts/python/python_module.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILLON_PYTHON_PLAIN_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLON_PYTHON_PLAIN_MALLOC 1
#endif
#endif

namespace quillon::python {
namespace {

std::once_flag started;
std::string startFailure;

std::string StatusText(const PyStatus& status) {
  std::string text = status.err_msg ? status.err_msg : "the interpreter did not start";
  if (status.func) text = std::string(status.func) + ": " + text;
  return text;
}

// This library was opened with its dependencies kept local, but Debian's extension modules do
// not link the interpreter's library: they need its symbols global, or "import json" fails.
void MakeInterpreterSymbolsGlobal() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&Py_InitializeFromConfig), &info) == 0 || !info.dli_fname) {
    throw Exception("The Python library of the script host was not found");
  }
  if (!::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL)) {
    const char* reason = ::dlerror();
    throw Exception(std::string("The Python library could not be shared with extension modules: ") +
                    (reason ? reason : info.dli_fname));
  }
}

void Start() {
  MakeInterpreterSymbolsGlobal();
  PyPreConfig preconfig;
  PyPreConfig_InitIsolatedConfig(&preconfig);
  // The program never sets the process locale, so the locale's encoding is ASCII here whatever
  // the user's is: files, names and pipes are UTF-8, as every text of the program is.
  preconfig.utf8_mode = 1;
#ifdef QUILLON_PYTHON_PLAIN_MALLOC
  // The address sanitizer sees into objects only when they come from malloc.
  preconfig.allocator = PYMEM_ALLOCATOR_MALLOC;
#endif
  PyStatus status = Py_PreInitialize(&preconfig);
  if (PyStatus_Exception(status)) throw Exception(StatusText(status));
  AppendModule();
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  // The host program owns its signals and its environment: no PYTHON* variable, no user site.
  config.install_signal_handlers = 0;
  config.use_environment = 0;
  config.user_site_directory = 0;
  config.parse_argv = 0;
  config.configure_c_stdio = 0;
  config.faulthandler = 0;
  status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) throw Exception(StatusText(status));
  try {
    InstallModule();
  } catch (...) {
    PyEval_SaveThread();
    throw;
  }
  PyEval_SaveThread();
}

}  // namespace

void EnsurePythonStarted() {
  std::call_once(started, [] {
    try {
      Start();
    } catch (const std::exception& error) {
      startFailure = ExceptionMessage(error);
    }
  });
  if (!startFailure.empty()) throw Exception(startFailure);
}

}  // namespace quillon::python
