/*
 * Decides which YAML versions count as compatible and gives documents their starting state, with
 * defaults standing in for a missing root or version.
 */
#include "libs/yaml/document.h"

#include "libs/yaml/options.h"
#include "libs/yaml/sequence.h"

namespace quillon::yaml {

bool TYAMLVersionDirective::IsCompatible(const std::shared_ptr<IYAMLVersionDirective>& other) const {
  // 1.1 and 1.2 match each other, whereas 1.3 does not even match itself; a null other gives
  // false.
  auto fits = [](int major, int minor) { return major == 1 && (minor == 1 || minor == 2); };
  return other && fits(major_, minor_) && fits(other->GetMajor(), other->GetMinor());
}

TYAMLDocument::TYAMLDocument()
    : root_(TYAMLSequence::Create(nullptr)),
      options_(std::make_shared<TYAMLEmitOptions>()),
      version_(TYAMLVersionDirective::YAML_1_2()) {}

// A null root becomes a fresh TYAMLValue, because the document's getters dereference root_
// unchecked.
TYAMLDocument::TYAMLDocument(std::shared_ptr<IYAMLValue> root,
                             const std::vector<std::shared_ptr<IYAMLTagDirective>>& tagDirectives,
                             std::shared_ptr<IYAMLVersionDirective> version)
    : root_(root ? std::move(root) : std::make_shared<TYAMLValue>()),
      options_(std::make_shared<TYAMLEmitOptions>()),
      version_(version ? std::move(version) : TYAMLVersionDirective::YAML_1_2()),
      tagDirectives_(tagDirectives) {}

}  // namespace quillon::yaml
