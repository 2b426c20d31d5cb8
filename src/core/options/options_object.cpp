#include "core/options/options_object.h"

namespace quillon {

std::string TKWOptionsObject::GetOptionsName() { return ClassType().GetName(); }

std::string TKWOptionsObject::GetScriptOptionsName() { return "|" + GetOptionsName() + "|"; }

std::string TKWOptionsObject::GetOptionsCategory() { return ClassType().GetCategory(); }

void TKWOptionsObject::SaveOptions(IKWOptionsWriter&) { modified_ = false; }

void TKWOptionsObject::LoadOptions(IKWOptionsReader&) { modified_ = false; }

std::string TKWOptionsObject::EncryptString(std::string_view value) {
  return TCryptoUtils::EncryptString(DefaultCryptoAlgorithm(), value);
}

std::string TKWOptionsObject::DecryptString(std::string_view value) {
  return TCryptoUtils::DecryptString(DefaultCryptoAlgorithm(), value);
}

}  // namespace quillon
