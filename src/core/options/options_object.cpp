/*
 * Answers an option object's name and category from its options class, and supplies default
 * loading, saving and string encryption for descendants to build on.
 */
#include "core/options/options_object.h"

#include "core/base/reflection/class_builder.h"

namespace quillon {

QUILLON_IMPLEMENT_CLASS(TKWOptionsObject) {}

std::string TKWOptionsObject::GetOptionsName() { return OptionsClass().GetName(); }

std::string TKWOptionsObject::GetScriptOptionsName() { return "|" + GetOptionsName() + "|"; }

std::string TKWOptionsObject::GetOptionsCategory() { return OptionsClass().GetCategory(); }

// Touches no storage: a descendant that overrides this without calling it must clear the flag
// itself, or IsModified keeps its earlier answer.
void TKWOptionsObject::SaveOptions(IKWOptionsWriter&) { modified_ = false; }

void TKWOptionsObject::LoadOptions(IKWOptionsReader&) { modified_ = false; }

std::string TKWOptionsObject::EncryptString(std::string_view value) {
  return TCryptoUtils::EncryptString(DefaultCryptoAlgorithm(), value);
}

std::string TKWOptionsObject::DecryptString(std::string_view value) {
  return TCryptoUtils::DecryptString(DefaultCryptoAlgorithm(), value);
}

}  // namespace quillon
