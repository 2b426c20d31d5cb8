// A package whose initialization fails.
#include "core/base/exception.h"
#include "core/stepping/package_load_context.h"

extern "C" void Initialize() { throw quillon::Exception("the package refuses to start"); }

extern "C" void KWRegister(quillon::IPackageLoadContext*) {}
