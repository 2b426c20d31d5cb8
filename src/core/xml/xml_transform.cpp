/*
 * Runs a document through a compiled style sheet in memory and replaces the output file only once
 * the whole result exists as bytes. Loader and error hooks are installed once for the process,
 * while the message text belongs to the thread that is transforming. A transformation loads and
 * compiles the style sheet, prepares a context with restrictions and parameters, applies it,
 * serialises the result and then writes it. The library objects are released by hand on each early
 * return, so a new exit has to free whatever exists at that point.
 */
#include "core/xml/xml_transform.h"

#include <libxml/parser.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/xsltInternals.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "core/base/exception.h"
#include "core/xml/xml_document.h"
#include "core/xml/xslt_library.h"
#include "platform/atomic_file.h"

namespace quillon {
namespace {

// The style sheet library reports through process-wide callbacks; each thread collects into
// its own text while it compiles or runs a transformation.
thread_local std::string* collectedErrors = nullptr;

// Messages arriving on a thread with no live CollectErrors are dropped. One call adds at most 1023
// characters, since vsnprintf cuts longer text and keeps the last byte for the terminator.
void CollectError(void*, const char* format, ...) {
  if (!collectedErrors) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  collectedErrors->append(buffer);
}

// Registers the address of its own text for this thread, so it has to stay alive while the library
// may report. Two must not overlap on one thread: the end of either sets the pointer to null.
class CollectErrors {
 public:
  CollectErrors() { collectedErrors = &text_; }
  ~CollectErrors() { collectedErrors = nullptr; }
  std::string Text() const {
    std::string text = text_;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

 private:
  std::string text_;
};

xsltDocLoaderFunc originalLoader = nullptr;

// Documents a style sheet imports or reads: never with external entities or from the network.
xmlDocPtr SafeLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* context, xsltLoadType type) {
  // The unwanted bits are cleared whatever the caller asked for and the network ban is added; the
  // other options pass through to the original loader.
  options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
  return originalLoader(uri, dict, options | XML_PARSE_NONET, context, type);
}

void InitializeOnce(const TXsltLibrary& xslt) {
  static std::once_flag once;
  // The default loader is saved before it is replaced, because SafeLoader forwards to it and would
  // otherwise have nothing to call. The library exposes it as a variable, hence the dereference.
  std::call_once(once, [&xslt] {
    xmlInitParser();
    originalLoader = *xslt.xsltDocDefaultLoader;
    xslt.xsltSetLoaderFunc(SafeLoader);
    xslt.xsltSetGenericErrorFunc(nullptr, CollectError);
  });
}

// Holds the preferences for one transformation. The context is given a pointer to them, and it is
// freed explicitly before this object goes out of scope.
struct Security {
  explicit Security(const TXsltLibrary& xslt) : xslt_(xslt), prefs(xslt.xsltNewSecurityPrefs()) {
    if (!prefs) return;
    xslt.xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xslt.xsltSecurityForbid);
    xslt.xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xslt.xsltSecurityForbid);
    xslt.xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xslt.xsltSecurityForbid);
    xslt.xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xslt.xsltSecurityForbid);
  }
  ~Security() {
    if (prefs) xslt_.xsltFreeSecurityPrefs(prefs);
  }
  const TXsltLibrary& xslt_;
  xsltSecurityPrefsPtr prefs;
};

// With the reason "bad tag" the text becomes "Error transforming xml : bad tag"; without one the
// prefix stands alone, with no dangling colon.
std::string WithReason(std::string_view prefix, const std::string& reason) {
  return reason.empty() ? std::string(prefix) : std::string(prefix) + " : " + reason;
}

}  // namespace

