#include "core/serialization/qlxml_format.h"

#include <algorithm>

namespace quillon::qlxml {

bool IsTextKind(TTypeKind kind) {
  return kind == TTypeKind::tkString || kind == TTypeKind::tkLString || kind == TTypeKind::tkWString ||
         kind == TTypeKind::tkUString;
}

bool IsOrdinalKind(TTypeKind kind) {
  return kind == TTypeKind::tkInteger || kind == TTypeKind::tkChar || kind == TTypeKind::tkEnumeration ||
         kind == TTypeKind::tkSet || kind == TTypeKind::tkWChar || kind == TTypeKind::tkInt64;
}

bool NeedsCData(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  });
}

std::string EncryptSecret(TCryptoAlgorithm algorithm, const std::string& key, const std::string& value) {
  return TCryptoUtils::EncryptStringWithKey(algorithm, value, key.empty() ? DefaultCryptoPassword(algorithm) : key);
}

std::string DecryptSecret(TCryptoAlgorithm algorithm, const std::string& key, const std::string& value) {
  return TCryptoUtils::DecryptStringWithKey(algorithm, value, key.empty() ? DefaultCryptoPassword(algorithm) : key);
}

std::optional<TCryptoAlgorithm> AlgorithmNamed(std::string_view name) {
  if (auto ordinal = EnumInfo<TCryptoAlgorithm>().OrdinalOf(name)) return static_cast<TCryptoAlgorithm>(*ordinal);
  return std::nullopt;
}

}  // namespace quillon::qlxml
