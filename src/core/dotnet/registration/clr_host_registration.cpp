/*
 * Brings the managed side of the engine up in a fixed order: options, framework lookup, runtime
 * start, assembly cache, script registration. The first check that fails ends the sequence with a
 * message, and the exported entry point turns that message into an exception.
 */
#include "core/dotnet/registration/clr_host_registration.h"

#include <string>

#include "core/base/exception.h"
#include "core/dotnet/actions/dotnet_custom_action.h"
#include "core/dotnet/assembly_cache.h"
#include "core/dotnet/clr_host.h"
#include "core/dotnet/clr_options.h"
#include "core/dotnet/dotnet_framework.h"
#include "core/scriptengines/managed/python_script_engine.h"

namespace {

constexpr std::string_view kHostedFramework = "v4.0";
constexpr std::string_view kRequirement = " - Tessera requires at least version 2.0 of the .NET framework.";

}  // namespace

std::string quillon::RegisterCLRHost() {
  clr_options::Register();
  const auto framework = DotNetFrameWorkInfoService()->GetFrameWorkByVersion(kHostedFramework);
  if (!framework) {
    return "Unable to load the CLR for .NET Framework version " + std::string(kHostedFramework) +
           std::string(kRequirement);
  }
  // Start also answers false when the runtime is running already, so a second registration that
  // gets this far in the same process ends with this text.
  if (!CLRHost()->Start(framework->GetCLRVersion(), rtServer, 1)) {
    return "Unable to start the .NET CLR" + std::string(kRequirement);
  }
  if (!CoreAssemblyCache()->GetDomain()) return "Unable to initialise the .NET CLR" + std::string(kRequirement);
  KWRegisterScriptMethod();
  RegisterManagedScriptEngines();
  return {};
}

extern "C" __attribute__((visibility("default"))) void QLCoreCLRHostRegister(bool isIDE) {
  (void)isIDE;
  if (std::string failure = quillon::RegisterCLRHost(); !failure.empty()) throw quillon::Exception(failure);
}
