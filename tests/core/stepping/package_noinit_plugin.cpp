// A library with a registration entry but no initialization: no package.
#include "core/stepping/package_load_context.h"

extern "C" void KWRegister(quillon::IPackageLoadContext*) {}
