// The entry point of the YAML/JSON library for host programs: empty documents, option
// objects, and loading one or all documents from a string, a stream or a file.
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
};

}  // namespace quillon::yaml
