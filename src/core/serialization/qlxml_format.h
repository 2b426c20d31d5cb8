// What the compact XML reader and writer agree on: element and attribute names, which
// values go into CDATA sections, and how secrets are marked and enciphered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/reflection/property_info.h"
#include "core/utils/crypto_utils.h"

namespace quillon::qlxml {

inline constexpr char kRootElement[] = "QLXML";
inline constexpr char kObjectElement[] = "Object";
inline constexpr char kPropertyElement[] = "Property";
inline constexpr char kCustomPropertyElement[] = "CustomProperty";
inline constexpr char kClassAttribute[] = "Class";
inline constexpr char kIDAttribute[] = "XMLID";
inline constexpr char kMultiValueAttribute[] = "MultiValue";
inline constexpr char kNameAttribute[] = "name";
inline constexpr char kTypeAttribute[] = "type";
// Marks a value written enciphered; it names the algorithm, so a reader needs nothing else.
inline constexpr char kEncryptedAttribute[] = "Encrypted";

bool IsTextKind(TTypeKind kind);
bool IsOrdinalKind(TTypeKind kind);

// Values with a line break or white space go into a CDATA section ("MultiValue" = "1").
bool NeedsCData(std::string_view text);

// Enciphers with the property's own key, or the algorithm's default key when it has none.
std::string EncryptSecret(TCryptoAlgorithm algorithm, const std::string& key, const std::string& value);
std::string DecryptSecret(TCryptoAlgorithm algorithm, const std::string& key, const std::string& value);
std::optional<TCryptoAlgorithm> AlgorithmNamed(std::string_view name);

}  // namespace quillon::qlxml
