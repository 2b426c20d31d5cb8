/*
 * Answers product questions with fixed values, apart from the product type that GetNT4ProductType
 * looks up in the registry store. ProductType asks IsWinNT first, and IsServer builds on
 * ProductType, so the constant false of IsWinNT decides both.
 */
#include "core/utils/os_info.h"

#include "core/base/names.h"
#include "core/utils/mini_reg.h"

namespace quillon {

// The answers below are what the product rules give on a platform that is neither the 9x nor
// the NT family and offers no extended version information.

TOSProduct TOSInfo::Product() { return TOSProduct::osUnknown; }

TOSProductType TOSInfo::ProductType() {
  // With IsWinNT false this returns ptNA before the registry is read, so a stored product type has
  // no effect on ProductType or IsServer.
  if (!IsWinNT()) return TOSProductType::ptNA;
  return GetNT4ProductType();
}

bool TOSInfo::IsServer() {
  TOSProductType type = ProductType();
  return type == TOSProductType::ptNTServer || type == TOSProductType::ptNTDomainController ||
         type == TOSProductType::ptNTAdvancedServer;
}

bool TOSInfo::IsWin9x() { return false; }
bool TOSInfo::IsWinNT() { return false; }
bool TOSInfo::IsWOW64() { return false; }
bool TOSInfo::IsMediaCenter() { return false; }
bool TOSInfo::IsTablet() { return false; }
bool TOSInfo::IsNT4SP6a() { return false; }
std::string TOSInfo::Edition() { return {}; }
std::string TOSInfo::ServicePack() { return {}; }
int TOSInfo::BuildNumber() { return 0; }
int TOSInfo::ServicePackMajor() { return 0; }
int TOSInfo::ServicePackMinor() { return 0; }
bool TOSInfo::CheckSuite(uint32_t) { return false; }

TOSProductType TOSInfo::GetNT4ProductType() {
  std::string type;
  // A missing value and one that is not a plain string both end here as ptUnknown, the same answer
  // as for a text that matches none of the three names below.
  if (!RegGetString(TRegistryRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions\\ProductType",
                    type))
    return TOSProductType::ptUnknown;
  if (SameText(type, "WINNT")) return TOSProductType::ptNTWorkstation;
  if (SameText(type, "LANMANNT")) return TOSProductType::ptNTServer;
  if (SameText(type, "SERVERNT")) return TOSProductType::ptNTAdvancedServer;
  return TOSProductType::ptUnknown;
}

}  // namespace quillon
