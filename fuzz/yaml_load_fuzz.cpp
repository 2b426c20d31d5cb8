// Feeds arbitrary bytes to the YAML/JSON loader: as a string in YAML and JSON mode, and as a
// stream (byte-order marks, UTF-16). Any failure must be a library exception; every tree that
// loads is walked within a node budget, since aliases may share nodes many times over.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/base/exception.h"
#include "libs/yaml/yaml.h"

namespace {

using namespace quillon::yaml;

void Walk(const std::shared_ptr<IYAMLValue>& node, int& budget) {
  if (--budget < 0) return;
  (void)node->ToString();
  try {
    switch (node->GetValueType()) {
      case TYAMLValueType::vtInteger: (void)node->AsInteger(); break;
      case TYAMLValueType::vtFloat: (void)node->AsFloat(); break;
      case TYAMLValueType::vtBoolean: (void)node->AsBoolean(); break;
      case TYAMLValueType::vtTimestamp: (void)node->AsUTCDateTime(); break;
      default: break;
    }
  } catch (const quillon::Exception&) {
    // A text that does not fit its kind fails when read; that is allowed.
  }
  if (node->IsMapping()) {
    auto map = node->AsMapping();
    for (int i = 0; i < map->GetCount() && budget > 0; ++i) Walk(map->GetValue(map->GetKey(i)), budget);
  } else if (node->IsSequence() || node->IsSet()) {
    auto seq = std::dynamic_pointer_cast<IYAMLSequence>(node);
    for (int i = 0; i < seq->GetCount() && budget > 0; ++i) Walk(seq->GetItem(i), budget);
  }
}

void Check(const TYAML::TDocuments& documents) {
  int budget = 100000;
  for (const auto& document : documents) Walk(document->GetRoot(), budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool json : {false, true}) {
    auto options = TYAML::CreateParserOptions();
    options->SetJSONMode(json);
    try {
      Check(TYAML::LoadAllFromString(text, options));
    } catch (const quillon::Exception&) {
    }
  }
  try {
    std::istringstream stream(text);
    Check(TYAML::LoadAllFromStream(stream));
  } catch (const quillon::Exception&) {
  }
  return 0;
}
