#include "core/xml/xml_transform.h"

#include <libxml/parser.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "core/base/exception.h"
#include "core/xml/xml_document.h"
#include "platform/atomic_file.h"

namespace quillon {
namespace {

// The style sheet library reports through process-wide callbacks; each thread collects into
// its own text while it compiles or runs a transformation.
thread_local std::string* collectedErrors = nullptr;

void CollectError(void*, const char* format, ...) {
  if (!collectedErrors) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  collectedErrors->append(buffer);
}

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
  options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
  return originalLoader(uri, dict, options | XML_PARSE_NONET, context, type);
}

void InitializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    originalLoader = xsltDocDefaultLoader;
    xsltSetLoaderFunc(SafeLoader);
    xsltSetGenericErrorFunc(nullptr, CollectError);
  });
}

struct Security {
  Security() : prefs(xsltNewSecurityPrefs()) {
    if (!prefs) return;
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  }
  ~Security() {
    if (prefs) xsltFreeSecurityPrefs(prefs);
  }
  xsltSecurityPrefsPtr prefs;
};

std::string WithReason(std::string_view prefix, const std::string& reason) {
  return reason.empty() ? std::string(prefix) : std::string(prefix) + " : " + reason;
}

}  // namespace

bool TransformXMLtoHTML(const std::string& outputFile, const std::string& styleSheetFile, TXmlDocument& document,
                        std::string& errorText, const TXsltParameters& parameters) {
  InitializeOnce();
  errorText.clear();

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
  if (styleTree->URL) xmlFree(const_cast<xmlChar*>(styleTree->URL));
  styleTree->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(styleSheetFile.c_str()));

  CollectErrors errors;
  xsltStylesheetPtr style = xsltParseStylesheetDoc(styleTree);
  if (!style || style->errors > 0) {
    if (style) xsltFreeStylesheet(style);
    else xmlFreeDoc(styleTree);
    errorText = WithReason("Error assigning stylesheet", errors.Text());
    return false;
  }

  xsltTransformContextPtr context = xsltNewTransformContext(style, document.Raw());
  if (!context) {
    xsltFreeStylesheet(style);
    errorText = "Error creating processor";
    return false;
  }
  Security security;
  if (security.prefs) xsltSetCtxtSecurityPrefs(security.prefs, context);
  xsltSetTransformErrorFunc(context, nullptr, CollectError);
  std::vector<const char*> parameterList;
  for (const auto& [name, value] : parameters) {
    parameterList.push_back(name.c_str());
    parameterList.push_back(value.c_str());
  }
  parameterList.push_back(nullptr);
  if (xsltQuoteUserParams(context, parameterList.data()) != 0) {
    xsltFreeTransformContext(context);
    xsltFreeStylesheet(style);
    errorText = WithReason("Error setting stylesheet parameters", errors.Text());
    return false;
  }

  xmlDocPtr result = xsltApplyStylesheetUser(style, document.Raw(), nullptr, nullptr, nullptr, context);
  const bool failed = !result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED;
  xsltFreeTransformContext(context);

  std::string bytes;
  bool written = false;
  if (!failed) {
    xmlChar* text = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&text, &length, result, style) == 0) {
      if (text) bytes.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
      written = true;
    }
    xmlFree(text);
  }
  if (result) xmlFreeDoc(result);
  xsltFreeStylesheet(style);
  if (failed || !written) {
    errorText = WithReason("Error transforming xml", errors.Text());
    return false;
  }

  WriteFileAtomically(outputFile, bytes);
  std::error_code ignored;
  return std::filesystem::exists(outputFile, ignored);
}

}  // namespace quillon
