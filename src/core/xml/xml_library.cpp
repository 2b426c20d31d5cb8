#include "core/xml/xml_library.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <mutex>

#include "core/xml/xml_document.h"

namespace quillon::xml_library {
namespace {

// The library's own escaping writes a carriage return as "&#13;"; documents of the engine
// put CR LF between elements and read more naturally with the line breaks as they are.
int EscapeText(unsigned char* out, int* outLength, const unsigned char* in, int* inLength) {
  int written = 0;
  int read = 0;
  while (read < *inLength) {
    const unsigned char c = in[read];
    std::string_view entity;
    if (c == '<') entity = "&lt;";
    else if (c == '>') entity = "&gt;";
    else if (c == '&') entity = "&amp;";
    const int need = entity.empty() ? 1 : static_cast<int>(entity.size());
    if (written + need > *outLength) break;
    if (entity.empty()) {
      out[written] = c;
    } else {
      std::copy(entity.begin(), entity.end(), out + written);
    }
    written += need;
    ++read;
  }
  *outLength = written;
  *inLength = read;
  return written;
}

int WriteToString(void* context, const char* buffer, int length) {
  static_cast<std::string*>(context)->append(buffer, static_cast<std::size_t>(length));
  return length;
}

int CloseNothing(void*) { return 0; }

// The input line the error is on, without its line break.
std::string LineOf(std::string_view text, int line) {
  std::size_t start = 0;
  for (int i = 1; i < line && start != std::string_view::npos; ++i) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || line < 1) return {};
  std::size_t end = text.find('\n', start);
  std::string_view found = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  if (!found.empty() && found.back() == '\r') found.remove_suffix(1);
  return std::string(found);
}

std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The first error is the one that says what is wrong; later ones follow from it.
struct FirstError {
  bool seen = false;
  std::string message;
  int line = 0;
  int column = 0;
};

void CaptureFirstError(void* userData, xmlErrorPtr error) {
  auto* context = static_cast<xmlParserCtxtPtr>(userData);
  auto* first = context ? static_cast<FirstError*>(context->_private) : nullptr;
  if (!first || first->seen || !error || error->level < XML_ERR_ERROR) return;
  first->seen = true;
  first->message = Trimmed(error->message);
  first->line = error->line;
  first->column = error->int2;
}

// The library reports some errors with no parser at hand (a failed conversion of the input's
// encoding, the I/O layer behind it) to a handler per thread, which prints them on standard
// error. While a call of ours runs, they are kept instead, to join the error it reports.
class LibraryErrorCapture {
 public:
  LibraryErrorCapture() : previous_(xmlStructuredError), previousContext_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(this, &LibraryErrorCapture::Keep);
  }
  ~LibraryErrorCapture() { xmlSetStructuredErrorFunc(previousContext_, previous_); }
  LibraryErrorCapture(const LibraryErrorCapture&) = delete;
  LibraryErrorCapture& operator=(const LibraryErrorCapture&) = delete;

  // The messages kept, each as "domain: message", joined by "; ".
  std::string Text() const { return text_; }

 private:
  static void Keep(void* self, xmlErrorPtr error) {
    auto* capture = static_cast<LibraryErrorCapture*>(self);
    if (!capture || !error) return;
    const std::string message = Trimmed(error->message);
    if (message.empty() || capture->text_.find(message) != std::string::npos) return;
    if (!capture->text_.empty()) capture->text_ += "; ";
    const char* domain = error->domain == XML_FROM_IO     ? "I/O error: "
                         : error->domain == XML_FROM_I18N ? "encoding error: "
                                                          : "XML error: ";
    capture->text_ += domain + message;
  }

  xmlStructuredErrorFunc previous_;
  void* previousContext_;
  std::string text_;
};

// Set while this thread parses a document of ours: internal entities are substituted then, and
// substitution would otherwise read whatever an external entity names.
thread_local bool refuseExternalEntities = false;
xmlExternalEntityLoader previousLoader = nullptr;

xmlParserInputPtr RefusingLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (refuseExternalEntities) return nullptr;
  return previousLoader(url, id, context);
}

class RefuseExternalEntitiesScope {
 public:
  RefuseExternalEntitiesScope() { refuseExternalEntities = true; }
  ~RefuseExternalEntitiesScope() { refuseExternalEntities = false; }
  RefuseExternalEntitiesScope(const RefuseExternalEntitiesScope&) = delete;
  RefuseExternalEntitiesScope& operator=(const RefuseExternalEntitiesScope&) = delete;
};

