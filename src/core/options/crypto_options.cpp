/*
 * Moves one number between the settings store and the algorithm that option objects share; loading
 * changes that shared value directly, so no copy lives in this object.
 */
#include "core/options/crypto_options.h"

#include <cstdint>

#include "core/options/options_service.h"

namespace quillon {

void TCryptoOptionsObject::SaveOptions(IKWOptionsWriter& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer.WriteInteger("DefaultCryptoAlgorithm", static_cast<int>(DefaultCryptoAlgorithm()));
}

void TCryptoOptionsObject::LoadOptions(IKWOptionsReader& reader) {
  TKWOptionsObject::LoadOptions(reader);
  // The number is kept in one byte, as earlier versions stored it.
  const auto value = static_cast<uint8_t>(reader.ReadInteger("DefaultCryptoAlgorithm", 0));
  // Only 1 selects AES256. A missing key reads 0 and gives Blowfish; the narrowing keeps the low
  // byte, so 257 also counts as 1.
  TKWOptionsObject::SetDefaultCryptoAlgorithm(value == 1 ? TCryptoAlgorithm::AES256 : TCryptoAlgorithm::Blowfish);
}

void RegisterOptionsCrypto() { OptionsService()->RegisterOption(OptionsClassOf<TCryptoOptionsObject>(), "LOGOPT"); }

std::shared_ptr<ICryptoOptions> CryptoOptions() {
  return Supports<ICryptoOptions>(
      OptionsService()->GetOptionsObject(TCryptoOptionsObject::ClassCategory(), TCryptoOptionsObject::ClassName()));
}

}  // namespace quillon
