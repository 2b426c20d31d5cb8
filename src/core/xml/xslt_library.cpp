/*
 * Binds the libxslt functions by name at run time and hands out one shared table of them. The
 * first call to Xslt does the loading and later calls reuse its outcome, success or failure.
 */
#include "core/xml/xslt_library.h"

#include <mutex>

#include "platform/system_library.h"

namespace quillon {

namespace {

constexpr const char* kXsltName = "libxslt.so.1";

// Uses one name both as the symbol text to look up and as the table member to fill, so the two
// cannot drift apart.
#define QUILLON_BIND(name) library.Bind(#name, functions.name)

// Never closed: the library keeps process-wide callbacks that point into it.
TXsltLibrary Load(std::string& failure) {
  TXsltLibrary functions{};
  TSystemLibrary library(kXsltName);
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
  // Read after the last bind, so that a missing symbol is reported as well as a library that did
  // not open.
  failure = library.Failure();
  return functions;
}

#undef QUILLON_BIND

}  // namespace

const TXsltLibrary* Xslt(std::string& failure) {
  static std::once_flag once;
  static TXsltLibrary functions;
  static std::string loadFailure;
  std::call_once(once, [] { functions = Load(loadFailure); });
  // A recorded failure is permanent for the process: each later call gets the same text and null,
  // without another attempt.
  if (!loadFailure.empty()) {
    failure = loadFailure;
    return nullptr;
  }
  return &functions;
}

}  // namespace quillon
