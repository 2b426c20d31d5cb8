// A library with a registration entry but no initialization: no package.
#include "core/contracts/package_contract.h"

extern "C" void KWRegister(quillon::IPackageLoadContext*) {}