bool TransformXMLtoHTML(const std::string& outputFile, const std::string& styleSheetFile, TXmlDocument& document,
                        std::string& errorText, const TXsltParameters& parameters,
                        const std::function<bool()>& stopRequested) {
  errorText.clear();
  // An empty stopRequested counts as no stop; calling it unchecked would throw
  // std::bad_function_call.
  auto stopped = [&] {
    if (!stopRequested || !stopRequested()) return false;
    errorText = "The transformation was stopped";
    return true;
  };
  if (stopped()) return false;
  const TXsltLibrary* library = Xslt(errorText);
  if (library == nullptr) return false;
  const TXsltLibrary& xslt = *library;
  InitializeOnce(xslt);

  TXmlDocument styleDocument;
  if (!styleDocument.Load(styleSheetFile)) {
    const TXmlParseError& error = styleDocument.ParseError();
    errorText = "Error parsing xslt file - reason: " + error.reason + ", source text: " + error.srcText +
                "\r\nXSLT file: " + styleSheetFile;
    return false;
  }
  // The compiled style sheet owns a copy of the tree: the wrapper keeps its own.
  xmlDocPtr styleTree = xmlCopyDoc(styleDocument.Raw(), 1);
  if (!styleTree) {
    errorText = "Error creating stylesheet DOM : out of memory";
    return false;
  }
  styleTree->_private = nullptr;
  // The URL is the base against which relative xsl:import and xsl:include addresses are resolved,
  // so it is set to the style sheet's path. The copied string is freed first, or it would leak.
  if (styleTree->URL) xmlFree(const_cast<xmlChar*>(styleTree->URL));
  styleTree->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(styleSheetFile.c_str()));

  CollectErrors errors;
  xsltStylesheetPtr style = xslt.xsltParseStylesheetDoc(styleTree);
  // A style sheet can come back non-null and still have errors. Once it exists it owns the tree,
  // and freeing both would free the tree twice; when it is null the tree is still ours.
  if (!style || style->errors > 0) {
    if (style) xslt.xsltFreeStylesheet(style);
    else xmlFreeDoc(styleTree);
    errorText = WithReason("Error assigning stylesheet", errors.Text());
    return false;
  }

  xsltTransformContextPtr context = xslt.xsltNewTransformContext(style, document.Raw());
  if (!context) {
    xslt.xsltFreeStylesheet(style);
    errorText = "Error creating processor";
    return false;
  }
  Security security(xslt);
  if (security.prefs) xslt.xsltSetCtxtSecurityPrefs(security.prefs, context);
  xslt.xsltSetTransformErrorFunc(context, nullptr, CollectError);
  // The library takes a flat list ending in null: one pair lang, en becomes "lang", "en", nullptr.
  // The pointers refer into parameters, which outlives the call.
  std::vector<const char*> parameterList;
  for (const auto& [name, value] : parameters) {
    parameterList.push_back(name.c_str());
    parameterList.push_back(value.c_str());
  }
  parameterList.push_back(nullptr);
  if (xslt.xsltQuoteUserParams(context, parameterList.data()) != 0) {
    xslt.xsltFreeTransformContext(context);
    xslt.xsltFreeStylesheet(style);
    errorText = WithReason("Error setting stylesheet parameters", errors.Text());
    return false;
  }

  xmlDocPtr result = xslt.xsltApplyStylesheetUser(style, document.Raw(), nullptr, nullptr, nullptr, context);
  // A result tree may exist even though the run failed, so the state is checked too, and before
  // the context holding it is freed.
  const bool failed = !result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED;
  xslt.xsltFreeTransformContext(context);

  std::string bytes;
  bool written = false;
  if (!failed) {
    xmlChar* text = nullptr;
    int length = 0;
    if (xslt.xsltSaveResultToString(&text, &length, result, style) == 0) {
      // A successful save with no buffer is an empty result: bytes stays empty and still counts as
      // written.
      if (text) bytes.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
      written = true;
    }
    xmlFree(text);
  }
  if (result) xmlFreeDoc(result);
  xslt.xsltFreeStylesheet(style);
  if (failed || !written) {
    errorText = WithReason("Error transforming xml", errors.Text());
    return false;
  }

  // Everything from the library is already freed here, so a stop can return directly without
  // touching the output file.
  if (stopped()) return false;
  WriteFileAtomically(outputFile, bytes);
  std::error_code ignored;
  return std::filesystem::exists(outputFile, ignored);
}

}  // namespace quillon
