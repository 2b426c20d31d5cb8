// A module loaded with dlopen(RTLD_LOCAL) that resolves services the loading program
// registered, through its own instantiations of the container's templates.
#include "core/ioc/core_ioc.h"
#include "ioc_test_services.h"

using quillon::IInterface;
using quillon::Supports;
using quillon::TCoreIoC;
using namespace quillon::ioc_test;

extern "C" void IocPluginResolveProbe(std::shared_ptr<IInterface>* result, const char* name) {
  *result = TCoreIoC::Resolve<IPluginProbe>(name);
}

extern "C" void IocPluginReleaseProbe() { TCoreIoC::ReleaseSingleton<IPluginProbe>(); }

extern "C" bool IocPluginSupportsExtra(const IInterface* object) {
  return Supports<const IPluginExtra>(object) != nullptr;
}

extern "C" bool IocPluginSupportsUnrelated(const IInterface* object) {
  return Supports<const IPluginUnrelated>(object) != nullptr;
}
