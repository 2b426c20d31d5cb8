// A plug-in package that registers nothing but a system variable telling which host loaded it.
#include "core/contracts/package_contract.h"

namespace {
int initializations = 0;
}  // namespace

extern "C" void Initialize() { ++initializations; }

extern "C" void KWRegister(quillon::IPackageLoadContext* context) {
  if (initializations != 1 || context->IsSystemVariableDefined("PACKAGEPROBE")) return;
  context->AddSystemVariable("PACKAGEPROBE", context->GetIsIDE() ? "ide" : "host", "set by the probe package");
}

extern "C" const char* KWPackageDescription() { return "Probe Package"; }
