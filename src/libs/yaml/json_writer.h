// Writes a node or a document's root as JSON text for a string, a stream or a file. Values
// JSON cannot express (NaN, infinities) are refused rather than written as invalid JSON.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "libs/yaml/model.h"

namespace quillon::yaml {

class TYAMLWriter;

class TJSONWriterImpl {
 public:
  static constexpr int kMaxNestingDepth = 1024;

  // The options are copied; only PrettyPrint, IndentSize, Encoding and WriteBOM matter.
  explicit TJSONWriterImpl(const std::shared_ptr<IYAMLEmitOptions>& options);

  std::string WriteToString(const std::shared_ptr<IYAMLValue>& value);
  std::string WriteToString(const std::shared_ptr<IYAMLDocument>& document);
  void WriteToStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream);
  void WriteToStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream);
  // Replaces the file only when the whole text was produced.
  void WriteToFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName);
  void WriteToFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName);

  // Appends the JSON text of the value to a text buffer (no output writer involved); refuses
  // a value whose aliases expand beyond the budget before writing anything.
  void AppendValue(const std::shared_ptr<IYAMLValue>& value, std::string& out);

 private:
  void Append(const std::shared_ptr<IYAMLValue>& value, std::string& out, int level);
  void AppendNewlineAndIndent(std::string& out, int level) const;
  void WriteThrough(const std::shared_ptr<IYAMLValue>& value, TYAMLWriter& writer);

  std::shared_ptr<IYAMLEmitOptions> options_;
  bool prettyPrint_;
  std::size_t indentSize_;
  std::string buffer_;
};

}  // namespace quillon::yaml
