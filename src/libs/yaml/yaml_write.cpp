// The facade's write operations: documents, lists of documents and single nodes as YAML or
// JSON, to strings, streams and files.
#include <sstream>

#include "core/base/exception.h"
#include "libs/yaml/emitter.h"
#include "libs/yaml/json_writer.h"
#include "libs/yaml/output_writer.h"
#include "libs/yaml/yaml.h"
#include "platform/atomic_file.h"

namespace quillon::yaml {

namespace {

// Without options this returns the shared default object itself, not a copy, so code that needs a
// different setting has to clone it first.
std::shared_ptr<IYAMLEmitOptions> OrDefault(std::shared_ptr<IYAMLEmitOptions> options) {
  return options ? std::move(options) : TYAML::DefaultWriterOptions();
}

// The first document's options, with document markers once there are several documents.
std::shared_ptr<IYAMLEmitOptions> SharedOptions(const TYAML::TDocuments& documents) {
  // The list must not be empty, since front() has no meaning then; the callers return early for an
  // empty list.
  auto options = documents.front()->GetOptions();
  if (documents.size() > 1) options->SetEmitDocumentMarkers(true);
  return options;
}

// Puts the roots of all documents into one array, in list order. A list with a single document
// still gives an array, so one root 5 becomes "[5]" and two roots 5 and 6 become "[5,6]". The list
// must not be empty, because the first document's options set up the one writer used for every
// root.
std::string JSONArray(const TYAML::TDocuments& documents) {
  TJSONWriterImpl writer(documents.front()->GetOptions());
  std::string text;
  text.reserve(512 * documents.size());
  text += '[';
  for (std::size_t i = 0; i < documents.size(); ++i) {
    if (i > 0) text += ',';
    writer.AppendValue(documents[i]->GetRoot(), text);
  }
  text += ']';
  return text;
}

}  // namespace

// The options are read from the document before anything is written, so the document must not be
// null. The other overloads for a single document work the same way.
std::string TYAML::WriteToString(const std::shared_ptr<IYAMLDocument>& document) {
  return TYAMLWriterImpl(document->GetOptions()).WriteToString(document);
}

std::string TYAML::WriteToString(const TDocuments& documents) {
  if (documents.empty()) return {};
  TYAMLWriterImpl writer(SharedOptions(documents));
  std::string text;
  text.reserve(1024 * documents.size());
  for (std::size_t i = 0; i < documents.size(); ++i) {
    // The break goes before each document but the first, so three documents get two breaks and
    // this loop adds none after the last.
    if (i > 0) text += "\r\n";
    text += writer.WriteToString(documents[i]);
  }
  return text;
}

std::string TYAML::WriteToString(const std::shared_ptr<IYAMLValue>& value, std::shared_ptr<IYAMLEmitOptions> options) {
  return TYAMLWriterImpl(OrDefault(std::move(options))).WriteToString(value);
}

void TYAML::WriteToFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName) {
  TYAMLWriterImpl(document->GetOptions()).WriteToFile(document, fileName);
}

void TYAML::WriteToFile(const TDocuments& documents, const std::string& fileName) {
  if (documents.empty()) return;
  // The whole output is collected in memory first. An exception from WriteToStream leaves this
  // method before the file is touched, so an existing file keeps its content.
  std::ostringstream bytes;
  WriteToStream(documents, bytes);
  // The view points into the buffer of bytes, which therefore has to outlive this call.
  WriteFileAtomically(fileName, bytes.view());
}

void TYAML::WriteToFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName,
                        std::shared_ptr<IYAMLEmitOptions> options) {
  TYAMLWriterImpl(OrDefault(std::move(options))).WriteToFile(value, fileName);
}

void TYAML::WriteToStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream) {
  TYAMLWriterImpl(document->GetOptions()).WriteToStream(document, stream);
}

void TYAML::WriteToStream(const TDocuments& documents, std::ostream& stream) {
  if (documents.empty()) return;
  // A copy carries the byte-order mark switch, so the document keeps its own setting.
  auto options = SharedOptions(documents)->Clone();
  for (const auto& document : documents) {
    TYAMLWriterImpl(options).WriteToStream(document, stream);
    // This has to follow the write: the first document goes out with the switch as its options had
    // it, and the later ones, written with the same cloned options, go out with it off. A mark in
    // the middle of the stream would be read as content.
    options->SetWriteBOM(false);
  }
}

void TYAML::WriteToStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream,
                          std::shared_ptr<IYAMLEmitOptions> options) {
  TYAMLWriterImpl(OrDefault(std::move(options))).WriteToStream(value, stream);
}

std::string TYAML::WriteToJSONString(const std::shared_ptr<IYAMLDocument>& document) {
  return TJSONWriterImpl(document->GetOptions()).WriteToString(document);
}

// An empty list gives empty text rather than "[]".
std::string TYAML::WriteToJSONString(const TDocuments& documents) {
  if (documents.empty()) return {};
  return JSONArray(documents);
}

std::string TYAML::WriteToJSONString(const std::shared_ptr<IYAMLValue>& value,
                                     std::shared_ptr<IYAMLEmitOptions> options) {
  return TJSONWriterImpl(OrDefault(std::move(options))).WriteToString(value);
}

void TYAML::WriteToJSONFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName) {
  TJSONWriterImpl(document->GetOptions()).WriteToFile(document, fileName);
}

void TYAML::WriteToJSONFile(const TDocuments& documents, const std::string& fileName) {
  // Returning here leaves an existing file of that name as it is.
  if (documents.empty()) return;
  std::ostringstream bytes;
  WriteToJSONStream(documents, bytes);
  WriteFileAtomically(fileName, bytes.view());
}

void TYAML::WriteToJSONFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName,
                            std::shared_ptr<IYAMLEmitOptions> options) {
  TJSONWriterImpl(OrDefault(std::move(options))).WriteToFile(value, fileName);
}

void TYAML::WriteToJSONStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream) {
  TJSONWriterImpl(document->GetOptions()).WriteToStream(document, stream);
}

void TYAML::WriteToJSONStream(const TDocuments& documents, std::ostream& stream) {
  if (documents.empty()) return;
  // The array is built completely and then encoded in one piece, under the encoding of the first
  // document; the encodings of the others play no part.
  const std::string bytes = TYAMLStreamWriter::Encode(JSONArray(documents), documents.front()->GetOptions()->GetEncoding());
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A standard stream records a failed write in its state and by default does not throw, so the
  // state is checked here and turned into an exception. WriteToJSONFile writes through this method
  // too.
  if (!stream) throw EStreamError("Stream write error");
}

void TYAML::WriteToJSONStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream,
                              std::shared_ptr<IYAMLEmitOptions> options) {
  TJSONWriterImpl(OrDefault(std::move(options))).WriteToStream(value, stream);
}

}  // namespace quillon::yaml
