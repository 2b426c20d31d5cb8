// A package whose initialization fails.
#include "core/base/exception.h"
#include "core/contracts/package_contract.h"

extern "C" void Initialize() { throw quillon::Exception("the package refuses to start"); }

extern "C" void KWRegister(quillon::IPackageLoadContext*) {}