// The caller's text handed to the parser a piece at a time: given the whole text at once, the
// library copies it into a buffer of its own, rounded up to a power of two, which for a large
// document costs up to twice its size again while the tree is being built.
struct TextSource {
  std::string_view rest;
};

int ReadFromText(void* context, char* buffer, int length) {
  auto* source = static_cast<TextSource*>(context);
  const std::size_t count = std::min(source->rest.size(), static_cast<std::size_t>(std::max(length, 0)));
  std::copy_n(source->rest.data(), count, buffer);
  source->rest.remove_prefix(count);
  return static_cast<int>(count);
}

}  // namespace

void Initialize() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // Other users of the library in the process (style sheets' documents) keep its loader.
    previousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(RefusingLoader);
  });
}

_xmlDoc* Parse(std::string_view text, const TParseOptions& parseOptions, TXmlParseError& error) {
  Initialize();
  error = TXmlParseError{};
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (!context) {
    error.reason = "Out of memory";
    return nullptr;
  }
  FirstError first;
  context->_private = &first;
  context->userData = context;
  context->sax->serror = CaptureFirstError;
  // Internal entities are substituted while parsing, where the library's amplification guard
  // refuses a document whose few bytes of references stand for gigabytes of text; kept as
  // references, they would be expanded later by every read of a node's text, unguarded.
  int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
  if (!parseOptions.preserveWhiteSpace) options |= XML_PARSE_NOBLANKS;
  if (parseOptions.readOnly) options |= XML_PARSE_COMPACT;
  xmlDocPtr doc = nullptr;
  LibraryErrorCapture libraryErrors;
  if (text.size() <= static_cast<std::size_t>(INT32_MAX)) {
    RefuseExternalEntitiesScope refuse;
    TextSource source{text};
    doc = xmlCtxtReadIO(context, ReadFromText, nullptr, &source, nullptr, parseOptions.forceUtf8 ? "UTF-8" : nullptr,
                        options);
  }
  // Namespace errors leave a tree behind; the engine treats them as malformed input.
  if (doc && !(context->wellFormed && context->nsWellFormed)) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  if (!doc) {
    if (!first.seen) {
      const xmlError* last = &context->lastError;
      first.message = last->code != 0 ? Trimmed(last->message) : "The document is empty or malformed";
      first.line = last->line;
      first.column = last->int2;
    }
    error.reason = text.size() > static_cast<std::size_t>(INT32_MAX) ? "The document is too large" : first.message;
    if (!libraryErrors.Text().empty()) error.reason += " (" + libraryErrors.Text() + ")";
    error.line = first.line;
    error.linePos = first.column;
    error.srcText = LineOf(text, first.line);
  }
  xmlFreeParserCtxt(context);
  return doc;
}

namespace {

std::string Save(_xmlDoc* doc, _xmlNode* node, std::string_view encoding, int options) {
  Initialize();
  std::string out;
  const std::string encodingName = encoding.empty() ? std::string("UTF-8") : std::string(encoding);
  LibraryErrorCapture libraryErrors;
  xmlSaveCtxtPtr context = xmlSaveToIO(WriteToString, CloseNothing, &out, encodingName.c_str(), options);
  if (!context) throw EXMLError("Cannot write XML in the encoding \"" + encodingName + "\"");
  xmlSaveSetEscape(context, EscapeText);
  const long result = doc ? xmlSaveDoc(context, doc) : xmlSaveTree(context, node);
  xmlSaveClose(context);
  if (result < 0 || !libraryErrors.Text().empty())
    throw EXMLError("Cannot write XML in the encoding \"" + encodingName + "\"" +
                    (libraryErrors.Text().empty() ? std::string() : " (" + libraryErrors.Text() + ")"));
  // A reader learns the encoding from the first bytes of the declaration. An encoding that
  // writes "<?xml" in a form no reader recognises (UTF-7 does) would leave a file that never
  // loads again, so it is refused rather than written.
  if (doc && out.size() >= 4 &&
      xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(out.data()), 4) == XML_CHAR_ENCODING_NONE) {
    throw EXMLError("Cannot write XML in the encoding \"" + encodingName + "\": the document would not read back");
  }
  return out;
}

}  // namespace

std::string SaveDocument(_xmlDoc* doc, std::string_view encoding, bool indent) {
  return Save(doc, nullptr, encoding, indent ? XML_SAVE_FORMAT : 0);
}

std::string SaveNode(_xmlNode* node) { return Save(nullptr, node, "UTF-8", XML_SAVE_NO_DECL); }

}  // namespace quillon::xml_library
