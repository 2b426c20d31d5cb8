// Compact text of a YAML node for test expectations: ~ for null, b:/i:/f:/t: before the raw
// text of booleans, integers, floats and timestamps, strings in quotation marks with C
// escapes, [..] sequences, set[..] sets and {k: v} mappings in key order.
#pragma once

#include <memory>
#include <string>

#include "libs/yaml/model.h"

namespace quillon::yaml {

inline std::string QuoteForTest(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

inline std::string Describe(const std::shared_ptr<IYAMLValue>& node) {
  switch (node->GetValueType()) {
    case TYAMLValueType::vtNull: return "~";
    case TYAMLValueType::vtBoolean: return "b:" + node->GetRawValue();
    case TYAMLValueType::vtInteger: return "i:" + node->GetRawValue();
    case TYAMLValueType::vtFloat: return "f:" + node->GetRawValue();
    case TYAMLValueType::vtTimestamp: return "t:" + node->GetRawValue();
    case TYAMLValueType::vtString: return QuoteForTest(node->GetRawValue());
    case TYAMLValueType::vtAlias: return "*" + node->GetRawValue();
    case TYAMLValueType::vtSequence:
    case TYAMLValueType::vtSet: {
      auto seq = std::dynamic_pointer_cast<IYAMLSequence>(node);
      std::string out = node->IsSet() ? "set[" : "[";
      for (int i = 0; i < seq->GetCount(); ++i) out += (i ? ", " : "") + Describe(seq->GetItem(i));
      return out + "]";
    }
    case TYAMLValueType::vtMapping: {
      auto map = node->AsMapping();
      std::string out = "{";
      for (int i = 0; i < map->GetCount(); ++i)
        out += (i ? ", " : "") + map->GetKey(i) + ": " + Describe(map->GetValue(map->GetKey(i)));
      return out + "}";
    }
  }
  return "?";
}

}  // namespace quillon::yaml
