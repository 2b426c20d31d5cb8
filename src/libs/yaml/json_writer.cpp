#include "libs/yaml/json_writer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "libs/yaml/char_utils.h"
#include "libs/yaml/exceptions.h"
#include "libs/yaml/expansion_budget.h"
#include "libs/yaml/node_access.h"
#include "libs/yaml/output_writer.h"
#include "libs/yaml/scalar_text.h"
#include "platform/atomic_file.h"

namespace quillon::yaml {

TJSONWriterImpl::TJSONWriterImpl(const std::shared_ptr<IYAMLEmitOptions>& options)
    : options_(options->Clone()),
      prettyPrint_(options_->GetPrettyPrint()),
      indentSize_(static_cast<std::size_t>(std::max(0, options_->GetIndentSize()))) {
  buffer_.reserve(8192);
}

void TJSONWriterImpl::AppendValue(const std::shared_ptr<IYAMLValue>& value, std::string& out) {
  const TWrittenTreeSize size = CheckAliasExpansion(value);
  // Room for the whole text at once: growing by doubling copied it over and over.
  // Each node adds quotes, a comma or colon, and when pretty a line end, a blank and indentation.
  out.reserve(out.size() + (prettyPrint_ ? size.EstimateBytes(9, indentSize_) : size.EstimateBytes(6, 0)));
  Append(value, out, 0);
}

std::string TJSONWriterImpl::WriteToString(const std::shared_ptr<IYAMLValue>& value) {
  std::string out;
  AppendValue(value, out);
  return out;
}

std::string TJSONWriterImpl::WriteToString(const std::shared_ptr<IYAMLDocument>& document) {
  return WriteToString(document->GetRoot());
}

void TJSONWriterImpl::WriteThrough(const std::shared_ptr<IYAMLValue>& value, TYAMLWriter& writer) {
  buffer_.clear();
  AppendValue(value, buffer_);
  writer.Write(buffer_);
  buffer_.clear();
  if (buffer_.capacity() > (1u << 20)) buffer_.shrink_to_fit();
}

void TJSONWriterImpl::WriteToStream(const std::shared_ptr<IYAMLValue>& value, std::ostream& stream) {
  TYAMLStreamWriter out(stream, TYAMLStreamWriter::kDefaultBufferSize, options_->GetEncoding(),
                        options_->GetWriteBOM());
  WriteThrough(value, out);
  out.Close();
}

void TJSONWriterImpl::WriteToStream(const std::shared_ptr<IYAMLDocument>& document, std::ostream& stream) {
  WriteToStream(document->GetRoot(), stream);
}

void TJSONWriterImpl::WriteToFile(const std::shared_ptr<IYAMLValue>& value, const std::string& fileName) {
  std::ostringstream bytes;
  WriteToStream(value, bytes);
  WriteFileAtomically(fileName, bytes.view());
}

void TJSONWriterImpl::WriteToFile(const std::shared_ptr<IYAMLDocument>& document, const std::string& fileName) {
  WriteToFile(document->GetRoot(), fileName);
}

void TJSONWriterImpl::AppendNewlineAndIndent(std::string& out, int level) const {
  if (!prettyPrint_) return;
  out += "\r\n";
  out.append(static_cast<std::size_t>(level) * indentSize_, ' ');
}

void TJSONWriterImpl::Append(const std::shared_ptr<IYAMLValue>& value, std::string& out, int level) {
  if (level > kMaxNestingDepth) throw EYAMLException("Maximum nesting depth exceeded");
  switch (value->GetValueType()) {
    case TYAMLValueType::vtMapping: {
      const TEntriesView entries(value);
      out += '{';
      if (entries.size() == 0) {
        out += '}';
        return;
      }
      bool first = true;
      for (const auto& [key, item] : entries) {
        if (!first) out += ',';
        first = false;
        AppendNewlineAndIndent(out, level + 1);
        out += '"';
        TYAMLCharUtils::EscapeStringForJSON(key, out);
        out += prettyPrint_ ? "\": " : "\":";
        Append(item, out, level + 1);
      }
      AppendNewlineAndIndent(out, level);
      out += '}';
      return;
    }
    case TYAMLValueType::vtSequence:
    case TYAMLValueType::vtSet: {
      const TItemsView items(value);
      out += '[';
      if (items.size() == 0) {
        out += ']';
        return;
      }
      bool first = true;
      for (const auto& item : items) {
        if (!first) out += ',';
        first = false;
        AppendNewlineAndIndent(out, level + 1);
        Append(item, out, level + 1);
      }
      AppendNewlineAndIndent(out, level);
      out += ']';
      return;
    }
    case TYAMLValueType::vtNull: out += "null"; return;
    case TYAMLValueType::vtBoolean: out += value->AsBoolean() ? "true" : "false"; return;
    case TYAMLValueType::vtInteger: out += std::to_string(value->AsInteger()); return;
    case TYAMLValueType::vtFloat: {
      const double number = value->AsFloat();
      if (!std::isfinite(number))
        throw EYAMLException("Value '" + value->GetRawValue() + "' cannot be written as JSON: not a finite number");
      AppendFloatText(number, out);
      return;
    }
    default:
      // Strings, timestamps and aliases alike: escaped, so any text stays valid JSON.
      out += '"';
      TYAMLCharUtils::EscapeStringForJSON(value->AsString(), out);
      out += '"';
  }
}

}  // namespace quillon::yaml
