// libxslt, opened on the first style-sheet transformation rather than with the engine: a run
// that transforms nothing binds none of its symbols at start.
#pragma once

#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <string>

namespace quillon {

// The functions the transformation calls, named as the library names them.
struct TXsltLibrary {
  decltype(&::xsltSetLoaderFunc) xsltSetLoaderFunc;
  decltype(&::xsltSetGenericErrorFunc) xsltSetGenericErrorFunc;
  decltype(&::xsltNewSecurityPrefs) xsltNewSecurityPrefs;
  decltype(&::xsltSetSecurityPrefs) xsltSetSecurityPrefs;
  decltype(&::xsltFreeSecurityPrefs) xsltFreeSecurityPrefs;
  decltype(&::xsltSecurityForbid) xsltSecurityForbid;
  decltype(&::xsltParseStylesheetDoc) xsltParseStylesheetDoc;
  decltype(&::xsltFreeStylesheet) xsltFreeStylesheet;
  decltype(&::xsltNewTransformContext) xsltNewTransformContext;
  decltype(&::xsltFreeTransformContext) xsltFreeTransformContext;
  decltype(&::xsltSetCtxtSecurityPrefs) xsltSetCtxtSecurityPrefs;
  decltype(&::xsltSetTransformErrorFunc) xsltSetTransformErrorFunc;
  decltype(&::xsltQuoteUserParams) xsltQuoteUserParams;
  decltype(&::xsltApplyStylesheetUser) xsltApplyStylesheetUser;
  decltype(&::xsltSaveResultToString) xsltSaveResultToString;
  // The library's own document loader, a variable of the library.
  xsltDocLoaderFunc* xsltDocDefaultLoader;
};

// Loads the library once; then free to call from any thread. Null with the library's name and
// the loader's reason, or the symbol it lacks, in failure when it cannot be used.
const TXsltLibrary* Xslt(std::string& failure);

}  // namespace quillon
