#include "core/xml/xslt_library.h"

#include <dlfcn.h>

#include <mutex>

namespace quillon {

namespace {

constexpr const char* kXsltName = "libxslt.so.1";

template <typename F>
void Bind(void* handle, const char* name, F& symbol, std::string& failure) {
  symbol = reinterpret_cast<F>(::dlsym(handle, name));
  if (symbol == nullptr && failure.empty()) failure = std::string(kXsltName) + " lacks " + name;
}

#define QUILLON_BIND(name) Bind(handle, #name, functions.name, failure)

// Never closed: the library keeps process-wide callbacks that point into it.
TXsltLibrary Load(std::string& failure) {
  TXsltLibrary functions{};
  void* handle = ::dlopen(kXsltName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    failure = std::string(kXsltName) + " cannot be loaded: " + (reason ? reason : "unknown reason");
    return functions;
  }
  QUILLON_BIND(xsltSetLoaderFunc);
  QUILLON_BIND(xsltSetGenericErrorFunc);
  QUILLON_BIND(xsltNewSecurityPrefs);
  QUILLON_BIND(xsltSetSecurityPrefs);
  QUILLON_BIND(xsltFreeSecurityPrefs);
  QUILLON_BIND(xsltSecurityForbid);
  QUILLON_BIND(xsltParseStylesheetDoc);
  QUILLON_BIND(xsltFreeStylesheet);
  QUILLON_BIND(xsltNewTransformContext);
  QUILLON_BIND(xsltFreeTransformContext);
  QUILLON_BIND(xsltSetCtxtSecurityPrefs);
  QUILLON_BIND(xsltSetTransformErrorFunc);
  QUILLON_BIND(xsltQuoteUserParams);
  QUILLON_BIND(xsltApplyStylesheetUser);
  QUILLON_BIND(xsltSaveResultToString);
  QUILLON_BIND(xsltDocDefaultLoader);
  return functions;
}

#undef QUILLON_BIND

}  // namespace

const TXsltLibrary* Xslt(std::string& failure) {
  static std::once_flag once;
  static TXsltLibrary functions;
  static std::string loadFailure;
  std::call_once(once, [] { functions = Load(loadFailure); });
  if (!loadFailure.empty()) {
    failure = loadFailure;
    return nullptr;
  }
  return &functions;
}

}  // namespace quillon
