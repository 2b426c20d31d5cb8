// Path queries and writing reached from collections and documents.
#include "libs/yaml/document.h"
#include "libs/yaml/path.h"
#include "libs/yaml/sequence.h"
#include "libs/yaml/yaml.h"

namespace quillon::yaml {

// The collection itself, obtained through Self(), is the node the path starts from.
std::shared_ptr<IYAMLSequence> TYAMLCollection::Query(std::string_view path) {
  return TYAMLPathProcessor::Query(Self(), path);
}

bool TYAMLCollection::QuerySingle(std::string_view path, std::shared_ptr<IYAMLValue>& value) {
  return TYAMLPathProcessor::QuerySingle(Self(), path, value);
}

// Paths on a document start at its root node, whatever type that root has.
std::shared_ptr<IYAMLSequence> TYAMLDocument::Query(std::string_view path) {
  return TYAMLPathProcessor::Query(root_, path);
}

bool TYAMLDocument::QuerySingle(std::string_view path, std::shared_ptr<IYAMLValue>& value) {
  return TYAMLPathProcessor::QuerySingle(root_, path, value);
}

// shared_from_this requires that a shared_ptr already owns the document; on one held by value it
// throws std::bad_weak_ptr, and ToYAMLString has the same precondition.
void TYAMLDocument::WriteToFile(const std::string& fileName) {
  TYAML::WriteToFile(std::static_pointer_cast<IYAMLDocument>(shared_from_this()), fileName);
}

std::string TYAMLDocument::ToYAMLString() {
  return TYAML::WriteToString(std::static_pointer_cast<IYAMLDocument>(shared_from_this()));
}

}  // namespace quillon::yaml
