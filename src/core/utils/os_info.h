// Which operating system product the engine runs on. This platform is none of the products
// the engine names, so the answers are their "unknown" and "not available" forms: product
// unknown, product type not applicable, no edition, no service pack, no WOW64.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

enum class TOSProduct { osUnknown, osWin95, osWin98, osWinMe, osWinNT4, osWin2000, osWinXP, osWinServer2003 };

enum class TOSProductType { ptNA, ptUnknown, ptNTWorkstation, ptNTServer, ptNTDomainController, ptNTAdvancedServer };

class TOSInfo {
 public:
  TOSInfo() = delete;

  static TOSProduct Product();
  static TOSProductType ProductType();
  static bool IsServer();
  static bool IsWin9x();
  static bool IsWinNT();
  static bool IsWOW64();
  static bool IsMediaCenter();
  static bool IsTablet();
  static bool IsNT4SP6a();
  static std::string Edition();
  static std::string ServicePack();
  static int BuildNumber();
  static int ServicePackMajor();
  static int ServicePackMinor();
  // Whether any bit of the mask is set in the system's suite mask (none here).
  static bool CheckSuite(uint32_t suiteMask);
  // The product type the registry records under the machine's product options.
  static TOSProductType GetNT4ProductType();
};

}  // namespace quillon
