// The first line of the input is a path expression, the rest a YAML document. The path is
// parsed and run on the document; documents of moderate size are written as YAML and JSON,
// and the YAML must load again. Any failure must be a library exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/base/exception.h"
#include "libs/yaml/path.h"
#include "libs/yaml/yaml.h"

namespace {

using namespace quillon::yaml;

// Counts nodes as the writers see them (aliases once per appearance), stopping at the limit.
bool Small(const std::shared_ptr<IYAMLValue>& node, int& budget) {
  if (--budget < 0) return false;
  if (node->IsMapping()) {
    auto map = node->AsMapping();
    for (int i = 0; i < map->GetCount(); ++i) {
      if (!Small(map->GetValue(map->GetKey(i)), budget)) return false;
    }
  } else if (node->IsSequence() || node->IsSet()) {
    auto seq = std::dynamic_pointer_cast<IYAMLSequence>(node);
    for (int i = 0; i < seq->GetCount(); ++i) {
      if (!Small(seq->GetItem(i), budget)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string path = input.substr(0, newline);
  const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  std::shared_ptr<IYAMLDocument> document;
  try {
    document = TYAML::LoadFromString(text);
  } catch (const quillon::Exception&) {
    return 0;
  }
  try {
    (void)TYAMLPathProcessor::Query(document->GetRoot(), path);
  } catch (const quillon::Exception&) {
  }
  int budget = 20000;
  if (!Small(document->GetRoot(), budget)) return 0;
  std::string written;
  try {
    written = TYAML::WriteToString(document);
    (void)TYAML::WriteToJSONString(document);
  } catch (const quillon::Exception&) {
    return 0;  // texts that do not fit their kinds, non-finite floats in JSON
  }
  try {
    (void)TYAML::LoadFromString(written);
  } catch (const quillon::Exception&) {
    std::abort();  // what the writer wrote must read back
  }
  return 0;
}
