// The entry point of the YAML/JSON library for host programs: empty documents, option
// objects, loading one or all documents from a string, a stream or a file, and writing
// documents or nodes as YAML or JSON.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libs/yaml/exceptions.h"
#include "libs/yaml/model.h"

namespace quillon::yaml {

class TYAML {
 public:
  using TDocuments = std::vector<std::shared_ptr<IYAMLDocument>>;

  // New documents whose root is an empty parentless mapping, sequence or set.
  static std::shared_ptr<IYAMLDocument> CreateMapping();
  static std::shared_ptr<IYAMLDocument> CreateSequence();
  static std::shared_ptr<IYAMLDocument> CreateSet();

  static std::shared_ptr<IYAMLParserOptions> CreateParserOptions();
  static std::shared_ptr<IYAMLEmitOptions> CreateWriterOptions();
  // The shared defaults used by every call that passes no options.
  static std::shared_ptr<IYAMLParserOptions> DefaultParserOptions();
  static std::shared_ptr<IYAMLEmitOptions> DefaultWriterOptions();

  // The first document. Errors raise EYAMLParseException naming line and column.
  static std::shared_ptr<IYAMLDocument> LoadFromString(std::string_view text,
                                                       std::shared_ptr<IYAMLParserOptions> options = nullptr);
  // A file named "*.json" (any case) is read in JSON mode: the given options object is
  // switched to it; without options a copy of the defaults is, so the defaults stay as they are.
  static std::shared_ptr<IYAMLDocument> LoadFromFile(const std::string& fileName,
                                                     std::shared_ptr<IYAMLParserOptions> options = nullptr);
  // Reads from the stream's current position; the encoding comes from a byte-order mark.
  static std::shared_ptr<IYAMLDocument> LoadFromStream(std::istream& stream,
                                                       std::shared_ptr<IYAMLParserOptions> options = nullptr);

  // Every document (at least one); errors name the document: "Error in document 2: ...".
  static TDocuments LoadAllFromString(std::string_view text, std::shared_ptr<IYAMLParserOptions> options = nullptr);
  static TDocuments LoadAllFromFile(const std::string& fileName, std::shared_ptr<IYAMLParserOptions> options = nullptr);
  static TDocuments LoadAllFromStream(std::istream& stream, std::shared_ptr<IYAMLParserOptions> options = nullptr);

  // Documents are written under their own emit options, nodes under the given ones or the
  // shared defaults. Files are replaced only once the whole text is ready.
  static std::string WriteToString(const std::shared_ptr<IYAMLDocument>& document);
  // With several documents the first one's options switch document markers on; the texts
  // are joined by a line break. No documents give empty text.
  static std::string WriteToString(const TDocuments& documents);
  static std::string WriteToString(const std::shared_ptr<IYAMLValue>& value,
                                   std::shared_ptr<IYAMLEmitOptions> options = nullptr);
  static void WriteToFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName);
  // No documents create no file.
  static void WriteToFile(const TDocuments& documents, const std::string& fileName);
  static void WriteToFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName,
                          std::shared_ptr<IYAMLEmitOptions> options = nullptr);
  static void WriteToStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream);
  // Only the first document carries a byte-order mark.
  static void WriteToStream(const TDocuments& documents, std::ostream& stream);
  static void WriteToStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream,
                            std::shared_ptr<IYAMLEmitOptions> options = nullptr);

  // JSON of a document's root; several documents become one array.
  static std::string WriteToJSONString(const std::shared_ptr<IYAMLDocument>& document);
  static std::string WriteToJSONString(const TDocuments& documents);
  static std::string WriteToJSONString(const std::shared_ptr<IYAMLValue>& value,
                                       std::shared_ptr<IYAMLEmitOptions> options = nullptr);
  static void WriteToJSONFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName);
  static void WriteToJSONFile(const TDocuments& documents, const std::string& fileName);
  static void WriteToJSONFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName,
                              std::shared_ptr<IYAMLEmitOptions> options = nullptr);
  static void WriteToJSONStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream);
  static void WriteToJSONStream(const TDocuments& documents, std::ostream& stream);
  static void WriteToJSONStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream,
                                std::shared_ptr<IYAMLEmitOptions> options = nullptr);
};

}  // namespace quillon::yaml
